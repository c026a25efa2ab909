#pragma once
#include <memory>

#include "launcher/splash_form.h"
#include "launcher/startup_progress_form.h"
#include "launcher/startup_screens.h"

namespace launcher {

// The start-up forms drawn with Qt Widgets. Needs a QApplication; GUI thread only.
class QtStartupScreens : public StartupScreens {
public:
    void show(const std::optional<std::string>& splashPicturePath) override;
    void startProgress(int maximum) override;
    void advanceProgress() override;
    void close() override;
    unsigned long long progressWindow() const override;

    // The forms while they exist (null before show and after close).
    TSetupSplash* splash() const { return splash_.get(); }
    TSetupInit* progressForm() const { return progress_.get(); }

private:
    // Paints the forms now: there is no message loop to do it later.
    void repaint();

    std::unique_ptr<TSetupSplash> splash_;
    std::unique_ptr<TSetupInit> progress_;
};

}  // namespace launcher
