#include "tests/support/tinyproxy.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/child_process.h"
#include "tests/support/local_port.h"

namespace testsupport {

bool Tinyproxy::installed() { return platform::findProgramOnPath("tinyproxy").has_value(); }

Tinyproxy::Tinyproxy(const std::string& nativeFolder, const std::string& user, const std::string& password)
    : folder_(nativeFolder), port_(freePort()) {
    const std::string configuration = folder_ + "/tinyproxy.conf";
    std::ofstream(configuration) << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 60\nAllow 127.0.0.1\n"
                                 << "BasicAuth " << user << " " << password << "\nLogFile \"" << folder_
                                 << "/tinyproxy.log\"\nLogLevel Info\nMaxClients 10\n";
    process_ = std::make_unique<platform::ChildProcess>("tinyproxy", std::vector<std::string>{"-d", "-c", configuration});
    // It takes connections a moment after it starts; give up after five seconds.
    for (int attempt = 0; attempt < 500 && !accepts(port_); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!accepts(port_)) throw std::runtime_error("tinyproxy did not start on port " + std::to_string(port_) + ":\n" + log());
}

Tinyproxy::~Tinyproxy() { process_->kill(); }

std::string Tinyproxy::log() const {
    std::ifstream in(folder_ + "/tinyproxy.log");
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace testsupport
