// A silent setup whose script creates and starts a web site on a real nginx: the site is served
// when the setup has ended, and the web server answers of the script agree with the server found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/setup_package.h"
#include "tests/support/local_port.h"
#include "tests/support/nginx_server.h"
#include "tests/support/sandbox.h"

namespace {

using testsupport::NginxServer;

// A script command; "|" keeps an empty parameter.
std::string command(const std::string& action, const std::vector<std::string>& parameters) {
    std::string text = action + "\n";
    for (const std::string& parameter : parameters) text += "    |" + parameter + "\n";
    return text;
}

// "Create IIS Site" on 127.0.0.1:<port> (number "": the first free one).
std::string createSite(const std::string& description, const std::string& number, const std::string& port) {
    return command("Create IIS Site", {description, number, "127.0.0.1", "", port, "", "120", "TRUE", "TRUE", "FALSE",
                                       "FALSE", "TRUE", "", "", "1"});
}

// "Create Virtual Folder" of the site's root over C:\www.
std::string rootFolder(const std::string& site) {
    return command("Create Virtual Folder", {"", "C:\\www", "FALSE", "TRUE", "FALSE", "FALSE", "TRUE", "FALSE", "0", "0",
                                             "TRUE", "index.html", "", "TRUE", "FALSE", "FALSE", "", site});
}

bool serves(int port, const std::string& text) {
    return NginxServer::waitFor([&] {
        const auto response = NginxServer::get(port, "/");
        return response && response->body.find(text) != std::string::npos;
    });
}

TEST(WebServerE2E, ASilentSetupCreatesAndStartsASiteTheServerThenServes) {
    if (!NginxServer::program()) GTEST_SKIP() << "nginx is not installed";
    testsupport::Sandbox sandbox;
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    const NginxServer nginx(sandbox);
    sandbox.writeFile(sandbox.root() + "/www/index.html", "<p>installed site</p>\n");
    const std::string port = std::to_string(testsupport::freePort());

    e2e::Project project;
    project.script =
        createSite("E2E Site", "", port) + command("Get IIS Site Index", {"E2E Site", "$INDEX$"}) + rootFolder("$INDEX$") +
        command("Control IIS Site", {"$INDEX$", "0"}) +
        command("Get System Settings", {"VERSION6", "53"}) + command("Get System Settings", {"ANONYMOUS", "59"}) +
        command("Get Folder Location", {"WEBROOT", "27", "FALSE"}) +
        e2e::reportScript({"INDEX", "VERSION6", "ANONYMOUS", "WEBROOT"});
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const auto report = package.report();
    EXPECT_EQ(report.at("INDEX"), "1");
    EXPECT_EQ(report.at("VERSION6"), "TRUE");
    EXPECT_FALSE(report.at("ANONYMOUS").empty());
    EXPECT_EQ(report.at("WEBROOT"), "C:\\var\\www\\html\\");
    EXPECT_TRUE(serves(std::stoi(port), "installed site")) << nginx.errorLog();
}

// A port another program holds passes nginx's configuration test, but the reload would fail, and
// every later one with it: the start is refused, and the next site of the setup is served.
TEST(WebServerE2E, ASiteOnAPortAnotherProgramHoldsIsNotStartedAndLaterChangesReachTheServer) {
    if (!NginxServer::program()) GTEST_SKIP() << "nginx is not installed";
    testsupport::Sandbox sandbox;
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    const NginxServer nginx(sandbox);
    sandbox.writeFile(sandbox.root() + "/www/index.html", "<p>installed site</p>\n");
    const int heldPort = testsupport::freePort();
    const testsupport::PortHolder otherProgram(heldPort);
    const int freePort = testsupport::freePort();

    e2e::Project project;
    project.script = createSite("Held", "1", std::to_string(heldPort)) + rootFolder("1") +
                     command("Control IIS Site", {"1", "0"}) +
                     command("Get IIS Property", {"TRUE", "", "1", "", "Status", "$HELD$"}) +
                     createSite("Free", "2", std::to_string(freePort)) + rootFolder("2") +
                     command("Control IIS Site", {"2", "0"}) + e2e::reportScript({"HELD"});
    const e2e::Package package(sandbox, project);

    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report().at("HELD"), "4");
    EXPECT_FALSE(std::filesystem::exists(nginx.siteFolder() + "/corvanta-site-1.conf"));
    EXPECT_TRUE(serves(freePort, "installed site")) << nginx.errorLog();
}

}  // namespace
