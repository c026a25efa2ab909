#pragma once
#include "dialogs/controls/control_base.h"

class QPlainTextEdit;
class QTextEdit;

namespace dialogs {

// TMemo (a QPlainTextEdit) and TRichEdit (a QTextEdit): lines, read-only, word wrap, scroll bars.
// The text is the lines joined with CR LF; the lines are the items.
template <class Editor>
class TextBoxControl : public ControlBase {
public:
    TextBoxControl(ControlKind kind, std::string name, QWidget* parent);

    std::string text() const override;
    void setText(const std::string& text) override;
    std::vector<std::string> items() const override;
    void setItems(const std::vector<std::string>& lines) override;

protected:
    bool applyValue(const std::string& propertyName, const std::string& text) override;
    std::optional<std::string> liveValue(const std::string& propertyName) const override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    void showScrollBars();

    Editor* editor_;
};

extern template class TextBoxControl<QPlainTextEdit>;
extern template class TextBoxControl<QTextEdit>;
using MemoControl = TextBoxControl<QPlainTextEdit>;
using RichEditControl = TextBoxControl<QTextEdit>;

}  // namespace dialogs
