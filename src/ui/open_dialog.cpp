#include "ui/open_dialog.h"

#include <utility>

#include <QFile>

#include "ui/failure.h"

namespace vt::ui {

OpenDialog::OpenDialog(QWidget* parent, std::function<void(const std::string& path)> accepted)
    : QFileDialog(parent), accepted_(std::move(accepted))
{
    setObjectName(QStringLiteral("OpenDialog1"));
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QStringLiteral("TShips (TShips.txt)"));
    setSizeGripEnabled(true);

    // Raised by accept() before the dialog closes, and only for a name the
    // dialog takes (a typed folder just opens that folder).
    connect(this, &QFileDialog::fileSelected, this, [this](const QString& path) {
        const std::string bytes = QFile::encodeName(path).toStdString();
        runAction([&] { accepted_(bytes); });
    });
}

}  // namespace vt::ui
