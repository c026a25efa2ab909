// The splash form (TSetupSplash) that shows setup.bmp at start-up.
#include "launcher/splash_form.h"

#include <QLabel>
#include <QPixmap>

namespace launcher {

TSetupSplash::TSetupSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), image_(new QLabel(this)) {
    setObjectName("SetupSplash");
    image_->setObjectName("Image");
    image_->move(0, 0);
}

bool TSetupSplash::loadPicture(std::string_view bytes) {
    QPixmap picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size())))
        return false;
    image_->setPixmap(picture);
    image_->resize(picture.size());
    setFixedSize(picture.size());
    return true;
}

}  // namespace launcher
