#include <gtest/gtest.h>

#include "launcher/progress_form_placement.h"

namespace {

TEST(ProgressFormPlacement, BelowTheSplashAndKeptOnScreen) {
    struct Case {
        const char* what;
        launcher::FormRect splash;
        int screenWidth, screenHeight;
        int left, top;
    };
    // The progress form is 391 x 115 outside; screens of 1024 x 768 unless said otherwise.
    const Case cases[] = {
        {"room enough", {312, 234, 400, 300}, 1024, 768, 312 + 200 + 50, 234 + 300 + 25},
        {"odd splash width halves downwards", {0, 0, 401, 100}, 1024, 768, 250, 125},
        {"too low: 45 above the bottom", {312, 134, 400, 500}, 1024, 768, 562, 768 - 115 - 45},
        {"too far right: 25 from the edge", {600, 100, 400, 100}, 1024, 768, 1024 - 391 - 25, 225},
        {"both", {100, 100, 1800, 900}, 1024, 768, 1024 - 391 - 25, 768 - 115 - 45},
        {"exactly at the limits stays", {0, 0, 2 * (1024 - 391 - 25 - 50), 768 - 115 - 45 - 25}, 1024, 768,
         1024 - 391 - 25, 768 - 115 - 45},
    };
    for (const Case& c : cases) {
        const launcher::FormPosition position =
            launcher::progressFormPosition(c.splash, 391, 115, c.screenWidth, c.screenHeight);
        EXPECT_EQ(position.left, c.left) << c.what;
        EXPECT_EQ(position.top, c.top) << c.what;
    }
}

TEST(ProgressFormPlacement, CentredOnTheScreen) {
    const launcher::FormPosition position = launcher::centredPosition({0, 0, 1024, 768}, 391, 115);
    EXPECT_EQ(position.left, 316);
    EXPECT_EQ(position.top, 326);
    const launcher::FormPosition second = launcher::centredPosition({1920, 0, 1280, 1024}, 400, 300);
    EXPECT_EQ(second.left, 1920 + 440);
    EXPECT_EQ(second.top, 362);
}

}  // namespace
