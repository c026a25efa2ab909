/*
 * Wraps a QTextBrowser that follows no links itself and maps the viewer's default font, colours,
 * border, scroll bars and selection setting onto it. Everything else goes to ControlBase.
 */
#include "dialogs/controls/html_viewer_control.h"

#include <QApplication>
#include <QTextBrowser>

#include "dialogs/controls/vcl_colors.h"
#include "dialogs/controls/vcl_fonts.h"

namespace dialogs {

HtmlViewerControl::HtmlViewerControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QTextBrowser(parent)), browser_(static_cast<QTextBrowser*>(widget())) {
    // With both off, clicking a link neither moves the browser to another page nor opens an
    // external program.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
}

bool HtmlViewerControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "DefFontName" || propertyName == "DefFontSize") {
        // A size of zero or less is refused and the default font is left as it was. The name and
        // size are applied together, so a name stored before a valid size waits until one arrives.
        if (storedNumber("DefFontSize") <= 0) return false;
        showDefaultFont();
    } else if (propertyName == "DefBackground" || propertyName == "DefFontColor") {
        // Outside loading, the palette is refreshed at once; during loading, the colours are only
        // stored here.
        if (!loading()) applyAppearance();
    } else if (propertyName == "BorderStyle") {
        browser_->setFrameShape(text == "htNone" ? QFrame::NoFrame : QFrame::StyledPanel);
    } else if (propertyName == "ScrollBars") {
        showScrollBars();
    } else if (propertyName == "NoSelect") {
        // Exactly "True" leaves only link interaction, so text cannot be selected; any other value
        // restores normal browser interaction.
        browser_->setTextInteractionFlags(text == "True" ? Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                                                         : Qt::TextBrowserInteraction);
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

void HtmlViewerControl::showDefaultFont() {
    QFont font = screenFont(stored("DefFontName"), fontHeightOfSize(storedNumber("DefFontSize")), {});
    browser_->document()->setDefaultFont(font);
}

void HtmlViewerControl::showScrollBars() {
    const std::string& bars = stored("ScrollBars");
    // Only ssHorizontal/ssBoth and ssVertical/ssBoth show bars, and only as needed. ssNone or an
    // unknown value hides both.
    bool horizontal = bars == "ssHorizontal" || bars == "ssBoth";
    bool vertical = bars == "ssVertical" || bars == "ssBoth";
    browser_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    browser_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void HtmlViewerControl::adjustPalette(QPalette& palette) const {
    const QPalette system = QApplication::palette();
    // A missing or unreadable colour becomes 0 before conversion. A colour that converts to an
    // invalid QColor leaves that palette entry unchanged.
    QColor background = screenColor(parseColor(stored("DefBackground")).value_or(0), system);
    QColor text = screenColor(parseColor(stored("DefFontColor")).value_or(0), system);
    if (background.isValid()) palette.setColor(QPalette::Base, background);
    if (text.isValid()) palette.setColor(QPalette::Text, text);
}

}  // namespace dialogs
