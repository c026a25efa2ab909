#include "tests/support/samba_config.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace testsupport {

std::string writeSambaConfig(const std::string& folder, int port) {
    namespace fs = std::filesystem;
    for (const char* sub : {"usershares", "private", "lock", "state", "cache", "pid", "ncalrpc", "log"})
        fs::create_directories(folder + "/" + sub);
    // Samba wants the user share folder root's, with the sticky bit when others may write.
    ::chmod((folder + "/usershares").c_str(), 01770);
    const std::string configFile = folder + "/smb.conf";
    std::ofstream(configFile) << "[global]\n"
                              << "usershare path = " << folder << "/usershares\n"
                              << "usershare max shares = 10\n"
                              << "private dir = " << folder << "/private\n"
                              << "lock directory = " << folder << "/lock\n"
                              << "state directory = " << folder << "/state\n"
                              << "cache directory = " << folder << "/cache\n"
                              << "pid directory = " << folder << "/pid\n"
                              << "ncalrpc dir = " << folder << "/ncalrpc\n"
                              << "log file = " << folder << "/log/log.%m\n"
                              << "interfaces = 127.0.0.1\nbind interfaces only = yes\n"
                              << "smb ports = " << port << "\n"
                              << "rpc start on demand helpers = no\n"
                              << "load printers = no\ndisable spoolss = yes\n";
    return configFile;
}

}  // namespace testsupport
