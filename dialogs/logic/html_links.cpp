#include "dialogs/logic/html_links.h"

#include <algorithm>
#include <climits>

#include "platform/ascii_text.h"

namespace dialogs {
namespace {

constexpr std::size_t longestLinkText = 255;
constexpr std::size_t extensionLength = 4;  // "." and three letters
constexpr int longestDelaySeconds = INT_MAX / 1000;  // the caller's timer counts milliseconds

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// From the last "." of the file name on, dot included; empty when the name has none.
std::string_view fileExtension(std::string_view path) {
    const std::size_t dot = path.find_last_of(".\\/:");
    return dot == std::string_view::npos || path[dot] != '.' ? std::string_view() : path.substr(dot);
}

HotSpotAction fileHotSpot(std::string_view link, const std::function<std::string(const std::string&)>& expandRelative) {
    const std::string_view text = link.substr(0, longestLinkText);
    std::size_t split = text.find(' ');
    if (split == std::string_view::npos) split = text.find('?');
    const std::string_view fileName = text.substr(0, split);
    const std::string_view parameters = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);

    HotSpotAction action;
    action.file = expandRelative(std::string(fileName));
    const std::string extension = platform::asciiUpperCase(fileExtension(action.file).substr(0, extensionLength));
    if (extension == ".WAV") {
        action.kind = HotSpotAction::Kind::PlayWave;
    } else if (extension == ".EXE") {
        action.kind = HotSpotAction::Kind::RunProgram;
        action.parameters = std::string(parameters);
    } else {
        action = {};
    }
    return action;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char upper = platform::asciiUpper(c);
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
    return -1;
}

// Removes the first occurrence of pattern, letter case ignored; false when there is none.
bool removeFirstIgnoringCase(std::string& text, std::string_view pattern) {
    const std::string upperText = platform::asciiUpperCase(text);
    const std::size_t at = upperText.find(platform::asciiUpperCase(pattern));
    if (at == std::string::npos) return false;
    text.erase(at, pattern.size());
    return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// A cursor over the document; every read stops at its end, so truncated markup ends the scan.
class HtmlScanner {
public:
    explicit HtmlScanner(std::string_view html) : html_(html) {}

    bool atEnd() const { return at_ >= html_.size(); }

    // Moves to the next tag or comment; false at the end of the document.
    bool nextTag() {
        while (true) {
            const std::size_t open = html_.find('<', at_);
            if (open == std::string_view::npos) {
                at_ = html_.size();
                return false;
            }
            at_ = open + 1;
            if (html_.substr(open).starts_with("<!--")) {
                const std::size_t close = html_.find("-->", open + 4);
                at_ = close == std::string_view::npos ? html_.size() : close + 3;
                continue;
            }
            return true;
        }
    }

    // The name right after "<", lower-cased.
    std::string tagName() {
        const std::size_t start = at_;
        while (!atEnd() && !isSpace(html_[at_]) && html_[at_] != '>' && html_[at_] != '/') ++at_;
        return platform::asciiLowerCase(html_.substr(start, at_ - start));
    }

    // The next attribute of the current tag as (lower-cased name, value); false at the tag's end.
    bool nextAttribute(std::string& name, std::string& value) {
        while (!atEnd() && (isSpace(html_[at_]) || html_[at_] == '/')) ++at_;
        if (atEnd() || html_[at_] == '>') return false;
        const std::size_t nameStart = at_;
        while (!atEnd() && !isSpace(html_[at_]) && html_[at_] != '=' && html_[at_] != '>' && html_[at_] != '/') ++at_;
        name = platform::asciiLowerCase(html_.substr(nameStart, at_ - nameStart));
        if (at_ == nameStart) ++at_;  // a stray "=": step over it
        value.clear();
        skipSpaces();
        if (atEnd() || html_[at_] != '=') return true;
        ++at_;
        skipSpaces();
        if (atEnd()) return true;
        const char quote = html_[at_];
        if (quote == '"' || quote == '\'') {
            const std::size_t close = html_.find(quote, at_ + 1);
            const std::size_t end = close == std::string_view::npos ? html_.size() : close;
            value = html_.substr(at_ + 1, end - at_ - 1);
            at_ = close == std::string_view::npos ? end : end + 1;
        } else {
            const std::size_t start = at_;
            while (!atEnd() && !isSpace(html_[at_]) && html_[at_] != '>') ++at_;
            value = html_.substr(start, at_ - start);
        }
        return true;
    }

private:
    void skipSpaces() {
        while (!atEnd() && isSpace(html_[at_])) ++at_;
    }

    std::string_view html_;
    std::size_t at_ = 0;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The content of a refresh: "N", then optionally ";" or ",", "url=" and the URL (quotes allowed).
// nullopt without a delay or without a URL.
std::optional<MetaRefresh> parseRefreshContent(std::string_view content) {
    content = trimmed(content);
    MetaRefresh refresh;
    std::size_t at = 0;
    for (; at < content.size() && content[at] >= '0' && content[at] <= '9'; ++at)
        refresh.delaySeconds = std::min(longestDelaySeconds, refresh.delaySeconds * 10 + (content[at] - '0'));
    if (at == 0) return std::nullopt;
    while (at < content.size() && (content[at] == '.' || (content[at] >= '0' && content[at] <= '9'))) ++at;
    std::string_view rest = content.substr(at);
    rest = trimmed(rest);
    if (!rest.empty() && (rest.front() == ';' || rest.front() == ',')) rest = trimmed(rest.substr(1));
    if (rest.size() >= 3 && platform::equalsIgnoringCase(rest.substr(0, 3), "url")) {
        const std::string_view afterKey = trimmed(rest.substr(3));
        if (!afterKey.empty() && afterKey.front() == '=') rest = trimmed(afterKey.substr(1));
    }
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
        const std::size_t close = rest.find(rest.front(), 1);
        rest = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    }
    refresh.url = std::string(trimmed(rest));
    if (refresh.url.empty()) return std::nullopt;
    return refresh;
}

}  // namespace

HotSpotAction classifyHotSpot(std::string_view link, const std::function<std::string(const std::string&)>& expandRelative) {
    const std::size_t colon = link.find(':');
    const std::string upperLink = platform::asciiUpperCase(link);
    // A colon at the first or second character is a drive letter, not a scheme.
    if (colon == std::string_view::npos || colon < 2 || contains(upperLink, "FILE:")) return fileHotSpot(link, expandRelative);
    // Secure web links go to the desktop's browser like plain ones; the viewer cannot fetch them.
    const bool webOrMail = contains(upperLink, "MAILTO:") || contains(upperLink, "HTTP:") || contains(upperLink, "HTTPS:");
    if (webOrMail) {
        HotSpotAction action;
        action.kind = HotSpotAction::Kind::OpenWithSystem;
        action.file = std::string(link);
        return action;
    }
    return {};
}

std::string cleanMetaRefreshUrl(std::string_view url) {
    std::string cleaned(url);
    // Each pass decodes the first "%" only; a "%" that cannot be decoded ends the decoding.
    while (true) {
        const std::size_t percent = cleaned.find('%');
        if (percent == std::string::npos || percent == 0 || cleaned.size() - percent < 3) break;
        const int high = hexDigit(cleaned[percent + 1]);
        const int low = hexDigit(cleaned[percent + 2]);
        if (high < 0 || low < 0) break;
        cleaned.replace(percent, 3, 1, static_cast<char>(high * 16 + low));
    }
    if (!contains(cleaned, "/")) return cleaned;
    if (!removeFirstIgnoringCase(cleaned, "file:///")) removeFirstIgnoringCase(cleaned, "file://");
    for (char& c : cleaned) {
        if (c == '|') c = ':';
        else if (c == '/') c = '\\';
    }
    return cleaned;
}

std::optional<MetaRefresh> findMetaRefresh(std::string_view html) {
    HtmlScanner scanner(html);
    while (scanner.nextTag()) {
        if (scanner.tagName() != "meta") continue;
        bool isRefresh = false;
        std::optional<std::string> content;
        std::string name, value;
        while (scanner.nextAttribute(name, value)) {
            if (name == "http-equiv") isRefresh = platform::equalsIgnoringCase(trimmed(value), "refresh");
            else if (name == "content" && !content) content = value;
        }
        if (!isRefresh || !content) continue;
        if (auto refresh = parseRefreshContent(*content)) return refresh;
    }
    return std::nullopt;
}

}  // namespace dialogs
