#include <algorithm>
#include <string>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "script/actions/files/file_action_handlers.h"
#include "script/actions/files/file_content.h"

namespace script {
namespace {

// The lines of a text: each ends at CR, at LF or at CR LF; a last line needs no break.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
    }
    return lines;
}

}  // namespace

// Inserts the text as the first line or appends it as the last, rewriting the whole file with
// CR LF after every line. Read and write failures are not reported; a failed write leaves the old
// content.
void runWriteToTextFile(ActionContext& context) {
    const std::string path = context.path(1);
    const std::string text = context.substituted(2);
    const bool asFirstLine = context.substitutedFlag(3);

    std::optional<OpenTextFile>& open = context.state().openTextFile;
    if (open && platform::asciiLowerCase(open->path) == platform::asciiLowerCase(path)) open.reset();

    const std::optional<std::string> content = readFileContent(path);
    // A file that exists but cannot be read is not replaced by the one new line.
    if (!content && platform::fileExists(path)) return;
    std::vector<std::string> lines = content ? splitLines(*content) : std::vector<std::string>{};
    if (asFirstLine) lines.insert(lines.begin(), text);
    else lines.push_back(text);

    std::string written;
    for (const std::string& line : lines) written += line + "\r\n";
    platform::setNormalAttributes(path);
    try {
        platform::replaceFileContent(path, written);
    } catch (const platform::PlatformError&) {
        // A file that cannot be written (a missing folder, no permission) is left alone.
    }
}

}  // namespace script
