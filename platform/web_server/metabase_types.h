#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform_error.h"

// The values and errors of the web server's administration objects.
namespace platform::web_server {

enum class PropertyType { String, Integer, Boolean, StringList, MimeList };
enum class ObjectClass { WebService, WebServer, WebVirtualDir };
// A site's state, numbered as the server state of the administration objects.
enum class SiteState : int { Started = 2, Stopped = 4, Paused = 6 };
enum class ExtensionKind { WebServiceExtension, ExtensionFile };

struct MimeEntry {
    std::string extension, type;
    bool operator==(const MimeEntry&) const = default;
};

using PropertyValue = std::variant<std::string, std::int32_t, bool, std::vector<std::string>, std::vector<MimeEntry>>;

// A failure of the metabase store.
class MetabaseError : public PlatformError {
public:
    using PlatformError::PlatformError;
};
// A change that is not made: an unsafe value, a store this process may not write, a server that
// rejected the configuration.
class ChangeRefused : public MetabaseError {
public:
    using MetabaseError::MetabaseError;
};
// No such object or property.
class NotFound : public MetabaseError {
public:
    using MetabaseError::MetabaseError;
};

// Object paths: "w3svc", "w3svc/3", "w3svc/3/Root", "w3svc/3/Root/a/b".
inline constexpr std::string_view servicePath = "w3svc";
std::string sitePath(int site);
std::string folderPath(int site, std::string_view folder);  // folder "" is Root
// A folder path as its object path holds it: without leading and trailing "/", each part a name.
// Nothing for an empty part, "." or "..": the server could never match a request to such a folder.
// Only slashes, like the empty text, name the root folder.
std::optional<std::string> normalisedFolderPath(std::string_view folder);
std::optional<int> siteNumberOf(std::string_view sitePath);  // "w3svc/3" -> 3; nothing for other paths

}  // namespace platform::web_server
