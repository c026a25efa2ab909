#pragma once
#include "dialogs/controls/control_base.h"

class QDialog;

namespace dialogs {

// The dialog form: the host QDialog with the definition's own properties. Caption is the window
// title; ClientWidth/ClientHeight the dialog's size (at most the screen's), Width/Height that size
// with the frame a window of its BorderStyle has on Windows; BorderStyle and BorderIcons choose the
// window's buttons and whether it can be resized; Icon.Data is its icon. Visible is kept but not
// applied: the host shows and hides the dialog.
class FormHostControl : public ControlBase {
public:
    FormHostControl(std::string name, QDialog& host);

    bool loadBinaryProperty(std::string_view propertyName, const std::string& bytes) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    std::optional<std::string> liveValue(const std::string& propertyName) const override;
    void valueStored(const std::string& propertyName) override;
    bool fillsBackground() const override { return true; }

private:
    QSize frameSize() const;
    void resizeClient();
    void applyWindowFlags();

    QDialog& host_;
};

}  // namespace dialogs
