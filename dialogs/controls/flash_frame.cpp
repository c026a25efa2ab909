#include "dialogs/controls/flash_frame.h"

#include <algorithm>

#include "dialogs/flash_movie_header.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"

namespace dialogs {
namespace {

constexpr std::uint64_t headerBytes = 4096;  // enough of a compressed movie to inflate its frame size
constexpr int maximumExtent = 32767;

}  // namespace

FlashFrame::FlashFrame(QWidget* parent) : PanelFrame(parent) { setBevels(Bevel::None, Bevel::None, 1, 0, false); }

void FlashFrame::playMovie(const std::string& windowsPath) {
    if (autoSize_) {
        std::string start;
        try {
            start = platform::readFileRange(windowsPath, 0, headerBytes);
        } catch (const platform::PlatformError&) {
            // An unreadable movie leaves the size alone.
        }
        if (std::optional<MovieSize> size = readFlashMovieSize(start))
            resize(std::min(size->widthPixels, maximumExtent), std::min(size->heightPixels, maximumExtent));
    }
    setCaption(QStringLiteral("Unable to play Flash movie"));
}

void FlashFrame::stopMovie() { setCaption(QString()); }

}  // namespace dialogs
