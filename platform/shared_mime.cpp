#include "platform/shared_mime.h"

#include <algorithm>
#include <functional>

#include "platform/child_process.h"
#include "platform/file_replace.h"
#include "platform/file_utils.h"
#include "platform/platform_error.h"
#include "platform/shell_folders.h"
#include "platform/utf16_text.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool isRestrictedName(std::string_view name) {
    constexpr std::string_view punctuation = "!#$&-^_.+";
    if (name.empty() || name.size() > 127 || !(isAsciiLetter(name[0]) || isAsciiDigit(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [&](char c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || punctuation.find(c) != std::string_view::npos;
    });
}

void appendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Text for XML content and attribute values.
std::string xmlText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        unsigned codePoint = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (const auto character = decodeUtf8(text, at)) {
            codePoint = character->codePoint;
            length = character->length;
        }
        at += length;
        switch (codePoint) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (codePoint >= 0x20 || codePoint == '\t' || codePoint == '\n') appendUtf8(out, codePoint);
        }
    }
    return out;
}

std::string nativeFolder(const std::string& windowsFolder) { return nativePathOrThrow(removeTrailingBackslash(windowsFolder)); }

std::string failure(const std::string& program, const ProgramResult& result) {
    std::string output = result.standardError.empty() ? result.standardOutput : result.standardError;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return program + " failed (exit code " + std::to_string(result.exit.exitCode) + ")" +
           (output.empty() ? std::string() : ": " + output);
}

}  // namespace

bool isMimeType(std::string_view type) {
    const auto slash = type.find('/');
    return slash != std::string_view::npos && isRestrictedName(type.substr(0, slash)) &&
           isRestrictedName(type.substr(slash + 1));
}

bool isProgId(std::string_view progId) {
    if (progId.empty() || progId.size() > 39 || !isAsciiLetter(progId[0])) return false;
    return std::all_of(progId.begin(), progId.end(),
                       [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '.'; });
}

bool isFileExtension(std::string_view extension) {
    constexpr std::string_view refused = "*?[]/\\ ";
    return !extension.empty() && std::none_of(extension.begin(), extension.end(), [&](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || refused.find(c) != std::string_view::npos;
    });
}

std::string mimePackageText(const std::vector<MimeTypeEntry>& types) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const MimeTypeEntry& type : types) {
        text += "  <mime-type type=\"" + xmlText(type.type) + "\">\n";
        if (!type.comment.empty()) text += "    <comment>" + xmlText(type.comment) + "</comment>\n";
        for (const std::string& extension : type.extensions)
            text += "    <glob pattern=\"*." + xmlText(extension) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

MimePlaces mimePlaces(bool perMachine) {
    if (perMachine)
        return {"C:\\usr\\local\\share\\mime\\", "C:\\usr\\local\\share\\applications\\", "C:\\etc\\xdg\\mimeapps.list"};
    const std::string data = specialFolder(folder::applicationData);
    return {data + "mime\\", data + "applications\\",
            userConfigFolder() + "mimeapps.list"};
}

std::string fileTypeFileName(std::string_view progId) {
    std::string name = "corvanta-";
    for (const char c : progId)
        name += isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '_' || c == '-' ? c : '_';
    return name;
}

std::optional<std::string> updateMimeDatabase(const std::string& mimeFolder) {
    if (!folderExists(addTrailingBackslash(mimeFolder) + "packages")) {
        // Nothing to build from: what is left is a generated database of nothing.
        if (folderExists(mimeFolder)) {
            deleteFolderContents(mimeFolder);
            removeFolder(mimeFolder);
        }
        return std::nullopt;
    }
    const auto program = findProgramOnPath("update-mime-database");
    if (!program) return "update-mime-database is not installed (package shared-mime-info)";
    try {
        const ProgramResult result = runProgram(*program, {nativeFolder(mimeFolder)});
        if (result.exit.exitCode != 0) return failure("update-mime-database", result);
    } catch (const PlatformError& error) {
        return error.what();
    }
    return std::nullopt;
}

namespace {

// The desktop ids of a default-application line's list ("a.desktop;b.desktop;").
std::vector<std::string> desktopIdsOf(std::string_view list) {
    std::vector<std::string> ids;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t next = std::min(list.find(';', at), list.size());
        if (next > at) ids.emplace_back(list.substr(at, next - at));
        at = next + 1;
    }
    return ids;
}

// A mimeapps.list text with each line of [Default Applications] given to `edit` (type, ids):
// nullopt keeps the line as it is, an empty list drops it, other ids replace its list.
std::string editDefaultLines(
    std::string_view text,
    const std::function<std::optional<std::vector<std::string>>(std::string_view, const std::vector<std::string>&)>& edit) {
    std::string result;
    bool inDefaults = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const std::string lineBreak = end < text.size() ? "\n" : "";
        start = end + 1;
        if (!line.empty() && line[0] == '[') inDefaults = line.rfind("[Default Applications]", 0) == 0;
        const auto equals = line.find('=');
        const auto edited = inDefaults && equals != std::string_view::npos
                                ? edit(line.substr(0, equals), desktopIdsOf(line.substr(equals + 1)))
                                : std::nullopt;
        if (!edited) {
            result += std::string(line) + lineBreak;
        } else if (!edited->empty()) {
            result += std::string(line.substr(0, equals + 1));
            for (const std::string& id : *edited) result += id + ";";
            result += lineBreak;
        }
    }
    return result;
}

std::vector<std::string> defaultApplications(std::string_view mimeAppsText, std::string_view type) {
    std::vector<std::string> found;
    editDefaultLines(mimeAppsText, [&](std::string_view lineType, const std::vector<std::string>& ids) {
        if (lineType == type) found = ids;
        return std::optional<std::vector<std::string>>();
    });
    return found;
}

}  // namespace

std::optional<std::string> setDefaultApplication(const MimePlaces& places, const std::string& desktopId,
                                                 const std::string& type) {
    const auto program = findProgramOnPath("xdg-mime");
    if (!program) return "xdg-mime is not installed (package xdg-utils)";
    try {
        const std::string earlierText = fileExists(places.mimeAppsList) ? readFile(places.mimeAppsList) : "";
        ChildProcessOptions options;
        // Generic mode: the list named here, whatever desktop the caller runs in.
        options.environment = {"XDG_CONFIG_HOME=" + nativeFolder(folderOf(places.mimeAppsList)),
                               "XDG_CURRENT_DESKTOP=X-Generic", "KDE_SESSION_VERSION=", "KDE_FULL_SESSION="};
        const ProgramResult result = runProgram(*program, {"default", desktopId, type}, options);
        if (result.exit.exitCode != 0) return failure("xdg-mime", result);
        // xdg-mime replaces the type's list; the earlier defaults stay behind ours, so that they are
        // the defaults again when ours is taken away.
        std::vector<std::string> earlier = defaultApplications(earlierText, type);
        std::erase(earlier, desktopId);
        if (!earlier.empty())
            replaceFileContent(places.mimeAppsList,
                               editDefaultLines(readFile(places.mimeAppsList),
                                                [&](std::string_view lineType, const std::vector<std::string>&)
                                                    -> std::optional<std::vector<std::string>> {
                                                    if (lineType != type) return std::nullopt;
                                                    std::vector<std::string> ids{desktopId};
                                                    ids.insert(ids.end(), earlier.begin(), earlier.end());
                                                    return ids;
                                                }));
    } catch (const PlatformError& error) {
        return error.what();
    }
    return std::nullopt;
}

std::string withoutDefaultApplication(std::string_view mimeAppsText, std::string_view desktopId) {
    return editDefaultLines(mimeAppsText, [&](std::string_view, const std::vector<std::string>& ids)
                                              -> std::optional<std::vector<std::string>> {
        if (std::find(ids.begin(), ids.end(), desktopId) == ids.end()) return std::nullopt;
        std::vector<std::string> kept = ids;
        std::erase(kept, std::string(desktopId));
        return kept;
    });
}

}  // namespace platform
