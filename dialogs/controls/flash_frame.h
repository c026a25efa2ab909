#pragma once
#include <string>

#include "dialogs/controls/panel_frame.h"

namespace dialogs {

// TFlashFrame: a panel without bevels that plays a Flash movie. There is no Flash runtime on this
// system: playing reads the movie's header to size the panel (AutoSize) and then shows that the
// movie cannot be played.
class FlashFrame : public PanelFrame {
public:
    explicit FlashFrame(QWidget* parent);

    // Published properties.
    bool autoSize() const { return autoSize_; }              // size the panel to the movie (False)
    void setAutoSize(bool on) { autoSize_ = on; }
    bool autoRegisterFlash() const { return autoRegisterFlash_; }  // register the runtime if needed (True)
    void setAutoRegisterFlash(bool on) { autoRegisterFlash_ = on; }
    bool autoScale() const { return autoScale_; }            // the movie fills the panel (True)
    void setAutoScale(bool on) { autoScale_ = on; }
    bool loop() const { return loop_; }                      // the movie's Loop (False)
    void setLoop(bool on) { loop_ = on; }

    // Plays the movie at a Windows path: with AutoSize the client area takes the movie's frame
    // size (Xmax / 20 x Ymax / 20) when its header can be read; then the caption says "Unable to
    // play Flash movie".
    void playMovie(const std::string& windowsPath);
    // Stops the movie: the caption is cleared.
    void stopMovie();

private:
    bool autoSize_ = false;
    bool autoRegisterFlash_ = true;
    bool autoScale_ = true;
    bool loop_ = false;
};

}  // namespace dialogs
