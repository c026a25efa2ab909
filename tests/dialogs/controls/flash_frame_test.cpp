/*
 * Checks the Flash frame control: its published property defaults, and how playing a movie it
 * cannot show sizes the frame from the movie header and sets an error caption. movieHeader packs a
 * frame rectangle into a bit stream so a test can write a movie file into the sandbox. The second
 * test relies on the form's AutoSize = True and on its calls running in order, since each check
 * starts from the size the step before left.
 */
#include <gtest/gtest.h>

#include "dialogs/controls/flash_frame.h"
#include "platform/file_utils.h"
#include "tests/dialogs/controls/loaded_dialog.h"
#include "tests/support/sandbox.h"

namespace controls_test {
namespace {

// An uncompressed movie header whose frame is width x height twips: 15-bit fields.
std::string movieHeader(std::uint32_t widthTwips, std::uint32_t heightTwips) {
    std::string movie = "FWS";
    movie += static_cast<char>(6);
    movie += std::string("\x40\0\0\0", 4);
    const int bits = 15;
    std::vector<bool> stream;
    // Appends the low count bits of value, most significant first; put(15, 5) adds 0,1,1,1,1.
    auto put = [&](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) stream.push_back(((value >> i) & 1) != 0);
    };
    // The first five bits give the width of each of the four fields that follow (minimum x, width,
    // minimum y, height), so 5 + 4 * 15 = 65 bits in all.
    put(bits, 5);
    put(0, bits);
    put(widthTwips, bits);
    put(0, bits);
    put(heightTwips, bits);
    for (std::size_t i = 0; i < stream.size(); i += 8) {
        unsigned char byte = 0;
        // Packs eight bits per byte, first bit highest; positions past the end read as zero, so
        // the 65 bits become nine bytes whose last holds one real bit.
        for (std::size_t j = 0; j < 8; ++j) byte = static_cast<unsigned char>(byte << 1 | (i + j < stream.size() && stream[i + j]));
        movie += static_cast<char>(byte);
    }
    return movie + std::string(8, '\0');
}

const char* const flashForm = R"(object Page: TPoolTemplate
  object Flash1: TFlashFrame
    Left = 4
    Top = 4
    Width = 100
    Height = 50
    AutoSize = True
  end
end
)";

TEST(FlashFrame, PublishesItsPropertiesWithTheirDefaults) {
    LoadedDialog dialog("object Page: TPoolTemplate\n  object Flash1: TFlashFrame\n  end\nend\n");
    dialogs::FormControl& control = dialog.control("Flash1");
    EXPECT_EQ(control.property("AutoSize"), "False");
    EXPECT_EQ(control.property("AutoRegisterFlash"), "True");
    EXPECT_EQ(control.property("AutoScale"), "True");
    EXPECT_EQ(control.property("Loop"), "False");
    EXPECT_EQ(control.property("BevelOuter"), "bvNone");
    ASSERT_TRUE(control.setProperty("Loop", "True"));
    EXPECT_TRUE(static_cast<dialogs::FlashFrame*>(control.widget())->loop());
}

TEST(FlashFrame, AutoSizeTakesTheMovieFrameThenShowsThatItCannotPlay) {
    testsupport::Sandbox sandbox;
    platform::writeFile("C:\\movie.swf", movieHeader(6000, 2400));
    LoadedDialog dialog(flashForm);
    auto* frame = static_cast<dialogs::FlashFrame*>(dialog.control("Flash1").widget());
    frame->playMovie("C:\\movie.swf");
    EXPECT_EQ(frame->size(), QSize(300, 120));
    EXPECT_EQ(frame->caption(), "Unable to play Flash movie");
    EXPECT_EQ(dialog.control("Flash1").property("Caption"), "Unable to play Flash movie");
    EXPECT_EQ(dialog.control("Flash1").property("Width"), "300");
    frame->stopMovie();
    EXPECT_EQ(frame->caption(), "");

    // A movie that cannot be read leaves the size alone and shows the same caption.
    frame->resize(50, 40);
    frame->playMovie("C:\\missing.swf");
    EXPECT_EQ(frame->size(), QSize(50, 40));
    EXPECT_EQ(frame->caption(), "Unable to play Flash movie");
    frame->setAutoSize(false);
    frame->playMovie("C:\\movie.swf");
    EXPECT_EQ(frame->size(), QSize(50, 40));
}

}  // namespace
}  // namespace controls_test
