#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <filesystem>

#include "launcher/qt_startup_screens.h"
#include "package/messages.h"
#include "platform/windows_path.h"
#include "tests/support/sandbox.h"

namespace {

std::string bitmapBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

QRect screenArea() { return QGuiApplication::primaryScreen()->geometry(); }

TEST(StartupForms, ProgressFormHasItsLayoutAndTakesItsTextsWhenShown) {
    launcher::TSetupInit form;
    EXPECT_EQ(form.size(), QSize(385, 89));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.font().family(), "Tahoma");
    EXPECT_EQ(form.font().pointSize(), 8);
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinMaxButtonsHint);

    const auto* image = form.findChild<QLabel*>("Image1");
    const auto* label = form.findChild<QLabel*>("Label1");
    const auto* bar = form.findChild<QProgressBar*>("ProgressBar");
    ASSERT_TRUE(image && label && bar);
    EXPECT_EQ(image->pos(), QPoint(16, 16));
    EXPECT_EQ(label->geometry(), QRect(72, 16, 297, 33));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(bar->geometry(), QRect(16, 56, 353, 17));

    form.show();
    EXPECT_EQ(form.windowTitle(), "Corvanta Wizard");
    EXPECT_EQ(label->text(), QString::fromUtf8("Corvanta\u2122 is preparing the Corvanta\u2122 Installation Wizard "
                                               "which will install this application. Please wait."));

    // The texts are taken each time the form is shown, from the message table as it is then.
    form.hide();
    std::string language;
    for (int k = 1; k <= 22; ++k) language += "\r\n";
    language += "Assistent\r\nBitte warten \x85 \xE9\r\n";
    package::loadLanguageText(language);
    form.show();
    package::resetMessagesToBuiltIn();
    EXPECT_EQ(form.windowTitle(), "Assistent");
    EXPECT_EQ(label->text(), QString::fromUtf8("Bitte warten \u2026 \u00E9"));
}

TEST(StartupForms, ProgressBarCountsLikeTheStartUpAsksAndAnEmptyRangeIsNoBusyBar) {
    launcher::TSetupInit form;
    form.setProgress(0, 3, 1);
    EXPECT_EQ(form.progressBar()->value(), 1);
    form.stepProgress();
    form.stepProgress();
    form.stepProgress();
    EXPECT_EQ(form.progressPosition(), 3);
    EXPECT_EQ(form.progressBar()->value(), 3);

    form.setProgress(0, 0, 1);
    EXPECT_EQ(form.progressMaximum(), 0);
    EXPECT_EQ(form.progressPosition(), 0);
    EXPECT_NE(form.progressBar()->maximum(), form.progressBar()->minimum());
    EXPECT_EQ(form.progressBar()->value(), form.progressBar()->minimum());
}

TEST(StartupForms, SplashTakesThePictureSize) {
    launcher::TSetupSplash splash;
    ASSERT_TRUE(splash.loadPicture(bitmapBytes(120, 80)));
    EXPECT_EQ(splash.size(), QSize(120, 80));
    EXPECT_EQ(splash.image()->geometry(), QRect(0, 0, 120, 80));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(splash.loadPicture("BM but no picture"));
}

class StartupScreens : public ::testing::Test {
protected:
    testsupport::Sandbox sandbox;
    launcher::QtStartupScreens screens;
};

TEST_F(StartupScreens, WithASplashTheProgressFormGoesBelowIt) {
    const std::string picture = sandbox.writeFile(sandbox.root() + "/dist/setup.bmp", bitmapBytes(200, 100));
    screens.show(platform::toWindowsPath(picture));
    ASSERT_NE(screens.splash(), nullptr);
    ASSERT_TRUE(screens.splash()->isVisible());
    const QRect screen = screenArea();
    const QRect splash = screens.splash()->frameGeometry();
    EXPECT_EQ(splash.topLeft(), QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));

    const QRect form = screens.progressForm()->frameGeometry();
    int left = splash.left() + splash.width() / 2 + 50, top = splash.top() + splash.height() + 25;
    top = std::min(top, screen.height() - form.height() - 45);
    left = std::min(left, screen.width() - form.width() - 25);
    EXPECT_EQ(form.topLeft(), QPoint(left, top));
    EXPECT_TRUE(screens.progressForm()->isVisible());
    EXPECT_NE(screens.progressWindow(), 0u);

    screens.startProgress(2);
    screens.advanceProgress();
    EXPECT_EQ(screens.progressForm()->progressPosition(), 2);
    screens.close();
    EXPECT_EQ(screens.splash(), nullptr);
    EXPECT_EQ(screens.progressForm(), nullptr);
    EXPECT_EQ(screens.progressWindow(), 0u);
}

TEST_F(StartupScreens, WithoutAReadablePictureOnlyTheCentredProgressFormShows) {
    const std::string broken = sandbox.writeFile(sandbox.root() + "/dist/setup.bmp", "not a picture");
    for (const std::optional<std::string>& picture :
         {std::optional<std::string>(), std::optional<std::string>(platform::toWindowsPath(broken))}) {
        screens.show(picture);
        EXPECT_FALSE(screens.splash()->isVisible());
        const QRect screen = screenArea();
        const QRect form = screens.progressForm()->frameGeometry();
        EXPECT_EQ(form.topLeft(), QPoint((screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2));
        screens.close();
    }
}

}  // namespace
