#pragma once

#include <cstddef>
#include <vector>

#include <QString>

#include "workspace/folder_search.h"

namespace vt::ui {

// `n` and the Russian form of the word that goes with it: "1 таблица",
// "3 таблицы", "5 таблиц", "21 таблица". Thousands are grouped ("10 000").
QString countWith(std::size_t n, const char* one, const char* few, const char* many);

// The line under the results: how many matches in how many tables, that the
// list holds only the first ones when it was cut, that the search was
// stopped, and how many tables could not be read.
QString findAllSummary(const FolderSearchResult& result, std::size_t failureCount);

// One line per table that could not be read: its name and the reason.
QString failureLines(const std::vector<TableFailure>& failures);

}  // namespace vt::ui
