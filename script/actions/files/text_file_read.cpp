#include <algorithm>

#include "platform/ascii_text.h"
#include "script/actions/files/file_action_handlers.h"
#include "script/actions/files/file_content.h"

namespace script {
namespace {

constexpr char endOfFileCharacter = 26;

// Opens the file for reading from its start; nothing when it cannot be read. A code 26 ends it.
std::optional<OpenTextFile> openTextFile(const std::string& path) {
    auto content = readFileContent(path);
    if (!content) return std::nullopt;
    content->erase(std::min(content->find(endOfFileCharacter), content->size()));
    return OpenTextFile{path, std::move(*content), 0};
}

// The characters up to the next LF or the end; CRs are left out of the line (one before the LF
// belongs to the line break).
std::string nextLine(OpenTextFile& file) {
    const std::size_t lineFeed = std::min(file.content.find('\n', file.position), file.content.size());
    std::string line = file.content.substr(file.position, lineFeed - file.position);
    std::erase(line, '\r');
    file.position = std::min(lineFeed + 1, file.content.size());
    return line;
}

}  // namespace

// Reads the next line of a file kept open between commands; the end flag closes it, so the next
// command for the same file starts again at its first line.
void runReadFromTextFile(ActionContext& context) {
    const std::string path = context.path(1);
    const std::string lineName = context.resultVariable(2);
    const std::string endName = context.resultVariable(3);
    std::optional<OpenTextFile>& open = context.state().openTextFile;

    if (!open || platform::asciiLowerCase(open->path) != platform::asciiLowerCase(path)) {
        open = openTextFile(path);
        if (!open) {
            context.setResult(endName, booleanToText(true));
            return;
        }
    }
    if (open->position < open->content.size()) context.setResult(lineName, nextLine(*open));
    const bool atEnd = open->position >= open->content.size();
    if (atEnd) open.reset();
    context.setResult(endName, booleanToText(atEnd));
}

}  // namespace script
