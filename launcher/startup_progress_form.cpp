// The start-up progress form (TSetupInit) shown while the dialogs are pre-loaded.
#include "launcher/startup_progress_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>

#include <algorithm>

#include "dialogs/ansi_text.h"
#include "package/messages.h"

namespace launcher {
namespace {

constexpr int captionMessage = 23;
constexpr int preparingMessage = 24;
constexpr int pictureSize = 32;

}  // namespace

TSetupInit::TSetupInit()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      image_(new QLabel(this)),
      label_(new QLabel(this)),
      progressBar_(new QProgressBar(this)) {
    setObjectName("SetupInit");
    setFont(QFont("Tahoma", 8));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    setFixedSize(385, 89);

    image_->setObjectName("Image1");
    image_->setGeometry(16, 16, pictureSize, pictureSize);
    image_->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(pictureSize, pictureSize));

    label_->setObjectName("Label1");
    label_->setGeometry(72, 16, 297, 33);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    progressBar_->setObjectName("ProgressBar");
    progressBar_->setGeometry(16, 56, 353, 17);
    progressBar_->setTextVisible(false);
    updateBar();
}

void TSetupInit::setProgress(int minimum, int maximum, int position) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position, minimum_, maximum_);
    updateBar();
}

void TSetupInit::stepProgress() { setProgress(minimum_, maximum_, position_ + 1); }

// Qt shows a busy bar for an empty range; the form shows an empty one instead.
void TSetupInit::updateBar() {
    if (maximum_ == minimum_) {
        progressBar_->setRange(0, 1);
        progressBar_->setValue(0);
    } else {
        progressBar_->setRange(minimum_, maximum_);
        progressBar_->setValue(position_);
    }
}

void TSetupInit::showEvent(QShowEvent* event) {
    setWindowTitle(dialogs::fromAnsi(package::message(captionMessage)));
    label_->setText(dialogs::fromAnsi(package::message(preparingMessage)));
    QWidget::showEvent(event);
}

void TSetupInit::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace launcher
