/*
 * Shows the picture of Picture.Data in a QLabel, scaled and aligned by Stretch, Proportional,
 * Center, Transparent and AutoSize, and reports Click on a left-button release. The picture is
 * read when the binary property loads but is drawn only after definitionApplied sets ready_. After
 * that it is redrawn whenever a layout property, Width or Height is applied.
 */
#include "dialogs/controls/image_control.h"

#include <QLabel>

#include "dialogs/controls/mouse_release_filter.h"
#include "dialogs/controls/vcl_picture.h"
#include "platform/ascii_text.h"

namespace dialogs {
namespace {

constexpr int largestScaledSide = 4096;  // a stretched picture is never scaled beyond this

}  // namespace

ImageControl::ImageControl(ControlKind kind, std::string name, QWidget* parent)
    : ControlBase(kind, std::move(name), new QLabel(parent)), label_(static_cast<QLabel*>(widget())) {
    new MouseReleaseFilter(label_, context(), MouseReleaseFilter::Buttons::LeftClickOnly, [this](QPoint) { report(ControlEvent::Click); });
}

bool ImageControl::loadBinaryProperty(std::string_view propertyName, const std::string& bytes) {
    if (!platform::equalsIgnoringCase(propertyName, "Picture.Data")) return false;
    // An unreadable picture is still claimed. It leaves a null image, which clears the label when
    // shown.
    picture_ = readPictureData(bytes).value_or(QImage());
    return true;
}

bool ImageControl::applyValue(const std::string& propertyName, const std::string& text) {
    bool pictureLayout = propertyName == "Stretch" || propertyName == "Center" || propertyName == "Proportional" ||
                         propertyName == "Transparent" || propertyName == "AutoSize";
    bool resized = propertyName == "Width" || propertyName == "Height";
    // Layout properties are handled here without the base class. Width and Height go to the base
    // first and trigger a redraw only if it accepts them.
    if (!pictureLayout && !ControlBase::applyValue(propertyName, text)) return false;
    if (pictureLayout || resized) showPicture();
    return true;
}

void ImageControl::definitionApplied() {
    ready_ = true;
    showPicture();
}

void ImageControl::showPicture() {
    if (!ready_) return;
    if (picture_.isNull()) {
        label_->clear();
        return;
    }
    // AutoSize resizes before the scaling below, so the area to scale to becomes the picture's own
    // size.
    if (storedFlag("AutoSize")) label_->resize(picture_.size());
    QPixmap pixmap = storedFlag("Transparent") ? withTransparentCorner(picture_) : QPixmap::fromImage(picture_);
    bool stretch = storedFlag("Stretch");
    bool proportional = storedFlag("Proportional");
    bool larger = pixmap.width() > label_->width() || pixmap.height() > label_->height();
    // Each side is capped at largestScaledSide: a 5000 by 300 label scales into 4096 by 300.
    QSize area = label_->size().boundedTo(QSize(largestScaledSide, largestScaledSide));
    // Stretch alone fills the area exactly. With Proportional, the picture is fitted inside
    // keeping its shape: always when Stretch is set, otherwise only when it is too large. For
    // example, a 200 by 100 picture in a 100 by 100 label becomes 100 by 50. An area with a zero
    // side skips scaling.
    if (!area.isEmpty() && stretch && !proportional)
        pixmap = pixmap.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if (!area.isEmpty() && proportional && (stretch || larger))
        pixmap = pixmap.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label_->setAlignment(storedFlag("Center") ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    label_->setPixmap(pixmap);
}

}  // namespace dialogs
