#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/web_server/metabase_store.h"
#include "platform/web_server/metabase_types.h"
#include "script/actions/builtin_actions.h"
#include "tests/support/action_runner.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/sandbox.h"

namespace webtest {

using platform::web_server::MimeEntry;
using platform::web_server::PropertyValue;
using platform::web_server::SiteState;
using Strings = std::vector<std::string>;

// The parameters of "Create IIS Site", the usual ones filled in.
struct SiteParameters {
    std::string description = "Shop", number = "", address = "", host = "", port = "8080", sslPort = "443";
    std::string timeout = "120", keepAlive = "TRUE", log = "TRUE", asp = "FALSE", executables = "FALSE";
    std::string unlimited = "TRUE", reserved = "", maxConnections = "", size = "1";
    Strings lines() const {
        return {description, number, address, host, port, sslPort, timeout, keepAlive,
                log, asp, executables, unlimited, reserved, maxConnections, size};
    }
};

// The parameters of "Create Virtual Folder", the usual ones filled in.
struct FolderParameters {
    std::string folder = "", path = "C:\\www", source = "FALSE", read = "TRUE", write = "FALSE", browse = "FALSE";
    std::string log = "TRUE", indexed = "FALSE", application = "0", execute = "0", defaultDoc = "TRUE";
    std::string documents = "index.html", footer = "", anonymous = "TRUE", ntlm = "FALSE", basic = "FALSE";
    std::string mime = "", site = "1";
    Strings lines() const {
        return {folder, path, source, read, write, browse, log, indexed, application, execute,
                defaultDoc, documents, footer, anonymous, ntlm, basic, mime, site};
    }
};

// The web server actions in a sandbox whose machine store (and with it the metabase) may be written;
// the test names the web server.
class WebActionRunner : public ::testing::Test, public testsupport::ActionRunner {
protected:
    WebActionRunner() : ActionRunner(script::registerWebServerActions) {
        sandbox_.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    }

    void createSite(const SiteParameters& site) { run("Create IIS Site", site.lines()); }
    void createFolder(const FolderParameters& folder) { run("Create Virtual Folder", folder.lines()); }
    void control(int site, const std::string& code) { run("Control IIS Site", {std::to_string(site), code}); }

    // What the metabase holds now.
    std::vector<int> sites() const;
    std::optional<SiteState> state(int site) const;
    std::optional<PropertyValue> own(const std::string& path, const std::string& name) const;
    bool exists(const std::string& path) const;
    Strings folders(int site) const;  // "" for Root, "a", "a/b"
    std::vector<std::pair<std::string, bool>> extensions() const;
    // "Get IIS Property" of a site (folder empty) or folder, into variable RESULT.
    std::string property(int site, const std::optional<std::string>& folder, const std::string& name);

    testsupport::Sandbox sandbox_;

private:
    void read(const std::function<void(const platform::web_server::MetabaseStore::View&)>& reader) const;
};

// The actions against the stand-in server program.
class WebActions : public WebActionRunner {
protected:
    testsupport::FakeWebServer server_{sandbox_};
};

}  // namespace webtest
