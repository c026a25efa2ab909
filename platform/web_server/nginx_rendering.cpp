#include "platform/web_server/nginx_rendering.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/ascii_text.h"
#include "platform/split_text.h"
#include "platform/web_server/metabase_schema.h"
#include "platform/windows_path.h"

namespace platform::web_server {
namespace {

struct Binding {
    std::string ip, port, host;
};

// "ip:port:host", the ip "[v6]" in brackets; nothing without a port of digits.
std::optional<Binding> parseBinding(std::string_view text) {
    Binding binding;
    std::size_t position = 0;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        binding.ip = std::string(text.substr(0, close + 1));
        position = close + 1;
        if (position >= text.size() || text[position] != ':') return std::nullopt;
    } else {
        position = text.find(':');
        if (position == std::string_view::npos) return std::nullopt;
        binding.ip = std::string(text.substr(0, position));
    }
    const auto portEnd = text.find(':', position + 1);
    binding.port = std::string(text.substr(position + 1, portEnd == std::string_view::npos ? std::string_view::npos
                                                                                           : portEnd - position - 1));
    if (portEnd != std::string_view::npos) binding.host = std::string(text.substr(portEnd + 1));
    const bool digits = !binding.port.empty() &&
                        std::all_of(binding.port.begin(), binding.port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return std::nullopt;
    return binding;
}

// A double-quoted nginx parameter.
std::string quoted(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') result += '\\';
        result += c;
    }
    return result + "\"";
}

std::string listenAddress(const Binding& binding) {
    if (binding.ip.empty() || binding.ip == "*") return binding.port;
    return binding.ip + ":" + binding.port;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A name that reaches the file without a property of its own (a folder name, a native path) is
// checked like the property values (ChangeRefused).
void requireSafe(std::string_view what, const std::string& text) {
    if (const auto character = unsafeCharacter(text))
        throw ChangeRefused("The web server cannot serve " + std::string(what) + " \"" + text + "\": it contains " +
                            (character->front() >= 0x20 && character->front() != 0x7F ? "'" + *character + "'"
                                                                                       : std::string("a control character")));
}

std::string nativeOrEmpty(const std::string& windowsPath) {
    if (windowsPath.empty()) return {};
    std::string native = toNativePath(windowsPath).value_or("");
    requireSafe("the folder", native);
    return native;
}

// The effective value; one that reaches the file is checked again here, so that a value that
// came into the store some other way than through the administration objects cannot add a
// directive (ChangeRefused).
template <class T>
T valueOf(const MetabaseStore::View& view, const std::string& path, std::string_view name) {
    PropertyValue value = effectiveValue(view, path, name);
    if (const PropertySpec* spec = findProperty(name); spec != nullptr && spec->reachesServerFile)
        checkServerSafe(*spec, value);
    return std::get<T>(std::move(value));
}

FolderConfiguration folderConfiguration(const MetabaseStore::View& view, int site, const std::string& folder) {
    const std::string path = folderPath(site, folder);
    requireSafe("the virtual folder", folder);
    FolderConfiguration configuration;
    configuration.urlPath = folder.empty() ? "/" : "/" + folder + "/";
    configuration.nativePath = nativeOrEmpty(valueOf<std::string>(view, path, "Path"));
    while (configuration.nativePath.size() > 1 && configuration.nativePath.back() == '/') configuration.nativePath.pop_back();
    configuration.read = valueOf<bool>(view, path, "AccessRead");
    configuration.browse = valueOf<bool>(view, path, "EnableDirBrowsing");
    configuration.log = !valueOf<bool>(view, path, "DontLog");
    configuration.enableDefaultDoc = valueOf<bool>(view, path, "EnableDefaultDoc");
    for (const auto& document : splitNonEmpty(valueOf<std::string>(view, path, "DefaultDoc"), ','))
        if (auto name = trimmed(document); !name.empty()) configuration.defaultDocs.push_back(std::move(name));
    configuration.anonymous = valueOf<bool>(view, path, "AuthAnonymous");
    configuration.basic = valueOf<bool>(view, path, "AuthBasic");
    configuration.passwordFile = nativeOrEmpty(valueOf<std::string>(view, path, "PasswordFile"));
    configuration.mime = valueOf<std::vector<MimeEntry>>(view, path, "MimeMap");
    return configuration;
}

// The MIME map of a folder: its entries over the base map, each extension under one type only.
std::string renderTypes(const std::vector<MimeEntry>& entries, const MimeTypes& base) {
    std::string defaultType;
    std::vector<std::pair<std::string, std::string>> own;  // extension (lower case, no dot), type
    for (const auto& entry : entries) {
        if (entry.type.empty()) continue;
        std::string extension = asciiLowerCase(entry.extension);
        if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
        if (extension == "*") {
            defaultType = entry.type;
        } else if (!extension.empty()) {
            std::erase_if(own, [&](const auto& earlier) { return earlier.first == extension; });
            own.emplace_back(extension, entry.type);
        }
    }
    std::set<std::string> ownExtensions;
    for (const auto& [extension, type] : own) ownExtensions.insert(extension);

    std::string text = "        types {\n";
    for (const auto& [type, extensions] : base) {
        std::string line;
        for (const auto& extension : extensions)
            if (!ownExtensions.count(asciiLowerCase(extension))) line += " " + quoted(extension);
        if (!line.empty()) text += "            " + quoted(type) + line + ";\n";
    }
    for (const auto& [extension, type] : own) text += "            " + quoted(type) + " " + quoted(extension) + ";\n";
    text += "        }\n";
    if (!defaultType.empty()) text += "        default_type " + quoted(defaultType) + ";\n";
    return text;
}

std::string renderFolderSettings(const FolderConfiguration& folder, const MimeTypes& base) {
    std::string text;
    if (folder.browse) text += "        autoindex on;\n";
    if (!folder.log) text += "        access_log off;\n";
    if (!folder.read) text += "        deny all;\n";
    if (folder.enableDefaultDoc && !folder.defaultDocs.empty()) {
        text += "        index";
        for (const auto& document : folder.defaultDocs) text += " " + quoted(document);
        text += ";\n";
    } else {
        // nginx has no "no index": a name no folder holds turns default documents off.
        text += "        index \".corvanta-no-default-document\";\n";
    }
    if (!folder.anonymous) {
        // Basic authentication needs the author's password file; without one the folder is refused.
        if (folder.basic && !folder.passwordFile.empty())
            text += "        auth_basic \"Restricted\";\n        auth_basic_user_file " + quoted(folder.passwordFile) + ";\n";
        else
            text += "        deny all;\n";
    }
    if (!folder.mime.empty()) text += renderTypes(folder.mime, base);
    return text;
}

}  // namespace

std::optional<SiteConfiguration> siteConfiguration(const MetabaseStore::View& view, int site) {
    if (site < 1 || view.state(site) != SiteState::Started) return std::nullopt;
    const std::string path = sitePath(site);
    SiteConfiguration configuration;
    configuration.number = site;
    configuration.bindings = valueOf<std::vector<std::string>>(view, path, "ServerBindings");
    configuration.secureBindings = valueOf<std::vector<std::string>>(view, path, "SecureBindings");
    if (std::none_of(configuration.bindings.begin(), configuration.bindings.end(),
                     [](const std::string& binding) { return parseBinding(binding).has_value(); }))
        return std::nullopt;
    configuration.connectionTimeout = valueOf<std::int32_t>(view, path, "ConnectionTimeout");
    configuration.keepAlive = valueOf<bool>(view, path, "AllowKeepAlive");
    configuration.log = valueOf<std::int32_t>(view, path, "LogType") != 0 && !valueOf<bool>(view, path, "DontLog");
    configuration.maxConnections = valueOf<std::int32_t>(view, path, "MaxConnections");
    for (const auto& folder : view.folders(site)) configuration.folders.push_back(folderConfiguration(view, site, folder));
    return configuration;
}

MimeTypes readMimeTypes(const std::string& nativeFile) {
    std::ifstream in(nativeFile);
    std::string text, line;
    while (std::getline(in, line)) text += line.substr(0, line.find('#')) + "\n";
    const auto open = text.find('{');
    const auto close = text.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    MimeTypes types;
    for (const auto& statement : splitNonEmpty(std::string_view(text).substr(open + 1, close - open - 1), ';')) {
        std::istringstream words(statement);
        std::string type, extension;
        if (!(words >> type)) continue;
        std::vector<std::string> extensions;
        while (words >> extension) extensions.push_back(extension);
        types.emplace_back(type, std::move(extensions));
    }
    return types;
}

std::map<std::pair<std::string, std::string>, std::string> servedBindings(const SiteConfiguration& site) {
    std::map<std::pair<std::string, std::string>, std::string> served;
    for (const auto& bindingText : site.bindings)
        if (const auto binding = parseBinding(bindingText))
            served.emplace(std::pair(listenAddress(*binding), asciiLowerCase(binding->host)), bindingText);
    return served;
}

std::set<std::string> listenAddresses(const std::string& siteFile) {
    constexpr std::string_view listenLine = "\n    listen \"";
    std::set<std::string> addresses;
    for (auto start = siteFile.find(listenLine); start != std::string::npos; start = siteFile.find(listenLine, start)) {
        start += listenLine.size();
        addresses.insert(siteFile.substr(start, siteFile.find('"', start) - start));
    }
    return addresses;
}

std::string renderSite(const SiteConfiguration& site, const MimeTypes& base) {
    const std::string number = std::to_string(site.number);
    const std::string zone = "corvanta_site_" + number;
    // nginx takes 1..65535; a larger limit is no limit. The key is one constant for the whole site
    // (nginx does not count requests whose key is empty, as $server_name is for a site without host).
    const bool limited = site.maxConnections >= 1 && site.maxConnections <= 65535;
    std::string text = "# written by the Corvanta web server adapter: site " + number + " (do not edit)\n";
    if (limited) text += "limit_conn_zone " + quoted("corvanta-site-" + number) + " zone=" + zone + ":1m;\n";
    text += "server {\n";

    // A binding without host header answers every name no other site claims: nginx's default server
    // for that address (no other started site has the same binding).
    std::set<std::string> defaults;
    for (const auto& [served, bindingText] : servedBindings(site))
        if (served.second.empty()) defaults.insert(served.first);
    std::set<std::string> listens;
    std::vector<std::string> hosts;
    for (const auto& bindingText : site.bindings) {
        const auto binding = parseBinding(bindingText);
        if (!binding) continue;
        const std::string address = listenAddress(*binding);
        if (listens.insert(address).second)
            text += "    listen " + quoted(address) + (defaults.count(address) ? " default_server" : "") + ";\n";
        if (std::find(hosts.begin(), hosts.end(), binding->host) == hosts.end()) hosts.push_back(binding->host);
    }
    for (const auto& bindingText : site.secureBindings)
        if (const auto binding = parseBinding(bindingText))
            text += "    # secure binding " + listenAddress(*binding) + " (not served: no certificate)\n";
    text += "    server_name";
    for (const auto& host : hosts) text += " " + quoted(host);
    text += ";\n";

    if (!site.keepAlive) text += "    keepalive_timeout 0;\n";
    else if (site.connectionTimeout > 0) text += "    keepalive_timeout " + std::to_string(site.connectionTimeout) + ";\n";
    if (!site.log) text += "    access_log off;\n";
    if (limited) text += "    limit_conn " + zone + " " + std::to_string(site.maxConnections) + ";\n";

    const bool hasRoot = !site.folders.empty() && site.folders.front().urlPath == "/";
    if (!hasRoot) text += "    location / {\n        return 404;\n    }\n";
    for (const auto& folder : site.folders) {
        const bool root = folder.urlPath == "/";
        const std::string location = root ? "/" : quoted(folder.urlPath);
        const std::string bare = folder.urlPath.substr(0, folder.urlPath.size() - 1);
        // A folder that maps nowhere keeps its name: nothing of the folder above shows through.
        if (folder.nativePath.empty()) {
            if (!root) text += "    location = " + quoted(bare) + " {\n        return 404;\n    }\n";
            text += "    location " + location + " {\n        return 404;\n    }\n";
            continue;
        }
        if (root) {
            text += "    location / {\n        root " + quoted(folder.nativePath) + ";\n";
        } else {
            text += "    location = " + quoted(bare) + " {\n        return 301 " + quoted(folder.urlPath) + ";\n    }\n";
            text += "    location " + location + " {\n        alias " + quoted(folder.nativePath + "/") + ";\n";
        }
        text += renderFolderSettings(folder, base) + "    }\n";
    }
    return text + "}\n";
}

std::string siteFileName(int site) { return "corvanta-site-" + std::to_string(site) + ".conf"; }

}  // namespace platform::web_server
