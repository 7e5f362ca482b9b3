#pragma once

#include <functional>
#include <string>

#include <QFileDialog>

namespace vt::ui {

// The dialog that asks for the folder's TShips.txt: one filter "TShips" that
// lists only TShips.txt, one file, and a typed name is taken even when no
// such file or folder exists. Qt's own dialog, so that it behaves the same on
// every desktop. It first opens in the current folder when that holds a
// TShips.txt, else in the user's documents. The accepted path goes to
// `accepted` while the dialog is still open; a failure there is shown and
// the dialog closes all the same.
class OpenDialog : public QFileDialog {
    Q_OBJECT

public:
    OpenDialog(QWidget* parent, std::function<void(const std::string& path)> accepted);

    void setVisible(bool visible) override;

private:
    std::function<void(const std::string&)> accepted_;
};

}  // namespace vt::ui
