#include "tests/support/fake_web_server.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/sandbox.h"

namespace testsupport {
namespace {

std::optional<std::string> textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void setFlag(const std::string& path, bool on) {
    if (on) std::ofstream{path};
    else std::filesystem::remove(path);
}

}  // namespace

FakeWebServer::FakeWebServer(Sandbox& sandbox)
    : folder_(sandbox.folder() + "/fake-web-server"),
      program_(folder_ + "/fake-nginx"),
      configFile_(folder_ + "/nginx.conf"),
      siteFolder_(folder_ + "/conf.d") {
    std::filesystem::create_directories(siteFolder_);
    std::ofstream(configFile_) << "user " << workerAccount << ";\nevents {}\nhttp {\n    include conf.d/*.conf;\n}\n";
    std::ofstream(program_) << "#!/bin/sh\n"
                            << "folder='" << folder_ << "'\n"
                            << "echo \"$*\" >> \"$folder/calls.log\"\n"
                            << "case \"$1\" in\n"
                            << "  -t) if [ -e \"$folder/reject\" ] || cat \"$folder\"/conf.d/*.conf 2>/dev/null | grep -q REJECT; then\n"
                            << "        echo 'fake server: configuration rejected' >&2; exit 1; fi ;;\n"
                            << "  -s) if [ -e \"$folder/fail-reload\" ]; then echo 'fake server: not running' >&2; exit 1; fi ;;\n"
                            << "esac\nexit 0\n";
    ::chmod(program_.c_str(), 0755);
    sandbox.setEnv("CORVANTA_WEB_SERVER", program_);
    sandbox.setEnv("CORVANTA_WEB_SERVER_CONFIG", configFile_);
}

std::vector<std::string> FakeWebServer::calls() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ + "/calls.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::optional<std::string> FakeWebServer::siteFile(int site) const {
    return textOf(siteFolder_ + "/corvanta-site-" + std::to_string(site) + ".conf");
}

void FakeWebServer::rejectAll(bool reject) { setFlag(folder_ + "/reject", reject); }

void FakeWebServer::failReloads(bool fail) { setFlag(folder_ + "/fail-reload", fail); }

}  // namespace testsupport
