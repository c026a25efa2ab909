#include "script/actions/changes/change_key.h"

#include "platform/ascii_text.h"
#include "script/actions/changes/deferred_change_actions.h"

namespace script {
namespace {

bool isAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void replaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
    for (auto at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

// While the text is too long: delete the character at position p (1-based, starting at 3), then
// go on at p + 2, or start again at 3 when fewer than p + 2 characters remain. Each sweep from
// position 3 is done in one pass over the text, so long parameter texts cost little.
void cutToKeyLength(std::string& text) {
    while (text.size() > maximumKeyTextLength) {
        std::string kept;
        kept.reserve(text.size());
        std::size_t length = text.size();  // of the text as the deletions shrink it
        std::size_t position = 3;          // next deletion, in the shrinking text
        std::size_t deleted = 0;
        std::size_t index = 0;
        for (; index < text.size(); ++index) {
            const bool deleteHere = length > maximumKeyTextLength && index + 1 - deleted == position;
            if (!deleteHere) {
                kept.push_back(text[index]);
                continue;
            }
            --length;
            ++deleted;
            if (length < position + 2) {
                ++index;
                break;
            }
            position += 2;
        }
        kept.append(text, index, std::string::npos);
        text = std::move(kept);
    }
}

}  // namespace

std::string condensedKeyText(std::string_view text) {
    std::string condensed = platform::asciiUpperCase(text);
    replaceAll(condensed, "TRUE", "T");
    replaceAll(condensed, "FALSE", "F");
    // Blanks and control characters at either end go with everything else that is no letter or digit.
    std::erase_if(condensed, [](char c) { return !isAsciiLetterOrDigit(c); });
    cutToKeyLength(condensed);
    return condensed;
}

std::string ChangeKeyRegister::assign(std::string_view text, std::size_t position) {
    const std::lock_guard<std::mutex> lock(mutex_);
    releaseLocked(position);
    std::string key;
    for (unsigned long long number = 0;; ++number) {
        key = std::string(text) + std::to_string(number);
        if (!keys_.contains(key)) break;
    }
    keys_.insert(key);
    keyOfPosition_[position] = key;
    return key;
}

void ChangeKeyRegister::release(std::size_t position) {
    const std::lock_guard<std::mutex> lock(mutex_);
    releaseLocked(position);
}

void ChangeKeyRegister::releaseLocked(std::size_t position) {
    const auto found = keyOfPosition_.find(position);
    if (found == keyOfPosition_.end()) return;
    keys_.erase(found->second);
    keyOfPosition_.erase(found);
}

void ChangeKeyRegister::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    keyOfPosition_.clear();
    keys_.clear();
}

ChangeKeyRegister& changeKeyRegister() {
    static ChangeKeyRegister keys;
    return keys;
}

std::string changeKey(const ActionContext& command) {
    ChangeKeyRegister& keys = changeKeyRegister();
    keys.release(command.commandIndex());
    const DeferredChangeAction* action = findDeferredChangeAction(command.actionName());
    if (!action) return {};
    std::string text(action->keyPrefix);
    for (int n = 1; n <= action->keyParameters; ++n) text += command.text(n);
    return keys.assign(condensedKeyText(text), command.commandIndex());
}

}  // namespace script
