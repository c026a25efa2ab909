#pragma once
#include "dialogs/controls/control_base.h"

class QComboBox;

namespace dialogs {

// TPTShellCombo as a QComboBox showing a folder: its items are the folders from the drive root
// down to it, the folder itself selected. Reports Change when the folder shown changes, by the
// user choosing one above it or through showFolder.
class ShellComboControl : public ControlBase {
public:
    ShellComboControl(ControlKind kind, std::string name, QWidget* parent);

    std::string folder() const override;
    bool showFolder(const std::string& windowsPath) override;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    QComboBox* combo_;
    std::vector<std::string> chain_;
};

}  // namespace dialogs
