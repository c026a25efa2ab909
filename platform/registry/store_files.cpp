#include "platform/registry/store_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/shell_folders.h"
#include "platform/system_info.h"
#include "platform/windows_path.h"

namespace platform::registry {

std::string machineStorePath() { return nativePathOrThrow("C:\\var\\lib\\corvanta\\registry.db"); }

std::string userStorePath() { return homeFolderNative() + "/.local/share/corvanta/registry.db"; }

namespace detail {
namespace {

[[noreturn]] void cannotCreate(std::string_view label, const std::string& storePath, const std::string& what,
                               int error) {
    throw RegistryError(ErrorKind::StoreFailure, std::string(label) + " " + storePath + ": cannot create " + what +
                                                     ": " + std::strerror(error));
}

// Sets the exact mode on something just created, whatever the process's umask.
void createFolder(std::string_view label, const std::string& storePath, const std::string& folder, mode_t mode) {
    if (::mkdir(folder.c_str(), mode) == 0) {
        if (::chmod(folder.c_str(), mode) != 0) cannotCreate(label, storePath, "folder " + folder, errno);
        return;
    }
    struct stat status {};
    if (errno == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return;
    cannotCreate(label, storePath, "folder " + folder, errno == EEXIST ? ENOTDIR : errno);
}

void createFoldersFor(std::string_view label, const std::string& storePath, mode_t mode) {
    for (std::size_t slash = storePath.find('/', 1); slash != std::string::npos;
         slash = storePath.find('/', slash + 1)) {
        std::string folder = storePath.substr(0, slash);
        struct stat status {};
        if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
        createFolder(label, storePath, folder, mode);
    }
}

}  // namespace

StoreKind storeOf(Hive hive) { return hive == Hive::CurrentUser ? StoreKind::User : StoreKind::Machine; }

std::string storePath(StoreKind kind) { return kind == StoreKind::Machine ? machineStorePath() : userStorePath(); }

bool mayWrite(StoreKind kind) {
    if (kind == StoreKind::User) return true;
    if (sandboxRoot()) {
        const char* setting = std::getenv("CORVANTA_MACHINE_STORE_WRITABLE");
        if (setting && std::strcmp(setting, "1") == 0) return true;
        if (setting && std::strcmp(setting, "0") == 0) return false;
    }
    return isAdministrator();
}

bool storeFileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

void prepareStoreFile(StoreKind kind, const std::string& path, std::string_view label) {
    const bool machine = kind == StoreKind::Machine;
    createFoldersFor(label, path, machine ? 0755 : 0700);
    const mode_t fileMode = machine ? 0644 : 0600;
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode);
    if (file < 0) {
        if (errno == EEXIST) return;
        cannotCreate(label, path, "the file", errno);
    }
    int modeResult = ::fchmod(file, fileMode);
    int error = errno;
    ::close(file);
    if (modeResult != 0) cannotCreate(label, path, "the file", error);
}

}  // namespace detail
}  // namespace platform::registry
