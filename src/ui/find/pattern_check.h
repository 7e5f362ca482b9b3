#pragma once

#include <QLabel>
#include <QString>

#include "table/cell_matcher.h"

namespace vt::ui {

// What is wrong with a regular expression as the user types it, and with the
// replacement text that goes with it, each said in full with the place where
// it breaks; empty where nothing is. A text query (no regex option) has
// nothing to check here.
struct PatternCheck {
    QString query;
    QString replacement;
};

// `replacement` null: there is no replacement to check.
PatternCheck checkPattern(const QString& query, const QString* replacement, vt::SearchOptions options);

// A line in the error colour right under the field it speaks of, there only
// while it has something to say.
class FieldError : public QLabel {
    Q_OBJECT

public:
    FieldError(const char* objectName, QWidget* parent);

    void say(const QString& text);
};

}  // namespace vt::ui
