#pragma once
#include "dialogs/controls/control_base.h"

class QComboBox;

namespace dialogs {

// TDriveComboBox as a QComboBox of the drives of the Windows view ("c:", in upper case with
// TextCase tcUpperCase), the current folder's drive at first. Reports Change when the selected
// drive changes.
class DriveComboControl : public ControlBase {
public:
    DriveComboControl(ControlKind kind, std::string name, QWidget* parent);

    std::string folder() const override;                 // "C:\"
    bool showFolder(const std::string& windowsPath) override;  // selects the path's drive

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    void labelDrives();

    QComboBox* combo_;
    std::vector<char> drives_;
};

}  // namespace dialogs
