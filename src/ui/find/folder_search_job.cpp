#include "ui/find/folder_search_job.h"

#include <exception>
#include <new>

#include <QThread>

namespace vt::ui {

FolderSearchJob::FolderSearchJob(FolderSearchRequest request, FolderSearchFunction search, QObject* parent)
    : QObject(parent), request_(std::move(request)), search_(std::move(search))
{
}

FolderSearchJob::~FolderSearchJob()
{
    if (thread_ != nullptr) {
        stop_.store(true, std::memory_order_relaxed);
        thread_->wait();
    }
}

void FolderSearchJob::start()
{
    if (thread_ != nullptr)
        return;
    running_ = true;
    thread_.reset(QThread::create([this] { run(); }));
    // Emitted on the worker thread; the job lives here, so it comes queued,
    // after every progress report.
    connect(thread_.get(), &QThread::finished, this, &FolderSearchJob::threadEnded);
    thread_->start();
}

void FolderSearchJob::stop()
{
    stop_.store(true, std::memory_order_relaxed);
}

void FolderSearchJob::abandon()
{
    stop();
    abandoned_ = true;
    if (!running_)
        deleteLater();
}

void FolderSearchJob::run()
{
    // On the worker thread: only the request, the result and the flag are
    // touched here, and the window hears of progress through queued calls.
    auto progress = [this](std::uint64_t done, std::uint64_t total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                if (!abandoned_)
                    emit progressed(done, total);
            },
            Qt::QueuedConnection);
    };
    try {
        result_ = search_(request_, progress, stop_);
    } catch (const std::bad_alloc&) {
        error_ = "Поиск прерван: не хватает памяти.";
    } catch (const std::exception& e) {
        error_ = std::string("Поиск прерван: ") + e.what();
    }
}

void FolderSearchJob::threadEnded()
{
    thread_->wait();
    running_ = false;
    if (abandoned_)
        deleteLater();
    else
        emit finished();
}

}  // namespace vt::ui
