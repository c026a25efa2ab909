// The values that reach a server file are refused when they could end a quoted string, a directive
// or a block there, or start a comment or a variable.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>

#include "platform/web_server/metabase_schema.h"

namespace platform::web_server {
namespace {

constexpr std::string_view forbiddenCharacters = ";{}\"'\\$#";

std::string shown(const std::string& character) {
    const unsigned char byte = static_cast<unsigned char>(character.front());
    if (byte == ' ') return "a blank";
    if (byte >= 0x20 && byte != 0x7F) return "'" + character + "'";
    char code[16];
    std::snprintf(code, sizeof code, "character 0x%02X", byte);
    return code;
}

[[noreturn]] void refuse(const PropertySpec& spec, std::string_view value, const std::string& why) {
    throw ChangeRefused("The web server property " + std::string(spec.name) + " cannot be set to \"" +
                        std::string(value) + "\": " + why);
}

void requireSafe(const PropertySpec& spec, std::string_view value, std::string_view checked) {
    if (auto character = unsafeCharacter(checked)) refuse(spec, value, "it contains " + shown(*character));
}

// A name the server sees as one word: a document name, a file extension, a MIME type.
void requireWord(const PropertySpec& spec, std::string_view value, std::string_view word) {
    requireSafe(spec, value, word);
    if (word.find(' ') != std::string_view::npos) refuse(spec, value, "it contains a blank");
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '*' ||
           c == '_' || c == '-';
}

bool isAddress(int family, std::string_view text) {
    unsigned char address[16];
    return inet_pton(family, std::string(text).c_str(), address) == 1;
}

// "ip:port:host": ip empty, "*", an IPv4 address or a bracketed IPv6 one; port digits or empty;
// host letters, digits, '.', '*', '_' and '-' or empty.
void requireBinding(const PropertySpec& spec, std::string_view binding) {
    std::string_view rest = binding;
    std::string_view ip;
    if (rest.starts_with('[')) {
        std::size_t close = rest.find(']');
        if (close == std::string_view::npos || !isAddress(AF_INET6, rest.substr(1, close - 1)))
            refuse(spec, binding, "the IP address is not valid");
        ip = rest.substr(0, close + 1);
        rest = rest.substr(close + 1);
    } else {
        ip = rest.substr(0, std::min(rest.find(':'), rest.size()));
        rest = rest.substr(ip.size());
        if (!ip.empty() && ip != "*" && !isAddress(AF_INET, ip)) refuse(spec, binding, "the IP address is not valid");
    }
    if (!rest.starts_with(':')) refuse(spec, binding, "a binding is written as IP address:port:host header");
    rest = rest.substr(1);
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) refuse(spec, binding, "a binding is written as IP address:port:host header");
    std::string_view port = rest.substr(0, colon);
    std::string_view host = rest.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        refuse(spec, binding, "the port is not a number");
    if (!std::all_of(host.begin(), host.end(), isHostCharacter))
        refuse(spec, binding, "the host header may hold only letters, digits, '.', '*', '_' and '-'");
}

void requireSafeValue(const PropertySpec& spec, const PropertyValue& value) {
    const std::string_view name = spec.name;
    if (auto bindings = std::get_if<std::vector<std::string>>(&value)) {
        for (const std::string& binding : *bindings)
            if (name == "ServerBindings" || name == "SecureBindings") requireBinding(spec, binding);
            else requireSafe(spec, binding, binding);
    } else if (auto entries = std::get_if<std::vector<MimeEntry>>(&value)) {
        for (const MimeEntry& entry : *entries) {
            const std::string shownEntry = entry.extension + "=" + entry.type;
            requireWord(spec, shownEntry, entry.extension);
            requireWord(spec, shownEntry, entry.type);
        }
    } else if (auto text = std::get_if<std::string>(&value)) {
        if (name == "Path" || name == "PasswordFile") {
            // A Windows path: its backslashes become the native separators.
            std::string native = *text;
            std::replace(native.begin(), native.end(), '\\', '/');
            requireSafe(spec, *text, native);
        } else if (name == "DefaultDoc") {
            // Document names separated by commas; blanks around a comma belong to no name.
            std::size_t start = 0;
            while (start <= text->size()) {
                std::size_t end = std::min(text->find(',', start), text->size());
                std::string_view document = std::string_view(*text).substr(start, end - start);
                document.remove_prefix(std::min(document.find_first_not_of(' '), document.size()));
                document.remove_suffix(document.size() - std::min(document.find_last_not_of(' ') + 1, document.size()));
                requireWord(spec, *text, document);
                start = end + 1;
            }
        } else {
            requireSafe(spec, *text, *text);
        }
    }
}

}  // namespace

std::optional<std::string> unsafeCharacter(std::string_view text) {
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || forbiddenCharacters.find(c) != std::string_view::npos)
            return std::string(1, c);
    }
    return std::nullopt;
}

void checkServerSafe(const PropertySpec& spec, const PropertyValue& value) {
    if (spec.reachesServerFile) requireSafeValue(spec, value);
}

}  // namespace platform::web_server
