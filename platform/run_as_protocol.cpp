#include "platform/run_as_protocol.h"

#include <cstring>

namespace platform {
namespace {

constexpr std::string_view protocolVersion = "1";

// Hands every field of the request, in the order sent, to `field`.
template <typename Field>
void forEachField(const RunAsRequest& request, Field field) {
    auto list = [&](const std::vector<std::string>& texts) {
        field(std::to_string(texts.size()));
        for (const auto& text : texts) field(text);
    };
    field(protocolVersion);
    for (const auto* text : {&request.user, &request.password, &request.domain, &request.program}) field(*text);
    list(request.arguments);
    field(request.workingFolder);
    list(request.environment);
}

std::string lengthPrefix(std::size_t size) { return std::to_string(size) + ":"; }

// Reads fields straight into their strings: no temporary copy of the password is left behind.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : rest_(bytes) {}

    bool read(std::string& into) {
        auto colon = rest_.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 9) return false;
        std::size_t size = 0;
        for (char digit : rest_.substr(0, colon)) {
            if (digit < '0' || digit > '9') return false;
            size = size * 10 + static_cast<std::size_t>(digit - '0');
        }
        if (size > rest_.size() - colon - 1) return false;
        into.assign(rest_.substr(colon + 1, size));
        rest_.remove_prefix(colon + 1 + size);
        return true;
    }

    bool readList(std::vector<std::string>& texts) {
        std::string count;
        if (!read(count) || count.empty() || count.size() > 6 ||
            count.find_first_not_of("0123456789") != std::string::npos)
            return false;
        texts.resize(std::stoul(count));
        for (auto& text : texts)
            if (!read(text)) return false;
        return true;
    }

    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

}  // namespace

std::string encodeRunAsRequest(const RunAsRequest& request) {
    // Sized first, so that the buffer holding the password never grows (a grown buffer would leave
    // a copy behind in freed memory).
    std::size_t size = 0;
    forEachField(request, [&](std::string_view text) { size += lengthPrefix(text.size()).size() + text.size(); });
    std::string bytes;
    bytes.reserve(size);
    forEachField(request, [&](std::string_view text) { bytes.append(lengthPrefix(text.size())).append(text); });
    return bytes;
}

std::optional<RunAsRequest> decodeRunAsRequest(std::string_view bytes) {
    FieldReader reader(bytes);
    RunAsRequest request;
    std::string version;
    bool complete = reader.read(version) && version == protocolVersion && reader.read(request.user) &&
                    reader.read(request.password) && reader.read(request.domain) && reader.read(request.program) &&
                    reader.readList(request.arguments) && reader.read(request.workingFolder) &&
                    reader.readList(request.environment) && reader.atEnd();
    if (complete) return request;
    wipeText(request.password);
    return std::nullopt;
}

void wipeText(std::string& text) {
    ::explicit_bzero(text.data(), text.size());
    text.clear();
}

}  // namespace platform
