/*
 * Shows only directories in a single-column QTreeView over a QFileSystemModel rooted at a drive
 * root. showDrive re-roots only when the drive changes. showFolder switches drive, expands the
 * ancestors and makes the folder current, which reports Change through currentChanged. folder()
 * gives the current item, or the drive root when nothing is current.
 */
#include "dialogs/controls/shell_tree_control.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

#include "dialogs/controls/folder_paths.h"

namespace dialogs {

ShellTreeControl::ShellTreeControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QTreeView(parent)),
      view_(static_cast<QTreeView*>(widget())),
      model_(new QFileSystemModel(view_)) {
    model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    view_->setModel(model_);
    view_->setHeaderHidden(true);
    // Hides every column after the name.
    for (int column = 1; column < model_->columnCount(); ++column) view_->hideColumn(column);
    // Starts on drive C before the Change connection exists.
    showDrive(nativeDriveRootOf("C:\\"));
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, context(),
                     [this](const QModelIndex& current) {
                         if (current.isValid()) report(ControlEvent::Change);
                     });
}

void ShellTreeControl::showDrive(const std::string& nativeRoot) {
    // The same root does nothing, which keeps the tree's expansion and current item.
    if (nativeRoot == root_) return;
    root_ = nativeRoot;
    model_->setRootPath(qtPath(root_));
    view_->setRootIndex(model_->index(qtPath(root_)));
}

std::string ShellTreeControl::folder() const {
    QModelIndex current = view_->currentIndex();
    // With no current item, the drive root is returned.
    return folderPathOf(current.isValid() ? nativePathOf(model_->filePath(current)) : root_);
}

bool ShellTreeControl::showFolder(const std::string& windowsPath) {
    std::optional<std::string> native = existingNativeFolder(windowsPath);
    if (!native) return false;
    // The drive is taken from the Windows path given, not from the native one.
    showDrive(nativeDriveRootOf(windowsPath));
    QModelIndex index = model_->index(qtPath(*native));
    if (!index.isValid()) return false;
    // Expands every ancestor so the item is visible before it is made current.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) view_->expand(above);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
    return true;
}

}  // namespace dialogs
