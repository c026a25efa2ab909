/*
 * Shows the drives from platform::driveLetters in a combo box and maps the selection to and from
 * Windows paths. drives_ keeps the letters in item order, so item i always stands for drives_[i].
 * Items are created blank and labelled by labelDrives, which runs again when TextCase is applied.
 * folder() turns the selection into a drive root, and showFolder selects a drive from a path.
 */
#include "dialogs/controls/drive_combo_control.h"

#include <QComboBox>

#include <algorithm>

#include "dialogs/controls/folder_paths.h"
#include "platform/ascii_text.h"
#include "platform/drives.h"

namespace dialogs {

DriveComboControl::DriveComboControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QComboBox(parent)),
      combo_(static_cast<QComboBox*>(widget())),
      drives_(platform::driveLetters()) {
    // Items are added with empty text so that labelDrives only has to set their texts, which keeps
    // item indexes aligned with drives_.
    for (std::size_t i = 0; i < drives_.size(); ++i) combo_->addItem(QString());
    labelDrives();
    // The current folder's drive is selected before the signal is connected on the next line, so
    // this first selection reports no Change.
    showFolder(currentFolderPath());
    QObject::connect(combo_, &QComboBox::currentIndexChanged, context(), [this] { report(ControlEvent::Change); });
}

std::string DriveComboControl::folder() const {
    int index = combo_->currentIndex();
    if (index < 0) return {};
    // Index -1 (no drives) gives ""; otherwise the letter as stored in drives_, whatever the
    // TextCase, so 'C' gives "C:\".
    return std::string(1, drives_[static_cast<std::size_t>(index)]) + ":\\";
}

bool DriveComboControl::showFolder(const std::string& windowsPath) {
    if (windowsPath.size() < 2 || windowsPath[1] != ':') return false;
    // The path's letter is upper-cased before the search, so "c:\x" and "C:\x" pick the same item;
    // the rest of the path is not checked.
    auto found = std::find(drives_.begin(), drives_.end(), platform::asciiUpper(windowsPath[0]));
    if (found == drives_.end()) return false;
    combo_->setCurrentIndex(static_cast<int>(found - drives_.begin()));
    return true;
}

bool DriveComboControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName != "TextCase") return ControlBase::applyValue(propertyName, text);
    // Relabels from the stored TextCase value rather than from text.
    labelDrives();
    return true;
}

void DriveComboControl::labelDrives() {
    // Any TextCase other than tcUpperCase, including none, gives lower-case labels such as "c:".
    bool upper = stored("TextCase") == "tcUpperCase";
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        char letter = upper ? drives_[i] : platform::asciiLower(drives_[i]);
        combo_->setItemText(static_cast<int>(i), QString(QChar(letter)) + u':');
    }
}

}  // namespace dialogs
