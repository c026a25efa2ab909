/*
 * Shows a folder as a list: one row per folder from the drive root down to the selected one,
 * indented by level, then that folder's sub-folders. paths_ holds the folder of each row, so
 * activating a row selects its folder through showFolder, which refills the list and reports
 * Change. Filling runs muted, so the list's own changes while rebuilding never reach the sink.
 */
#include "dialogs/controls/directory_list_control.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/folder_paths.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

// A folder two levels below the root gets four blanks.
constexpr int indentPerLevel = 2;  // blanks before a folder name per level below the drive root

}  // namespace

DirectoryListControl::DirectoryListControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QListWidget(parent)),
      list_(static_cast<QListWidget*>(widget())),
      folder_(currentFolderPath()) {
    QObject::connect(list_, &QListWidget::itemActivated, context(), [this](QListWidgetItem* item) {
        int row = list_->row(item);
        // The activated row's index selects its folder from paths_.
        if (row >= 0 && static_cast<std::size_t>(row) < paths_.size()) showFolder(paths_[static_cast<std::size_t>(row)]);
    });
}

bool DirectoryListControl::showFolder(const std::string& windowsPath) {
    // A folder that does not exist is refused and the list stays as it was.
    std::optional<std::string> native = existingNativeFolder(windowsPath);
    if (!native) return false;
    std::string shown = folderPathOf(*native);
    // Selecting the folder already shown succeeds without a refill or a report.
    if (shown == folder_) return true;
    folder_ = shown;
    fill();
    report(ControlEvent::Change);
    return true;
}

void DirectoryListControl::fill() {
    Muted muted(*this);
    list_->clear();
    paths_.clear();
    std::vector<std::string> chain = folderChain(folder_);
    if (chain.empty()) return;
    QStyle* style = QApplication::style();
    for (std::size_t level = 0; level < chain.size(); ++level) {
        // The drive root is shown lower-case; deeper levels show the part after the last
        // backslash, or the whole text when there is none.
        std::string label = level == 0 ? platform::asciiLowerCase(chain[0]) : chain[level].substr(chain[level].rfind('\\') + 1);
        auto* item = new QListWidgetItem(style->standardIcon(QStyle::SP_DirOpenIcon),
                                         QString(static_cast<qsizetype>(level * indentPerLevel), u' ') + qtPath(label));
        list_->addItem(item);
        paths_.push_back(chain[level]);
    }
    // The selected folder, the last chain row, becomes current.
    list_->setCurrentRow(list_->count() - 1);
    // When the folder no longer exists only the chain is listed; sub-folders are indented one
    // level beyond it.
    if (std::optional<std::string> native = existingNativeFolder(folder_)) {
        QString indent(static_cast<qsizetype>(chain.size() * indentPerLevel), u' ');
        for (const std::string& name : folderEntries(*native, true, false)) {
            list_->addItem(new QListWidgetItem(style->standardIcon(QStyle::SP_DirClosedIcon), indent + qtPath(name)));
            paths_.push_back(childPath(folder_, name));
        }
    }
}

}  // namespace dialogs
