/*
 * Parses the project file's text into a ProjectFile in one pass. read hands each line to readLine,
 * which tracks the current section and passes each entry to the product, plug-in action or
 * component size reader. Product entries are only collected into settings_, each with the line it
 * came from. After the last line, finish takes them in a fixed order, checks them and fills
 * ProductSettings, pointing line_ at each setting's line so that an error names the line that
 * holds the bad value. A raw-database project accepts only the [Product] section and its Name key.
 */
#include "tools/kelpack/project_file.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

#include "package/text_lines.h"
#include "platform/ascii_text.h"
#include "script/executor/guid_text.h"
#include "tools/kelpack/pack_error.h"
#include "tools/kelpack/source_text.h"

namespace kelpack {
namespace {

// none is the state before the first section header; readLine refuses any entry while it holds.
enum class Section { none, product, pluginActions, componentSizes };

// Case-insensitive, so "[product]" and "[PLUG-IN ACTIONS]" both match; any other name gives
// nullopt, which readLine reports with the list of valid sections.
std::optional<Section> sectionNamed(std::string_view name) {
    if (platform::equalsIgnoringCase(name, "Product")) return Section::product;
    if (platform::equalsIgnoringCase(name, "Plug-in Actions")) return Section::pluginActions;
    if (platform::equalsIgnoringCase(name, "Component Sizes")) return Section::componentSizes;
    return std::nullopt;
}

// Digits only, and no more than the setup program reads: a signed 64-bit number.
bool isByteCount(std::string_view text) {
    std::int64_t value = 0;
    // from_chars accepts a leading "-", so the isdigit test on the first character refuses "-5".
    // The end test refuses trailing text such as "12kb". The errc test refuses
    // "9223372036854775808", which does not fit. The empty check comes first, so front() is never
    // read on empty text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) && error == std::errc() &&
           end == text.data() + text.size();
}

// Characters Windows does not allow in a file name, and control characters.
bool isValidProgramName(std::string_view name) {
    // A name that is empty, "." or "..", or that ends with "." or a space, is refused before the
    // characters are scanned.
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') return false;
    // Bytes at 128 and above pass this test, so UTF-8 letters are allowed in the name.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return false;
    return true;
}

// State builds up across readLine calls: the current section, the product settings and the lists.
// parseProjectFile therefore builds a new reader for every file.
class ProjectReader {
public:
    ProjectReader(const std::string& fileName, ProjectKind kind) : fileName_(fileName), kind_(kind) {}

    ProjectFile read(std::string_view text) {
        package::TextLines lines(withoutByteOrderMark(text));
        while (const auto line = lines.next()) {
            // Set before readLine so that any error raised while reading this line names it.
            line_ = lines.lineNumber();
            readLine(*line);
        }
        // Runs only after every line has been read, so [Product] keys may come in any order, and a
        // missing required key is found only at the end.
        finish();
        return project_;
    }

private:
    // A product value and the line it came from; the line is used both for duplicate reports and
    // for errors raised later in finish.
    struct Setting {
        std::string value;
        std::size_t line = 0;
    };

    PackError error(const std::string& message) const { return errorAt(fileName_, line_, message); }

    void readLine(std::string_view rawLine) {
        // Tested before trimming, so a stray carriage return anywhere in the line is caught.
        if (holdsLineBreak(rawLine)) throw error("a carriage return inside the line; lines end with LF or CR LF");
        const std::string_view line = trimBlanks(rawLine);
        // Comment marks count only after trimming: an indented "; note" is a comment, but a ";"
        // later in a line is part of the value.
        if (line.empty() || line.front() == ';' || line.front() == '#') return;
        if (line.front() == '[') {
            // The name between the brackets is trimmed, so "[ Product ]" is accepted and
            // "[Product" is not.
            if (line.back() != ']') throw error("a section name must end with \"]\"");
            const std::string_view name = trimBlanks(line.substr(1, line.size() - 2));
            const auto section = sectionNamed(name);
            if (!section)
                throw error("unknown section [" + std::string(name) +
                            "]; the sections are [Product], [Plug-in Actions] and [Component Sizes]");
            // A raw database refuses the other sections at their header, before any of their
            // entries are read.
            if (kind_ == ProjectKind::rawDatabase && *section != Section::product)
                throw error("[" + std::string(name) + "] is given by setup.db; only [Product] Name belongs here");
            section_ = *section;
            return;
        }
        switch (section_) {
            case Section::none: throw error("an entry before the first section; start with [Product]");
            case Section::product: readProductEntry(line); return;
            case Section::pluginActions: readPluginAction(line); return;
            case Section::componentSizes: readComponentSize(line); return;
        }
    }

    void readProductEntry(std::string_view line) {
        // The first "=" splits the line, so a value may hold more of them: "Comments = a=b" gives
        // key Comments and value "a=b".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) throw error("expected \"Key = value\"");
        const std::string key = std::string(trimBlanks(line.substr(0, equals)));
        const std::string value = std::string(trimBlanks(line.substr(equals + 1)));
        static const std::vector<std::string> keys = {"Name",       "Title",      "ProductCode", "RevisionCode",
                                                      "Publisher",  "Contact",    "HelpLink",    "UpdateLink",
                                                      "Comments",   "MediaMode"};
        std::string canonical;
        // Maps the key to its listed spelling, so "productcode" is stored as "ProductCode". finish
        // looks keys up by that spelling, and the duplicate test compares it.
        for (const auto& known : keys)
            if (platform::equalsIgnoringCase(key, known)) canonical = known;
        if (canonical.empty()) throw error("unknown key \"" + key + "\" in [Product]");
        if (kind_ == ProjectKind::rawDatabase && canonical != "Name")
            throw error(canonical + " is given by setup.db; only Name belongs here");
        // The test runs on the listed spelling, so "Name" and "NAME" in one file count as given
        // twice.
        if (settings_.count(canonical))
            throw error(canonical + " is given twice (first on line " + std::to_string(settings_[canonical].line) + ")");
        // An empty value is stored as well, so "Title =" still counts as given and is refused
        // later by finish.
        settings_[canonical] = {value, line_};
    }

    void readPluginAction(std::string_view name) {
        // The whole trimmed line is the action name; only "$" is refused, and the same name may be
        // listed more than once.
        if (name == "$") throw error("a plug-in action cannot be named \"$\"");
        project_.pluginActions.emplace_back(name);
    }

    void readComponentSize(std::string_view line) {
        // The last "=" splits the line, so a component name may contain "=": "A=B = 10" gives name
        // "A=B" and size "10".
        const auto equals = line.rfind('=');
        if (equals == std::string_view::npos) throw error("expected \"Component name = size in bytes\"");
        const std::string_view name = trimBlanks(line.substr(0, equals));
        const std::string_view size = trimBlanks(line.substr(equals + 1));
        if (name.empty() || name == "$") throw error("a component needs a name other than \"$\"");
        if (!isByteCount(size))
            throw error("the size of " + std::string(name) + " must be a number of bytes up to 9223372036854775807");
        // Name and size are pushed one after the other, keeping the flat name, size, name, size
        // order of componentSizes.
        project_.componentSizes.emplace_back(name);
        project_.componentSizes.emplace_back(size);
    }

    // A setting's value, or PackError at the end of the file when a required one is missing.
    std::string take(const std::string& key, bool required) {
        const auto found = settings_.find(key);
        // A missing optional key and a key with an empty value both give an empty string, so
        // finish cannot tell them apart.
        if (found == settings_.end()) {
            if (required) throw PackError(fileName_ + ": [Product] " + key + " is missing");
            return {};
        }
        // Moves line_ to the setting's line, so that the caller's next error() points at the value
        // being checked.
        line_ = found->second.line;
        return found->second.value;
    }

    std::string takeGuid(const std::string& key) {
        const std::string value = take(key, true);
        if (!script::isBracedGuid(value))
            throw error(key + " must be a GUID in braces, like {1F0C2B3A-4D5E-4F60-8172-93A4B5C6D7E8}");
        // Upper-cased after the check, so "{abc...}" and "{ABC...}" are stored the same way.
        return platform::asciiUpperCase(value);
    }

    void finish() {
        ProductSettings& product = project_.product;
        // Name is taken first because both kinds of project need it; a raw-database project stops
        // right after it.
        product.name = take("Name", true);
        if (!isValidProgramName(product.name))
            throw error("Name \"" + product.name + "\" cannot be a file name; it names the program <Name>.exe");
        if (kind_ == ProjectKind::rawDatabase) return;
        product.title = take("Title", true);
        if (product.title.empty()) throw error("Title must not be empty");
        product.productCode = takeGuid("ProductCode");
        product.revisionCode = takeGuid("RevisionCode");
        product.publisher = take("Publisher", false);
        product.contact = take("Contact", false);
        product.helpLink = take("HelpLink", false);
        product.updateLink = take("UpdateLink", false);
        product.comments = take("Comments", false);
        const std::string mediaMode = take("MediaMode", false);
        if (!mediaMode.empty()) {
            if (mediaMode != "1" && mediaMode != "2" && mediaMode != "3") throw error("MediaMode must be 1, 2 or 3");
            // MediaMode is exactly one digit from 1 to 3, so "2" gives '2' - '0' = 2. An empty
            // MediaMode leaves the default of 1.
            product.mediaMode = mediaMode[0] - '0';
        }
    }

    std::string fileName_;
    ProjectKind kind_;
    std::size_t line_ = 0;
    Section section_ = Section::none;
    // Keyed by the listed spelling of each key.
    std::map<std::string, Setting> settings_;
    ProjectFile project_;
};

}  // namespace

ProjectFile parseProjectFile(std::string_view text, const std::string& fileName, ProjectKind kind) {
    return ProjectReader(fileName, kind).read(text);
}

}  // namespace kelpack
