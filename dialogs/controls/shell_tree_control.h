#pragma once
#include "dialogs/controls/control_base.h"

class QFileSystemModel;
class QTreeView;

namespace dialogs {

// TPTShellTree as a QTreeView of the folders of a QFileSystemModel, the drive root at the top
// (drive C: unless the folder shown is on Z:). Reports Change when the current folder changes, by
// the user or through showFolder.
class ShellTreeControl : public ControlBase {
public:
    ShellTreeControl(ControlKind kind, std::string name, QWidget* parent);

    std::string folder() const override;
    bool showFolder(const std::string& windowsPath) override;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    void showDrive(const std::string& nativeRoot);

    QTreeView* view_;
    QFileSystemModel* model_;
    std::string root_;  // native root of the drive shown
};

}  // namespace dialogs
