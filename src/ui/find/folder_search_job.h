#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QObject>

#include "workspace/folder_search.h"

class QThread;

namespace vt::ui {

// The search that runs on the worker thread: searchFolder, or a stand-in.
using FolderSearchFunction = std::function<FolderSearchResult(
    const FolderSearchRequest&, const FolderSearchProgress&, const std::atomic<bool>&)>;

// One search of the folder's files on a worker thread of its own. Progress
// and the end come back to the thread that made the job as queued signals;
// the job lives there. Destroying it stops the search and waits for the
// thread, so a running search never outlives the window it reports to.
class FolderSearchJob : public QObject {
    Q_OBJECT

public:
    FolderSearchJob(FolderSearchRequest request, FolderSearchFunction search, QObject* parent = nullptr);
    ~FolderSearchJob() override;

    void start();
    // Asks the search to end soon; `finished` still comes, with what was
    // found so far.
    void stop();
    // Stops the search and drops it: no more signals, and the job deletes
    // itself once its thread has ended.
    void abandon();
    // From start until `finished` has been emitted.
    bool running() const { return running_; }

    // What the search found, once `finished` has come; taken only once.
    FolderSearchResult takeResult() { return std::move(result_); }
    // Why the search broke off, when it did (not a table that failed: those
    // are in the result); empty otherwise.
    const std::string& error() const { return error_; }

signals:
    void progressed(quint64 done, quint64 total);
    void finished();

private:
    void run();
    void threadEnded();

    FolderSearchRequest request_;
    FolderSearchFunction search_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<QThread> thread_;
    FolderSearchResult result_;
    std::string error_;
    bool running_ = false;
    bool abandoned_ = false;
};

}  // namespace vt::ui
