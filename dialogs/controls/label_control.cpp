/*
 * Wraps a QLabel for labels and static text, handling captions with accelerator characters,
 * alignment, border and auto-size. Most property changes end in fitToText, which does nothing
 * until definitionApplied sets sized_. A label is therefore sized once from its full definition,
 * then again after later caption, wrap, border or appearance changes. Only the Label kind gets the
 * click filter.
 */
#include "dialogs/controls/label_control.h"

#include <QLabel>

#include "dialogs/controls/caption_text.h"
#include "dialogs/controls/mouse_release_filter.h"

namespace dialogs {

LabelControl::LabelControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QLabel(parent)), label_(static_cast<QLabel*>(widget())) {
    // Plain text, so characters such as < in a caption are shown as they are rather than read as
    // markup.
    label_->setTextFormat(Qt::PlainText);
    if (kind == ControlKind::Label)
        new MouseReleaseFilter(label_, context(), MouseReleaseFilter::Buttons::LeftClickOnly, [this](QPoint) { report(ControlEvent::Click); });
}

bool LabelControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Caption" || propertyName == "ShowAccelChar") {
        showCaption();
    } else if (propertyName == "Alignment" || propertyName == "Layout") {
        alignText();
    } else if (propertyName == "WordWrap") {
        // Only exactly "True" turns wrapping on; any other value turns it off.
        label_->setWordWrap(text == "True");
        fitToText();
    } else if (propertyName == "AutoSize") {
        fitToText();
    } else if (propertyName == "BorderStyle") {
        showBorder();
    } else if (propertyName == "Transparent") {
        // Transparent controls the background through fillsBackground: a transparent label paints
        // no background of its own.
        label_->setAutoFillBackground(fillsBackground());
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

void LabelControl::showCaption() {
    label_->setText(shownCaption(stored("Caption"), storedFlag("ShowAccelChar")));
    fitToText();
}

void LabelControl::alignText() {
    const std::string& alignment = stored("Alignment");
    Qt::Alignment horizontal = alignment == "taRightJustify" ? Qt::AlignRight
                               : alignment == "taCenter"     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignTop;
    // Layout is read only when this control defines it; without it, text is top-aligned.
    if (hasProperty("Layout")) {
        const std::string& layout = stored("Layout");
        vertical = layout == "tlCenter" ? Qt::AlignVCenter : layout == "tlBottom" ? Qt::AlignBottom : Qt::AlignTop;
    }
    label_->setAlignment(horizontal | vertical);
}

void LabelControl::showBorder() {
    const std::string& border = stored("BorderStyle");
    if (border == "sbsSingle") label_->setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (border == "sbsSunken") label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else label_->setFrameStyle(QFrame::NoFrame);
    fitToText();
}

void LabelControl::fitToText() {
    if (!sized_ || !storedFlag("AutoSize")) return;
    QRect bounds = label_->geometry();
    if (label_->wordWrap()) {
        // A wrapped label keeps its width and takes the height needed for it. When heightForWidth
        // gives zero or less, the height stays as it was.
        int height = label_->heightForWidth(bounds.width());
        if (height > 0) bounds.setHeight(height);
    } else {
        QSize fitted = label_->sizeHint();
        // A right-justified label keeps its right edge. Left 10 and width 100 give a right edge of
        // 109; a fitted width of 40 moves the left edge to 109 + 1 - 40 = 70, so the right edge is
        // still 109.
        if (stored("Alignment") == "taRightJustify") bounds.setLeft(bounds.right() + 1 - fitted.width());
        bounds.setSize(fitted);
    }
    label_->setGeometry(bounds);
}

}  // namespace dialogs
