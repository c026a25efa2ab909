#pragma once
#include "dialogs/controls/control_base.h"

class QListWidget;

namespace dialogs {

// TDirectoryListBox as a QListWidget in the VCL's look: the folders from the drive root down to
// the selected one, indented by level, then the selected folder's sub-folders. Double-clicking
// (or Enter on) a folder selects it. Reports Change whenever the selected folder changes, by the
// user or through showFolder.
class DirectoryListControl : public ControlBase {
public:
    DirectoryListControl(ControlKind kind, std::string name, QWidget* parent);

    std::string folder() const override { return folder_; }
    bool showFolder(const std::string& windowsPath) override;

protected:
    void definitionApplied() override { fill(); }
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    void fill();

    QListWidget* list_;
    std::string folder_;
    std::vector<std::string> paths_;  // the folder of each row
};

}  // namespace dialogs
