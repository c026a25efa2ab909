#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "script/executor/action_context.h"

// Change keys: the installer package and this program name each deferred change by the same key,
// computed from the command's parameter texts by the same rule.
namespace script {

// The longest key text before its number.
constexpr std::size_t maximumKeyTextLength = 30;

// The key text of a deferred change before its number, from its prefix followed by its key
// parameters as stored: ASCII letters upper-cased, every "TRUE" made "T" and then every "FALSE"
// "F", everything but ASCII letters and digits removed, then cut to 30 characters by deleting
// every other character from the third on, over and over, until 30 remain.
std::string condensedKeyText(std::string_view text);

// The keys given out in this process, one per command position. A command that runs again gives
// up its key first, so it keeps a key unique among the other commands.
class ChangeKeyRegister {
public:
    // Gives the command at `position` the text followed by the smallest number (0, 1, ...) that no
    // other command's key has taken, in place of any key it had.
    std::string assign(std::string_view text, std::size_t position);
    // Drops the key of the command at `position`, if it has one.
    void release(std::size_t position);
    void clear();

private:
    void releaseLocked(std::size_t position);

    std::mutex mutex_;
    std::map<std::size_t, std::string> keyOfPosition_;
    std::unordered_set<std::string> keys_;
};

// The register of the process.
ChangeKeyRegister& changeKeyRegister();

// The change key of a command: its old key is dropped from the process's register; a deferred
// change action gets a new one, any other action the empty text.
std::string changeKey(const ActionContext& command);

}  // namespace script
