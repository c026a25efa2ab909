#include "tests/support/file_facts.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

constexpr uid_t nobody = 65534;

std::string attributeValue(const std::string& path, const std::string& name) {
    std::string value(static_cast<std::size_t>(::getxattr(path.c_str(), name.c_str(), nullptr, 0)), '\0');
    value.resize(static_cast<std::size_t>(::getxattr(path.c_str(), name.c_str(), value.data(), value.size())));
    return value;
}

// The system's form of an access list (version 2, then tag, permissions and id per entry, in
// tag order): owner rw, one user rw, owning group r, mask rw, others nothing.
std::string accessListGranting(uid_t user) {
    std::string bytes;
    const auto append = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        append(tag, 2);
        append(permissions, 2);
        append(id, 4);
    };
    constexpr std::uint32_t noId = 0xFFFFFFFF;
    append(2, 4);
    entry(0x01, 6, noId);
    entry(0x02, 6, user);
    entry(0x04, 4, noId);
    entry(0x10, 6, noId);
    entry(0x20, 0, noId);
    return bytes;
}

}  // namespace

FileFacts factsOf(const std::string& nativePath) {
    struct stat info {};
    if (::stat(nativePath.c_str(), &info) != 0) throw std::runtime_error("no file " + nativePath);
    FileFacts facts{info.st_uid, info.st_gid, info.st_mode & 07777, {}};
    std::string names(static_cast<std::size_t>(::listxattr(nativePath.c_str(), nullptr, 0)), '\0');
    names.resize(static_cast<std::size_t>(::listxattr(nativePath.c_str(), names.data(), names.size())));
    for (std::size_t start = 0; start < names.size();) {
        const std::string name = names.c_str() + start;
        facts.attributes[name] = attributeValue(nativePath, name);
        start += name.size() + 1;
    }
    return facts;
}

std::ostream& operator<<(std::ostream& out, const FileFacts& facts) {
    out << facts.owner << ":" << facts.group << " mode " << std::oct << facts.mode << std::dec << ", attributes";
    for (const auto& [name, value] : facts.attributes) out << " " << name << " (" << value.size() << " bytes)";
    return out;
}

bool makeForeignFile(const std::string& nativePath, const std::string& content, uid_t extraUser) {
    std::ofstream(nativePath, std::ios::binary) << content;
    if (::geteuid() != 0) return false;
    const std::string accessList = accessListGranting(extraUser);
    if (::chown(nativePath.c_str(), nobody, nobody) != 0 || ::chmod(nativePath.c_str(), 0640) != 0 ||
        ::setxattr(nativePath.c_str(), "user.origin", "test", 4, 0) != 0 ||
        ::setxattr(nativePath.c_str(), "system.posix_acl_access", accessList.data(), accessList.size(), 0) != 0)
        throw std::runtime_error("cannot prepare " + nativePath);
    return true;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    savedSoft_ = limit.rlim_cur;
    savedHard_ = limit.rlim_max;
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    const struct rlimit limit {savedSoft_, savedHard_};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler_);
}

std::optional<FileFacts> makeForeignAndLinkedFiles(const std::string& folder, const std::string& extension,
                                                   const std::string& content) {
    std::filesystem::create_directories(folder);
    if (!makeForeignFile(folder + "/foreign." + extension, content, 4242)) return std::nullopt;
    const std::string linked = folder + "/linked." + extension;
    std::ofstream out(linked, std::ios::binary);
    out << content;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + linked);
    std::filesystem::create_hard_link(linked, folder + "/other-name." + extension);
    return factsOf(folder + "/foreign." + extension);
}

}  // namespace testsupport
