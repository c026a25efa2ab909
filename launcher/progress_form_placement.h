#pragma once

namespace launcher {

struct FormRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct FormPosition {
    int left = 0, top = 0;
};

// Where the start-up progress form goes when a splash is shown: right of the splash's middle and
// below it (left = splash left + splash width / 2 + 50, top = splash top + splash height + 25),
// pulled back so that it keeps 45 pixels from the screen's bottom and 25 from its right edge.
FormPosition progressFormPosition(const FormRect& splash, int formWidth, int formHeight, int screenWidth,
                                  int screenHeight);

// The position that centres a form on the screen.
FormPosition centredPosition(const FormRect& screen, int formWidth, int formHeight);

}  // namespace launcher
