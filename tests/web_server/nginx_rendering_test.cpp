#include "platform/web_server/nginx_rendering.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/sandbox.h"

namespace platform::web_server {
namespace {

FolderConfiguration folder(std::string url, std::string native) {
    FolderConfiguration configuration;
    configuration.urlPath = std::move(url);
    configuration.nativePath = std::move(native);
    configuration.defaultDocs = {"index.html"};
    return configuration;
}

SiteConfiguration site(std::vector<std::string> bindings) {
    SiteConfiguration configuration;
    configuration.number = 3;
    configuration.bindings = std::move(bindings);
    configuration.folders = {folder("/", "/srv/www")};
    return configuration;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(NginxRendering, BindingsBecomeListenLinesAndServerNames) {
    auto configuration = site({":8080:", "127.0.0.1:81:h.example", "[::1]:82:", "*:8080:", "10.0.0.9::noport"});
    configuration.secureBindings = {":443:"};
    const std::string text = renderSite(configuration, {});

    // Without host header the site is the address's default server, so that nginx refuses another.
    EXPECT_TRUE(contains(text, "    listen \"8080\" default_server;\n"));
    EXPECT_TRUE(contains(text, "    listen \"127.0.0.1:81\";\n"));
    EXPECT_TRUE(contains(text, "    listen \"[::1]:82\" default_server;\n"));
    EXPECT_EQ(text.find("listen \"8080\""), text.rfind("listen \"8080\"")) << "the same address twice";
    EXPECT_FALSE(contains(text, "10.0.0.9")) << "a binding without port is left out";
    EXPECT_TRUE(contains(text, "    server_name \"\" \"h.example\";\n"));
    EXPECT_TRUE(contains(text, "# secure binding 443 (not served"));
    EXPECT_FALSE(contains(text, "listen \"443\""));
    EXPECT_EQ(listenAddresses(text), (std::set<std::string>{"8080", "127.0.0.1:81", "[::1]:82"}));
}

// nginx takes limits of 1..65535 only; larger ones are no limit. The zone's key is a constant, as
// nginx does not count a request whose key is empty.
TEST(NginxRendering, MaxConnectionsWithinWhatNginxTakes) {
    const std::vector<std::pair<int, bool>> cases = {{-1, false}, {0, false},      {1, true},
                                                     {65535, true}, {65536, false}, {1000000, false}};
    for (const auto& [maxConnections, limited] : cases) {
        auto configuration = site({":80:"});
        configuration.maxConnections = maxConnections;
        const std::string text = renderSite(configuration, {});
        EXPECT_EQ(contains(text, "limit_conn_zone \"corvanta-site-3\" zone=corvanta_site_3:1m;\nserver {"), limited)
            << maxConnections << "\n" << text;
        EXPECT_EQ(contains(text, "    limit_conn corvanta_site_3 " + std::to_string(maxConnections) + ";\n"), limited)
            << maxConnections << "\n" << text;
        if (!limited) {
            EXPECT_FALSE(contains(text, "limit_conn")) << maxConnections;
        }
    }
}

TEST(NginxRendering, SiteSettings) {
    struct Case {
        int maxConnections;
        bool keepAlive;
        int timeout;
        bool log;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {-1, true, 120, true, {"keepalive_timeout 120;"}, {"access_log off"}},
        {0, true, 0, true, {}, {"keepalive_timeout"}},
        {5, false, 120, false, {"keepalive_timeout 0;", "    access_log off;"},
         {"keepalive_timeout 120"}},
    };
    for (const auto& c : cases) {
        auto configuration = site({":80:"});
        configuration.maxConnections = c.maxConnections;
        configuration.keepAlive = c.keepAlive;
        configuration.connectionTimeout = c.timeout;
        configuration.log = c.log;
        const std::string text = renderSite(configuration, {});
        for (const auto& part : c.present) EXPECT_TRUE(contains(text, part)) << c.maxConnections << ": " << part << "\n" << text;
        for (const auto& part : c.absent) EXPECT_FALSE(contains(text, part)) << c.maxConnections << ": " << part << "\n" << text;
    }
}

TEST(NginxRendering, FolderSettings) {
    struct Case {
        std::string name;
        void (*change)(FolderConfiguration&);
        std::string present, absent;
    };
    const std::vector<Case> cases = {
        {"plain", [](FolderConfiguration&) {}, "index \"index.html\";", "deny all"},
        {"browsing", [](FolderConfiguration& f) { f.browse = true; }, "autoindex on;", "deny all"},
        {"no read", [](FolderConfiguration& f) { f.read = false; }, "deny all;", "autoindex"},
        {"no log", [](FolderConfiguration& f) { f.log = false; }, "access_log off;", "deny all"},
        {"default documents off", [](FolderConfiguration& f) { f.enableDefaultDoc = false; },
         "index \".corvanta-no-default-document\";", "index \"index.html\""},
        {"no anonymous, no basic", [](FolderConfiguration& f) { f.anonymous = false; }, "deny all;", "auth_basic"},
        {"basic without password file", [](FolderConfiguration& f) { f.anonymous = false, f.basic = true; },
         "deny all;", "auth_basic"},
        {"basic with password file",
         [](FolderConfiguration& f) { f.anonymous = false, f.basic = true, f.passwordFile = "/srv/users"; },
         "auth_basic_user_file \"/srv/users\";", "deny all"},
    };
    for (const auto& c : cases) {
        auto configuration = site({":80:"});
        configuration.folders.push_back(folder("/docs/", "/srv/docs"));
        c.change(configuration.folders.back());
        const std::string text = renderSite(configuration, {});
        const std::string docs = text.substr(text.find("location \"/docs/\""));
        EXPECT_TRUE(contains(docs, c.present)) << c.name << "\n" << text;
        EXPECT_FALSE(contains(docs, c.absent)) << c.name << "\n" << text;
        EXPECT_TRUE(contains(text, "location = \"/docs\" {\n        return 301 \"/docs/\";")) << c.name;
        EXPECT_TRUE(contains(text, "alias \"/srv/docs/\";")) << c.name;
    }
}

// A site without root folder, and a folder whose Path maps nowhere, answer 404 rather than let a
// folder above show through.
TEST(NginxRendering, WhatMapsNowhereAnswersNotFound) {
    const std::string rootNotFound = "    location / {\n        return 404;\n    }\n";
    const std::string docsNotFound =
        "    location = \"/docs\" {\n        return 404;\n    }\n    location \"/docs/\" {\n        return 404;\n    }\n";
    const std::vector<std::pair<std::vector<FolderConfiguration>, std::vector<std::string>>> cases = {
        {{folder("/docs/", "/srv/docs")}, {rootNotFound, "alias \"/srv/docs/\";"}},
        {{folder("/", ""), folder("/docs/", "/srv/docs")}, {rootNotFound, "alias \"/srv/docs/\";"}},
        {{folder("/", "/srv/www"), folder("/docs/", "")}, {"root \"/srv/www\";", docsNotFound}},
    };
    for (const auto& [folders, parts] : cases) {
        auto configuration = site({":80:"});
        configuration.folders = folders;
        const std::string text = renderSite(configuration, {});
        for (const auto& part : parts) EXPECT_TRUE(contains(text, part)) << part << "\n" << text;
        EXPECT_EQ(text.find("location / "), text.rfind("location / ")) << text;
        EXPECT_FALSE(contains(text, "alias \"/\"")) << text;
    }
}

TEST(NginxRendering, ValuesAreQuotedSoTheyCannotEndADirective) {
    auto configuration = site({":80:a\";}server{"});
    configuration.folders = {folder("/", "/srv/a\"b\\c")};
    const std::string text = renderSite(configuration, {});
    EXPECT_TRUE(contains(text, "server_name \"a\\\";}server{\";")) << text;
    EXPECT_TRUE(contains(text, "root \"/srv/a\\\"b\\\\c\";")) << text;
}

TEST(NginxRendering, MimeMapMergesOverTheServerTypes) {
    const MimeTypes base = {{"text/plain", {"txt", "abc"}}, {"text/html", {"html"}}};
    auto configuration = site({":80:"});
    configuration.folders.front().mime = {{".ABC", "text/x-abc"}, {".xyz", ""}, {".*", "application/x-any"}};
    const std::string text = renderSite(configuration, base);
    EXPECT_TRUE(contains(text, "            \"text/plain\" \"txt\";\n")) << text;
    EXPECT_TRUE(contains(text, "            \"text/html\" \"html\";\n"));
    EXPECT_TRUE(contains(text, "            \"text/x-abc\" \"abc\";\n"));
    EXPECT_FALSE(contains(text, "xyz")) << "an entry without a type is not rendered";
    EXPECT_TRUE(contains(text, "default_type \"application/x-any\";"));

    configuration.folders.front().mime.clear();
    EXPECT_FALSE(contains(renderSite(configuration, base), "types")) << "a folder without its own map keeps the server's";
}

TEST(NginxRendering, ReadsTheServersMimeTypesFile) {
    testsupport::Sandbox sandbox;
    const std::string file = sandbox.writeFile(sandbox.folder() + "/mime.types",
                                               "# comment { }\ntypes {\n    text/html  html htm;\n"
                                               "    image/png png; # png\n    application/x-none;\n}\n");
    const MimeTypes expected = {{"text/html", {"html", "htm"}}, {"image/png", {"png"}}, {"application/x-none", {}}};
    EXPECT_EQ(readMimeTypes(file), expected);
    EXPECT_TRUE(readMimeTypes(sandbox.folder() + "/missing").empty());
}

}  // namespace
}  // namespace platform::web_server
