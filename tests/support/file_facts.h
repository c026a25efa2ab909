#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

// What a rewrite of a file must keep, and the conditions under which writes fail, for tests of
// the code that rewrites files.
namespace testsupport {

// Owner, group, permission bits and extended attributes (POSIX access lists among them) of the
// file a native path leads to.
struct FileFacts {
    uid_t owner = 0;
    gid_t group = 0;
    unsigned mode = 0;
    std::map<std::string, std::string> attributes;
    bool operator==(const FileFacts&) const = default;
};
FileFacts factsOf(const std::string& nativePath);
std::ostream& operator<<(std::ostream& out, const FileFacts& facts);

// Writes a file owned by another user (nobody) with mode 0640, an access list entry giving
// `extraUser` read and write, and a user attribute. Only root can hand a file to another user:
// for others the file has just the content and the answer is false.
bool makeForeignFile(const std::string& nativePath, const std::string& content, uid_t extraUser);

// The files a rewrite must treat with care, all holding `content`, in the native folder (created):
// foreign.<extension>, made by makeForeignFile with extra user 4242, and linked.<extension> with a
// second name other-name.<extension>. The facts of the foreign file; nothing when this process
// cannot hand a file to another user (the test should be skipped then).
std::optional<FileFacts> makeForeignAndLinkedFiles(const std::string& folder, const std::string& extension,
                                                   const std::string& content);

// Files this process and the programs it starts write fail past `bytes` with "File too large"
// (EFBIG, the signal ignored), as on a full disk; the old limit comes back when the scope ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long savedSoft_, savedHard_;
    void (*savedHandler_)(int);
};

}  // namespace testsupport
