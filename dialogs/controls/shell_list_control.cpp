/*
 * Shows one folder's entries, apart from . and .., in a QListView over a QFileSystemModel.
 * showFolder checks the path, moves both the model root and the view root, and records folder_
 * only on success. Activating a directory browses into it, and any selection change reports
 * Change.
 */
#include "dialogs/controls/shell_list_control.h"

#include <QFileSystemModel>
#include <QListView>

#include "dialogs/controls/folder_paths.h"

namespace dialogs {

ShellListControl::ShellListControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QListView(parent)),
      view_(static_cast<QListView*>(widget())),
      model_(new QFileSystemModel(view_)) {
    model_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    view_->setModel(model_);
    // Starts at the drive root before the Change connections exist.
    showFolder("C:\\");
    // The selection model exists only once setModel has run, so this connection has to come after
    // it.
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, context(),
                     [this] { report(ControlEvent::Change); });
    QObject::connect(view_, &QListView::activated, context(), [this](const QModelIndex& index) {
        // Activating a file does nothing.
        if (model_->isDir(index)) showFolder(folderPathOf(nativePathOf(model_->filePath(index))));
    });
}

bool ShellListControl::showFolder(const std::string& windowsPath) {
    std::optional<std::string> native = existingNativeFolder(windowsPath);
    if (!native) return false;
    QModelIndex index = model_->setRootPath(qtPath(*native));
    // When the model gives no index, the view and folder_ keep their previous folder.
    if (!index.isValid()) return false;
    view_->setRootIndex(index);
    folder_ = folderPathOf(*native);
    return true;
}

std::string ShellListControl::selectedPath() const {
    QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    // Only the first selected index is used; its native path is converted back to a folder path.
    return folderPathOf(nativePathOf(model_->filePath(selected.front())));
}

}  // namespace dialogs
