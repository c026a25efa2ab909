#include "launcher/progress_form_placement.h"

namespace launcher {

FormPosition progressFormPosition(const FormRect& splash, int formWidth, int formHeight, int screenWidth,
                                  int screenHeight) {
    FormPosition position{splash.left + splash.width / 2 + 50, splash.top + splash.height + 25};
    if (position.top > screenHeight - formHeight - 45) position.top = screenHeight - formHeight - 45;
    if (position.left > screenWidth - formWidth - 25) position.left = screenWidth - formWidth - 25;
    return position;
}

FormPosition centredPosition(const FormRect& screen, int formWidth, int formHeight) {
    return {screen.left + (screen.width - formWidth) / 2, screen.top + (screen.height - formHeight) / 2};
}

}  // namespace launcher
