/*
 * Lists chain_, the folders from the drive root down to the folder shown, in a combo box with the
 * last item selected. folder() reads chain_ at the current index. showFolder rebuilds the list
 * while muted, then selects the last item, so one Change is reported for each new folder.
 */
#include "dialogs/controls/shell_combo_control.h"

#include <QComboBox>

#include "dialogs/controls/folder_paths.h"

namespace dialogs {

ShellComboControl::ShellComboControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QComboBox(parent)), combo_(static_cast<QComboBox*>(widget())) {
    // Starts at the current folder, before the Change connection exists.
    showFolder(currentFolderPath());
    QObject::connect(combo_, &QComboBox::currentIndexChanged, context(), [this](int index) {
        // Index -1, reached while clearing, reports nothing.
        if (index >= 0) report(ControlEvent::Change);
    });
}

std::string ShellComboControl::folder() const {
    int index = combo_->currentIndex();
    // Returns empty when nothing is selected.
    if (index < 0 || static_cast<std::size_t>(index) >= chain_.size()) return {};
    return chain_[static_cast<std::size_t>(index)];
}

bool ShellComboControl::showFolder(const std::string& windowsPath) {
    std::optional<std::string> native = existingNativeFolder(windowsPath);
    if (!native) return false;
    std::string shown = folderPathOf(*native);
    // Showing the folder already selected rebuilds nothing and reports nothing.
    if (!chain_.empty() && folder() == shown) return true;
    {
        Muted muted(*this);
        chain_ = folderChain(shown);
        combo_->clear();
        for (const std::string& path : chain_) combo_->addItem(qtPath(path));
        // Resetting to -1 makes the selection below a real index change, so Qt emits
        // currentIndexChanged and Change is reported once. A chain of C:\, C:\A and C:\A\B selects
        // index 2.
        combo_->setCurrentIndex(-1);
    }
    combo_->setCurrentIndex(combo_->count() - 1);
    return true;
}

}  // namespace dialogs
