#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace package {

// Walks a text line by line. Lines end with CR LF or a lone LF; the terminator is not part of the
// line, and a final line without a terminator still counts. Lines are views into the text.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    // The next line, or nothing at the end of the text.
    std::optional<std::string_view> next() {
        if (position_ >= text_.size()) return std::nullopt;
        const std::size_t lineFeed = text_.find('\n', position_);
        const std::size_t end = lineFeed == std::string_view::npos ? text_.size() : lineFeed;
        std::string_view line = text_.substr(position_, end - position_);
        if (lineFeed != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        position_ = lineFeed == std::string_view::npos ? text_.size() : lineFeed + 1;
        ++lineNumber_;
        return line;
    }

    // The 1-based number of the line that next() returned last.
    std::size_t lineNumber() const { return lineNumber_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
};

}  // namespace package
