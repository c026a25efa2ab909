/*
 * A template over QPlainTextEdit and QTextEdit, both instantiated at the end. Text and items both
 * go through the Lines property, so stored text and editor content are set by one path,
 * applyValue. Reads come back from the editor as ANSI lines. Scroll bar policy is rebuilt from the
 * stored ScrollBars and HideScrollBars texts whenever either changes.
 */
#include "dialogs/controls/text_box_control.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"

namespace dialogs {

template <class Editor>
TextBoxControl<Editor>::TextBoxControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new Editor(parent)), editor_(static_cast<Editor*>(widget())) {}

template <class Editor>
std::string TextBoxControl<Editor>::text() const {
    return toAnsiLines(editor_->toPlainText());
}

template <class Editor>
void TextBoxControl<Editor>::setText(const std::string& text) {
    // Setting Lines stores the text as well as applying it, so the stored text and the editor stay
    // in step.
    setProperty("Lines", text);
}

template <class Editor>
std::vector<std::string> TextBoxControl<Editor>::items() const {
    // Splits what the editor now holds, user edits included.
    return splitLines(text());
}

template <class Editor>
void TextBoxControl<Editor>::setItems(const std::vector<std::string>& lines) {
    setProperty("Lines", joinLines(lines));
}

template <class Editor>
bool TextBoxControl<Editor>::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Lines") {
        editor_->setPlainText(fromAnsiLines(text));
    } else if (propertyName == "ReadOnly") {
        editor_->setReadOnly(text == "True");
    } else if (propertyName == "WordWrap") {
        // Both editor classes have WidgetWidth and NoWrap, so the same line builds for either.
        editor_->setLineWrapMode(text == "True" ? Editor::WidgetWidth : Editor::NoWrap);
    } else if (propertyName == "ScrollBars" || propertyName == "HideScrollBars") {
        showScrollBars();
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

template <class Editor>
std::optional<std::string> TextBoxControl<Editor>::liveValue(const std::string& propertyName) const {
    // Lines is read back from the editor rather than from the stored text.
    if (propertyName == "Lines") return joinLines(items());
    return ControlBase::liveValue(propertyName);
}

template <class Editor>
void TextBoxControl<Editor>::showScrollBars() {
    const std::string& bars = stored("ScrollBars");
    // HideScrollBars counts only where the class publishes it. Without it, requested bars are
    // always on. ssVertical with HideScrollBars True gives a vertical bar as needed and no
    // horizontal bar.
    bool hideUnneeded = hasProperty("HideScrollBars") && storedFlag("HideScrollBars");
    Qt::ScrollBarPolicy shown = hideUnneeded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    bool horizontal = bars == "ssHorizontal" || bars == "ssBoth";
    bool vertical = bars == "ssVertical" || bars == "ssBoth";
    editor_->setHorizontalScrollBarPolicy(horizontal ? shown : Qt::ScrollBarAlwaysOff);
    editor_->setVerticalScrollBarPolicy(vertical ? shown : Qt::ScrollBarAlwaysOff);
}

// The member definitions live in this file, so only these two editor types can be used.
template class TextBoxControl<QPlainTextEdit>;
template class TextBoxControl<QTextEdit>;

}  // namespace dialogs
