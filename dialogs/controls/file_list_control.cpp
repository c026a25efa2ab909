/*
 * Lists the files of folder_ that match the Mask in a QListWidget. folder_ keeps a Windows path,
 * and fill maps it to a native folder, lists its files (hidden ones too when FileType has
 * ftHidden) and keeps those matching the mask. The list is filled again by showFolder, by
 * definitionApplied, and by Mask or FileType changes made outside loading. Item texts are native
 * names, which nativePathOf converts back to 8-bit paths.
 */
#include "dialogs/controls/file_list_control.h"

#include <QListWidget>

#include <algorithm>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/folder_paths.h"
#include "platform/file_search.h"

namespace dialogs {
namespace {

bool matchesMask(const std::string& name, const std::string& mask) {
    std::size_t start = 0;
    // The <= bound lets the pattern after the last ";" be checked; empty patterns are skipped, so
    // "*.txt;;*.doc" matches either kind and ";" matches nothing.
    while (start <= mask.size()) {
        std::size_t end = mask.find(';', start);
        if (end == std::string::npos) end = mask.size();
        std::string pattern = mask.substr(start, end - start);
        if (!pattern.empty() && platform::matchesWildcard(name, pattern)) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

FileListControl::FileListControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QListWidget(parent)),
      list_(static_cast<QListWidget*>(widget())),
      folder_(currentFolderPath()) {
    QObject::connect(list_, &QListWidget::currentRowChanged, context(), [this] { report(ControlEvent::Change); });
}

std::vector<std::string> FileListControl::items() const {
    std::vector<std::string> names;
    for (int i = 0; i < list_->count(); ++i) names.push_back(nativePathOf(list_->item(i)->text()));
    return names;
}

int FileListControl::itemIndex() const { return list_->currentRow(); }

void FileListControl::setItemIndex(int index) {
    // -1 clears the selection; any other index outside the list is ignored.
    if (index >= -1 && index < list_->count()) list_->setCurrentRow(index);
}

bool FileListControl::showFolder(const std::string& windowsPath) {
    std::optional<std::string> native = existingNativeFolder(windowsPath);
    // A missing folder leaves folder_ and the list unchanged.
    if (!native) return false;
    // Stored in the normalized form, so folder() gives "C:\" at a drive root and "C:\a" elsewhere.
    folder_ = folderPathOf(*native);
    fill();
    return true;
}

std::string FileListControl::selectedPath() const {
    QListWidgetItem* current = list_->currentItem();
    if (!current) return {};
    // folder_ "C:\a" with item "x.txt" gives "C:\a\x.txt".
    return childPath(folder_, nativePathOf(current->text()));
}

bool FileListControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName != "Mask" && propertyName != "FileType") return ControlBase::applyValue(propertyName, text);
    // While loading, the refill waits for definitionApplied instead of running once for each
    // property.
    if (!loading()) fill();
    return true;
}

void FileListControl::fill() {
    // The guard is held across the clear and the refill, both of which change the current row.
    Muted muted(*this);
    list_->clear();
    std::optional<std::string> native = existingNativeFolder(folder_);
    // If the folder has vanished, the list is left empty.
    if (!native) return;
    const std::string mask = stored("Mask").empty() ? "*.*" : stored("Mask");
    std::optional<std::vector<std::string>> types = parseSetText(stored("FileType"));
    // A FileType that cannot be parsed counts as not including ftHidden.
    bool hidden = types && std::find(types->begin(), types->end(), "ftHidden") != types->end();
    for (const std::string& name : folderEntries(*native, false, hidden))
        if (matchesMask(name, mask)) list_->addItem(qtPath(name));
}

}  // namespace dialogs
