#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/web_server/metabase_types.h"

namespace platform::web_server {
class WebServer;
}

// The web server's administration objects as the actions use them: values put on an object are
// checked at once and kept pending until the object's SetInfo commits them, so a refused value stops
// an action before anything of the object is written.
namespace script::web {

using platform::web_server::ObjectClass;
using platform::web_server::PropertyType;
using platform::web_server::PropertyValue;
using platform::web_server::SiteState;

class AdminObject {
public:
    // `created`: the object does not exist yet; its SetInfo creates it.
    AdminObject(std::shared_ptr<platform::web_server::WebServer> server, std::string path, bool created);
    const std::string& path() const { return path_; }
    // Checks the name, read-only properties and unsafe values (ChangeRefused / NotFound); pending.
    void put(std::string_view name, PropertyValue value);
    // A text converted to the property's type (fromAutomationText), then put.
    void putText(std::string_view name, std::string_view text);
    // The pending value, else the effective one.
    PropertyValue get(std::string_view name) const;
    // Commits: the object created when new (a new site stopped), the pending values written.
    void setInfo();
    // The folder becomes an application with this isolation (pending AppIsolated and AppRoot).
    void appCreate2(int isolation);

private:
    void keepPending(const std::string& name, PropertyValue value);

    std::shared_ptr<platform::web_server::WebServer> server_;
    std::string path_;
    ObjectClass class_;
    bool created_;
    std::vector<std::pair<std::string, PropertyValue>> pending_;
};

class WebService {
public:
    // Nothing when there is no web server.
    static std::optional<WebService> connect();
    explicit WebService(std::shared_ptr<platform::web_server::WebServer> server);

    // Sites are numbered from 1: site() has nothing below 1 and createSite refuses it (NotFound).
    std::optional<AdminObject> site(int number);
    AdminObject createSite(int number);  // pending until its setInfo
    void deleteSite(int number);         // NotFound when missing; committed at once
    // Folder paths lose leading and trailing "/"; one with an empty, "." or ".." part names no folder
    // (createFolder refuses it, as it refuses unsafe characters).
    std::optional<AdminObject> folder(int site, std::string_view folderPath);
    AdminObject createFolder(int site, std::string_view folderPath);
    void deleteFolder(int site, std::string_view folderPath);         // with the folders below it
    void enableServiceExtension(std::string_view name);  // pending on the service
    void enableExtensionFile(std::string_view name);
    void setInfo();  // commits the pending extensions
    std::optional<SiteState> status(int site);
    // Each committed at once. Pause needs a started site, continue a started or paused one.
    void start(int site);
    void stop(int site);
    void pause(int site);
    void resume(int site);
    std::vector<int> sites();  // ascending
    int firstFreeSiteNumber();

private:
    std::shared_ptr<platform::web_server::WebServer> server_;
    std::vector<std::pair<std::string, platform::web_server::ExtensionKind>> pendingExtensions_;
};

// The text of a value as the automation interface gives it: integers in decimal, booleans
// "True"/"False", strings as they are; a list has none.
std::optional<std::string> automationText(const PropertyValue& value);
// A text converted to a property's type: Integer a 32-bit decimal, Boolean "True"/"False" in any case
// or a decimal integer (0 false), String as it is, StringList one element; ChangeRefused otherwise.
PropertyValue fromAutomationText(PropertyType type, std::string_view text);

}  // namespace script::web
