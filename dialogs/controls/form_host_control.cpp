/*
 * Keeps a form's outer size (Width/Height) and client size (ClientWidth/ClientHeight) in step
 * through a frame size chosen by BorderStyle, and applies caption, size, position, window flags
 * and icon to the host QDialog. Storing any of the four sizes or BorderStyle recomputes its
 * counterparts in valueStored before the base class sees the value. applyValue then pushes the
 * stored client size, position or flags to the dialog. liveValue reads the dialog back, adding the
 * current frame for Width and Height. Changing window flags goes through applyWindowFlags, which
 * shows the dialog again if it was visible.
 */
#include "dialogs/controls/form_host_control.h"

#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <algorithm>
#include <limits>

#include "dialogs/ansi_text.h"
#include "dialogs/controls/display_text.h"
#include "dialogs/controls/vcl_picture.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

// A size with the frame added or taken away, kept within the 32-bit range of the property.
std::string sum(int size, int frame) {
    // Widened to long long so that adding a frame to a value near the int limits cannot overflow.
    // For example, size 2147483647 with frame 8 gives 2147483655, which clamps back to 2147483647.
    long long total = static_cast<long long>(size) + frame;
    return std::to_string(std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Only these two styles leave the dialog resizable in resizeClient; every other style gives it a
// fixed size.
bool sizeable(const std::string& borderStyle) { return borderStyle == "bsSizeable" || borderStyle == "bsSizeToolWin"; }

// Returns false when BorderIcons does not parse as a set, so an unreadable value turns off every
// optional button.
bool hasIcon(const std::string& icons, std::string_view icon) {
    std::optional<std::vector<std::string>> names = parseSetText(icons);
    return names && std::find(names->begin(), names->end(), icon) != names->end();
}

}  // namespace

// Stores ClientWidth and then ClientHeight through valueStored, so Width and Height are derived
// from them with the frame of the current BorderStyle from the start.
FormHostControl::FormHostControl(std::string name, QDialog& host) : ControlBase(ControlKind::Form, std::move(name), &host), host_(host) {
    valueStored("ClientWidth");
    valueStored("ClientHeight");
}

bool FormHostControl::loadBinaryProperty(std::string_view propertyName, const std::string& bytes) {
    // Only Icon.Data is claimed; any other binary property returns false for the caller to report.
    // An icon that cannot be read is still claimed but leaves the window icon unchanged.
    if (!platform::equalsIgnoringCase(propertyName, "Icon.Data")) return false;
    if (std::optional<QImage> icon = readBitmapData(bytes)) host_.setWindowIcon(QIcon(QPixmap::fromImage(*icon)));
    return true;
}

// Windows' frame around the client area: borders on both sides and the caption bar.
QSize FormHostControl::frameSize() const {
    const std::string& style = stored("BorderStyle");
    // Any style not listed here, including an empty stored value, gets the 6 by 25 frame at the
    // end.
    if (style == "bsNone") return {0, 0};
    if (style == "bsSizeable") return {8, 27};
    if (style == "bsSizeToolWin") return {8, 24};
    if (style == "bsToolWindow") return {6, 22};
    return {6, 25};
}

void FormHostControl::valueStored(const std::string& propertyName) {
    // The frame is read from the style already stored, so for a BorderStyle change it is the new
    // style's frame. Width 400 with bsSizeable stores ClientWidth 392, and ClientWidth 392 stores
    // Width 400. A new BorderStyle keeps the client size and recomputes Width and Height around
    // it.
    QSize frame = frameSize();
    if (propertyName == "Width") store("ClientWidth", sum(storedNumber("Width"), -frame.width()));
    else if (propertyName == "Height") store("ClientHeight", sum(storedNumber("Height"), -frame.height()));
    if (propertyName == "ClientWidth" || propertyName == "BorderStyle")
        store("Width", sum(storedNumber("ClientWidth"), frame.width()));
    if (propertyName == "ClientHeight" || propertyName == "BorderStyle")
        store("Height", sum(storedNumber("ClientHeight"), frame.height()));
    ControlBase::valueStored(propertyName);
}

bool FormHostControl::applyValue(const std::string& propertyName, const std::string& text) {
    if (propertyName == "Caption") {
        host_.setWindowTitle(fromAnsi(text));
    } else if (propertyName == "ClientWidth" || propertyName == "ClientHeight" || propertyName == "Width" ||
               propertyName == "Height") {
        // Each of the four sizes resizes from the stored client size, which valueStored has
        // already derived when Width or Height came in.
        resizeClient();
    } else if (propertyName == "Left" || propertyName == "Top") {
        host_.move(storedNumber("Left"), storedNumber("Top"));
    } else if (propertyName == "BorderStyle" || propertyName == "BorderIcons") {
        // Flags are applied before resizing, because BorderStyle also decides between fixed and
        // resizable sizing.
        applyWindowFlags();
        resizeClient();
    } else if (propertyName == "Visible") {
        // The host decides when the dialog shows.
    } else {
        return ControlBase::applyValue(propertyName, text);
    }
    return true;
}

void FormHostControl::resizeClient() {
    // Negative stored sizes become zero, and the size is capped at the primary screen's size. When
    // there is no primary screen, the cap is skipped.
    QSize client(std::max(0, storedNumber("ClientWidth")), std::max(0, storedNumber("ClientHeight")));
    if (QScreen* screen = QGuiApplication::primaryScreen()) client = client.boundedTo(screen->size());
    if (sizeable(stored("BorderStyle"))) {
        // Clears any fixed size a non-sizeable style set earlier; otherwise the old minimum and
        // maximum would still hold the dialog at that size.
        host_.setMinimumSize(0, 0);
        host_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        host_.resize(client);
    } else {
        host_.setFixedSize(client);
    }
}

void FormHostControl::applyWindowFlags() {
    const std::string& style = stored("BorderStyle");
    const std::string& icons = stored("BorderIcons");
    Qt::WindowFlags flags = Qt::Dialog;
    if (style == "bsNone") {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        // Minimize and maximize buttons are given only to bsSingle and bsSizeable; other framed
        // styles never get them, even when BorderIcons lists them.
        bool minMax = style == "bsSingle" || style == "bsSizeable";
        if (hasIcon(icons, "biSystemMenu")) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (minMax && hasIcon(icons, "biMinimize")) flags |= Qt::WindowMinimizeButtonHint;
        if (minMax && hasIcon(icons, "biMaximize")) flags |= Qt::WindowMaximizeButtonHint;
        if (hasIcon(icons, "biHelp")) flags |= Qt::WindowContextHelpButtonHint;
    }
    // Returns early when the flags are unchanged, because setWindowFlags hides a visible window;
    // after a real change, the dialog is shown again if it had been visible.
    if (host_.windowFlags() == flags) return;
    bool shown = host_.isVisible();
    host_.setWindowFlags(flags);
    if (shown) host_.show();
}

std::optional<std::string> FormHostControl::liveValue(const std::string& propertyName) const {
    QSize frame = frameSize();
    // The client size is the dialog widget's own size. Width and Height add the frame of the
    // stored BorderStyle, so they are computed rather than measured.
    if (propertyName == "ClientWidth") return std::to_string(host_.width());
    if (propertyName == "ClientHeight") return std::to_string(host_.height());
    if (propertyName == "Width") return std::to_string(host_.width() + frame.width());
    if (propertyName == "Height") return std::to_string(host_.height() + frame.height());
    if (propertyName == "Left") return std::to_string(host_.x());
    if (propertyName == "Top") return std::to_string(host_.y());
    return ControlBase::liveValue(propertyName);
}

}  // namespace dialogs
