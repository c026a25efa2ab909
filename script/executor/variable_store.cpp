/*
 * Keeps variables in a vector in the order they were defined, plus a hash index from case-folded
 * name to position. Every operation takes the recursive mutex, so one method can call another:
 * fromText calls clear and define while it already holds the lock. substitute expands "$name$"
 * references in passes. Each pass first decodes line breaks and then applies the referenced
 * entries in store order. Passes repeat until no '$' is left, the text stops changing or the pass
 * limit is reached. toText and fromText move the table to and from the comma-list form.
 */
#include "script/executor/variable_store.h"

#include <algorithm>

#include "package/messages.h"
#include "platform/ascii_text.h"
#include "script/executor/script_error.h"

namespace script {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string pieceForMessage(std::string_view text) {
    constexpr std::size_t shown = 40;
    // The "..." is added even when the text is shorter than 40 bytes.
    return std::string(text.substr(0, shown)) + "...";
}

// Replace-all that refuses to build a text longer than the substitution bound.
std::string replaceAllBounded(std::string_view text, std::string_view pattern, std::string_view replacement,
                              std::string_view original) {
    const std::size_t count = countIgnoringCase(text, pattern);
    // The final length is computed before anything is built. Example: 10 bytes with 2 matches of
    // "$A$" and a 100-byte value gives 10 - 6 + 200 = 204. A replacement that does not lengthen
    // the text passes at any size.
    const std::size_t length = text.size() - count * pattern.size() + count * replacement.size();
    if (length > VariableStore::maxSubstitutedLength && length > text.size())
        throw ScriptError("Variable substitution of \"" + pieceForMessage(original) + "\" grows beyond " +
                          std::to_string(VariableStore::maxSubstitutedLength) + " bytes");
    return replaceAllIgnoringCase(text, pattern, replacement);
}

}  // namespace

std::size_t VariableStore::NameHash::operator()(std::string_view name) const {
    // FNV-1a over the upper-cased bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char c : name) {
        // Folding case before hashing gives names that differ only in ASCII case the same hash, as
        // NameEqual requires.
        hash ^= static_cast<unsigned char>(platform::asciiUpper(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool VariableStore::NameEqual::operator()(std::string_view left, std::string_view right) const {
    return platform::equalsIgnoringCase(left, right);
}

void VariableStore::clear() {
    Lock lock(mutex_);
    entries_.clear();
    positionOf_.clear();
    // Reset so that firstReferencedPosition scans no farther than the names now defined.
    longestName_ = 0;
}

void VariableStore::define(std::string_view name, std::string_view value) {
    if (name.empty()) return;
    Lock lock(mutex_);
    auto found = positionOf_.find(name);
    // A redefined name keeps its position and first spelling; only the value changes.
    if (found != positionOf_.end()) {
        entries_[found->second].value = value;
        return;
    }
    positionOf_.emplace(std::string(name), entries_.size());
    entries_.push_back({std::string(name), std::string(value)});
    // Only grows between clears; it bounds the reference scan.
    longestName_ = std::max(longestName_, name.size());
}

void VariableStore::set(std::string_view name, std::string_view value) {
    Lock lock(mutex_);
    auto found = positionOf_.find(name);
    if (found == positionOf_.end()) throw ScriptError(package::message(10) + std::string(name));
    entries_[found->second].value = value;
}

std::string VariableStore::get(std::string_view name) const {
    Lock lock(mutex_);
    auto found = positionOf_.find(name);
    if (found == positionOf_.end()) throw ScriptError(package::message(9) + std::string(name));
    return entries_[found->second].value;
}

bool VariableStore::isDefined(std::string_view name) const {
    Lock lock(mutex_);
    return positionOf_.find(name) != positionOf_.end();
}

// With referencesOnly, text that is not a "$name$" reference counts as defined; "$X$" is defined
// only when X is. Without it, the bare name or else the whole text is looked up. "$$" strips to
// empty, so it is looked up as "$$".
bool VariableStore::isReferenceDefined(std::string_view text, bool referencesOnly) const {
    const std::string name = stripReference(text);
    if (referencesOnly) return name.empty() || isDefined(name);
    return isDefined(name.empty() ? text : std::string_view(name));
}

// An unknown name gives an empty text, not the error that get raises. A known value is returned
// substituted.
std::string VariableStore::getExpanded(std::string_view reference) const {
    const std::string stripped = stripReference(reference);
    const std::string_view name = stripped.empty() ? reference : std::string_view(stripped);
    Lock lock(mutex_);
    auto found = positionOf_.find(name);
    if (found == positionOf_.end()) return {};
    return substitute(entries_[found->second].value);
}

// The smallest store position >= from whose reference "$name$" occurs in the text, or npos. Every
// pair of "$" close enough to enclose a name is looked up, so names holding "$" are found too.
std::size_t VariableStore::firstReferencedPosition(std::string_view text, std::size_t from) const {
    std::size_t best = std::string_view::npos;
    for (std::size_t open = text.find('$'); open != std::string_view::npos; open = text.find('$', open + 1)) {
        // Example: longest name 4 and '$' at 10 give reach 16, so closing '$' from 11 to 15
        // enclose names of at most 4 bytes.
        const std::size_t reach = std::min(text.size(), open + longestName_ + 2);
        for (std::size_t close = text.find('$', open + 1); close < reach; close = text.find('$', close + 1)) {
            const std::size_t length = close - open - 1;
            if (length == 0) continue;
            auto found = positionOf_.find(text.substr(open + 1, length));
            if (found == positionOf_.end() || found->second < from || found->second >= best) continue;
            best = found->second;
            // No position below from can be returned, so this one cannot be beaten.
            if (best == from) return best;
        }
    }
    return best;
}

// One pass: line breaks, then every entry in store order. An entry whose reference does not occur
// in the current text would leave it unchanged, so only the entries that occur are applied.
std::string VariableStore::substitutePass(std::string text, std::string_view original) const {
    // Decoding first turns every "$NEWLINE$" into a line break, so a variable named NEWLINE is
    // never substituted for it.
    text = decodeLineBreaks(text);
    std::string pattern;
    for (std::size_t next = 0; next < entries_.size();) {
        const std::size_t position = firstReferencedPosition(text, next);
        if (position == std::string_view::npos) break;
        const Entry& entry = entries_[position];
        pattern.assign("$").append(entry.name).append("$");
        text = replaceAllBounded(text, pattern, entry.value, original);
        // Each entry is applied at most once per pass. Example: A="$B$" defined before B="x" turns
        // "$A$" into "x" in one pass; defined the other way round, it takes two passes.
        next = position + 1;
    }
    return text;
}

std::string VariableStore::substitute(std::string_view text) const {
    std::string current(text);
    // Without a '$' there is nothing to replace, so the text is returned without taking the lock.
    if (current.find('$') == std::string::npos) return current;
    Lock lock(mutex_);
    for (int pass = 1;; ++pass) {
        std::string result = substitutePass(current, text);
        // Example: A="$A$x" grows by one x per pass, so "$A$" stops at pass 32 as "$A$" followed
        // by 32 x.
        if (pass >= maxSubstitutionPasses || result.find('$') == std::string::npos || result == current)
            return result;
        current = std::move(result);
    }
}

// Every doubled backslash is collapsed after substitution. A leading pair gets one backslash back:
// \\srv\\x gives \\srv\x.
std::string VariableStore::substitutePath(std::string_view text) const {
    const std::string substituted = substitute(text);
    const bool networkPath = substituted.starts_with("\\\\");
    std::string result = networkPath ? "\\" : "";
    result += replaceAllIgnoringCase(substituted, "\\\\", "\\");
    return result;
}

std::string VariableStore::toText() const {
    std::vector<std::string> list;
    Lock lock(mutex_);
    // Stored flat as name, value, name, value, under the lock, so the snapshot is consistent.
    list.reserve(entries_.size() * 2);
    for (const Entry& entry : entries_) {
        list.push_back(entry.name);
        list.push_back(entry.value);
    }
    return listToCommaText(list);
}

void VariableStore::fromText(std::string_view text) {
    // Parsed before locking. With repeated names the last value wins, and the first spelling and
    // position are kept.
    const std::vector<std::string> list = commaTextToList(text);
    Lock lock(mutex_);
    clear();
    for (std::size_t i = 0; i < list.size(); i += 2)
        define(list[i], i + 1 < list.size() ? std::string_view(list[i + 1]) : std::string_view());
}

std::vector<VariableStore::Entry> VariableStore::entries() const {
    Lock lock(mutex_);
    return entries_;
}

VariableStore& variables() {
    // Created on first use; the language makes this initialization happen once across threads.
    static VariableStore store;
    return store;
}

}  // namespace script
