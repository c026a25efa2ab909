#include "dialogs/qt_folder_browser.h"

#include <QFileDialog>
#include <QWidget>

#include "dialogs/ansi_text.h"
#include "platform/windows_path.h"

namespace dialogs {

std::optional<std::string> browseForFolder(unsigned long long owner, const std::string& title) {
    QWidget* parent = owner ? QWidget::find(static_cast<WId>(owner)) : nullptr;
    const QString chosen = QFileDialog::getExistingDirectory(parent, fromAnsi(title));
    if (chosen.isEmpty()) return std::nullopt;
    return platform::toWindowsPath(chosen.toStdString());
}

}  // namespace dialogs
