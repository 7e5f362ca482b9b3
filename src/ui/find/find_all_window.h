#pragma once

#include <vector>

#include <QDialog>

#include "ui/find/folder_search_job.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace vt {
class CellTable;
class Workspace;
}  // namespace vt

namespace vt::ui {

class FieldError;
class FindAllResultsModel;

// «Найти во всех таблицах»: a window of its own, beside the main window (which
// may cover it when a match is shown there), that searches the 47 tables of the open folder for a text and lists every
// matching cell. The shown table is searched from memory, with its unsaved
// edits; the files of the others are read on a worker thread, so the windows
// stay usable and the search can be stopped. Choosing a match (Enter or a
// double-click) emits matchChosen; the main window goes there.
class FindAllWindow : public QDialog {
    Q_OBJECT

public:
    // `search` is what runs on the worker thread (tests slow it down).
    explicit FindAllWindow(const vt::Workspace& workspace, const vt::CellTable& table,
                           FolderSearchFunction search = searchFolder);
    ~FindAllWindow() override;

    // Shows the window, or brings it to the front, with the query selected.
    // The first time it is placed in the middle of `over`.
    void showWindow(const QWidget* over = nullptr);
    // «Найти»: stops a running search and starts one for the query.
    void find();
    // «Остановить»: the search ends soon and what it found so far is listed.
    void stop();
    bool searching() const { return job_ != nullptr; }

    FindAllResultsModel* results() const { return model_; }

    QLineEdit* queryEdit;
    QCheckBox* matchCaseBox;
    QCheckBox* wholeCellBox;
    QCheckBox* regexBox;
    FieldError* queryError;  // what is wrong with the expression, under the field
    QPushButton* findButton;
    QTreeView* resultsView;
    QStackedWidget* statusArea;  // the summary, or the progress while searching
    QLabel* summaryLabel;
    QProgressBar* progressBar;
    QPushButton* stopButton;
    QPlainTextEdit* failuresText;

signals:
    // `table` indexes kTypeCatalogue; row and column are the grid's.
    void matchChosen(int table, int row, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void checkPattern();
    SearchOptions options() const;
    void showProgress(quint64 done, quint64 total);
    void searchEnded();
    void setSearching(bool searching);
    // The summary line alone, results and failures emptied.
    void showMessage(const QString& text);
    void fitFailures();
    // Abandons a running search; false when none runs.
    bool dropJob();

    const vt::Workspace& workspace_;
    const vt::CellTable& table_;
    FolderSearchFunction search_;
    FindAllResultsModel* model_;
    FolderSearchJob* job_ = nullptr;
    std::vector<TableFailure> requestFailures_;  // of the running search
    CellMatcher matcher_;                        // of the running search
    bool placed_ = false;
};

}  // namespace vt::ui
