#pragma once
#include "dialogs/controls/control_base.h"

class QFileSystemModel;
class QListView;

namespace dialogs {

// TPTShellList as a QListView of the entries of one folder of a QFileSystemModel (the drive root
// at first); double-clicking a folder browses into it. Reports Change when the selection changes.
class ShellListControl : public ControlBase {
public:
    ShellListControl(ControlKind kind, std::string name, QWidget* parent);

    std::string folder() const override { return folder_; }
    bool showFolder(const std::string& windowsPath) override;
    std::string selectedPath() const override;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    QListView* view_;
    QFileSystemModel* model_;
    std::string folder_;
};

}  // namespace dialogs
