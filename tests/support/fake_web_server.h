#pragma once
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class Sandbox;

// A stand-in for the web server program, so that the metabase, the rendering and the commit logic
// run without nginx. A shell program in the sandbox answers nginx's command line: "-t" fails when
// a site file holds the word REJECT (or when rejectAll is set), "-s" fails when failReloads is
// set, and every call is recorded. Its main configuration file says "user <workerAccount>;". The
// constructor points CORVANTA_WEB_SERVER and CORVANTA_WEB_SERVER_CONFIG at them for the sandbox's
// lifetime.
class FakeWebServer {
public:
    static constexpr const char* workerAccount = "corvanta-web";

    explicit FakeWebServer(Sandbox& sandbox);

    const std::string& program() const { return program_; }
    const std::string& configFile() const { return configFile_; }
    const std::string& siteFolder() const { return siteFolder_; }

    // The calls so far, one line of arguments each ("-t -q -c <file> -e stderr").
    std::vector<std::string> calls() const;
    // The site file's text; nothing when there is none.
    std::optional<std::string> siteFile(int site) const;

    void rejectAll(bool reject);
    void failReloads(bool fail);

private:
    std::string folder_, program_, configFile_, siteFolder_;
};

}  // namespace testsupport
