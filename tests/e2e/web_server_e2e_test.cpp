// A silent setup whose script creates and starts a web site on a real nginx: the site is served
// when the setup has ended, and the web server answers of the script agree with the server found.
#include <gtest/gtest.h>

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

TEST(WebServerE2E, ASilentSetupCreatesAndStartsASiteTheServerThenServes) {
    if (!NginxServer::program()) GTEST_SKIP() << "nginx is not installed";
    testsupport::Sandbox sandbox;
    sandbox.setEnv("CORVANTA_MACHINE_STORE_WRITABLE", "1");
    const NginxServer nginx(sandbox);
    sandbox.writeFile(sandbox.root() + "/www/index.html", "<p>installed site</p>\n");
    const std::string port = std::to_string(testsupport::freePort());

    e2e::Project project;
    project.script =
        command("Create IIS Site", {"E2E Site", "", "127.0.0.1", "", port, "", "120", "TRUE", "TRUE", "FALSE", "FALSE",
                                    "TRUE", "", "", "1"}) +
        command("Get IIS Site Index", {"E2E Site", "$INDEX$"}) +
        command("Create Virtual Folder", {"", "C:\\www", "FALSE", "TRUE", "FALSE", "FALSE", "TRUE", "FALSE", "0", "0",
                                          "TRUE", "index.html", "", "TRUE", "FALSE", "FALSE", "", "$INDEX$"}) +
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
    EXPECT_TRUE(NginxServer::waitFor([&] {
        const auto response = NginxServer::get(std::stoi(port), "/");
        return response && response->body.find("installed site") != std::string::npos;
    })) << nginx.errorLog();
}

}  // namespace
