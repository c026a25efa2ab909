#pragma once
#include "dialogs/controls/control_base.h"

class QListWidget;

namespace dialogs {

// TFileListBox as a QListWidget of the files of a folder (the current folder at first) that
// match its Mask (patterns separated by ";"). Reports Change when the selected file changes.
class FileListControl : public ControlBase {
public:
    FileListControl(ControlKind kind, std::string name, QWidget* parent);

    std::vector<std::string> items() const override;
    int itemIndex() const override;
    void setItemIndex(int index) override;
    std::string folder() const override { return folder_; }
    bool showFolder(const std::string& windowsPath) override;
    std::string selectedPath() const override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    void definitionApplied() override { fill(); }
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    void fill();

    QListWidget* list_;
    std::string folder_;
};

}  // namespace dialogs
