#pragma once
#include "dialogs/controls/control_base.h"

class QTextBrowser;

namespace dialogs {

// THTMLViewer as a QTextBrowser that leaves links to the host (it follows none itself): default
// background, text colour and font, border, scroll bars, selection.
class HtmlViewerControl : public ControlBase {
public:
    HtmlViewerControl(ControlKind kind, std::string name, QWidget* parent);

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    void adjustPalette(QPalette& palette) const override;

private:
    void showDefaultFont();
    void showScrollBars();

    QTextBrowser* browser_;
};

}  // namespace dialogs
