#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The variable store: one ordered table of name/value texts shared by the executor, the dialogs
// and the installer thread. Names compare without regard to ASCII letter case and keep the form
// they were defined with. Every operation holds one re-entrant lock.
namespace script {

class VariableStore {
public:
    struct Entry {
        std::string name;
        std::string value;
    };

    // Passes of substitution after which a self-referring value is cut off (the last pass kept).
    static constexpr int maxSubstitutionPasses = 32;
    // A substitution whose text grows beyond this raises ScriptError instead of exhausting memory.
    static constexpr std::size_t maxSubstitutedLength = 64u << 20;

    void clear();
    void define(std::string_view name, std::string_view value);  // empty name: nothing happens
    void set(std::string_view name, std::string_view value);     // undefined: ScriptError, message 10 + name
    std::string get(std::string_view name) const;                // undefined: ScriptError, message 9 + name
    bool isDefined(std::string_view name) const;
    bool isReferenceDefined(std::string_view text, bool referencesOnly) const;
    std::string getExpanded(std::string_view reference) const;
    std::string substitute(std::string_view text) const;
    std::string substitutePath(std::string_view text) const;
    std::string toText() const;
    // Clears the store and refills it from name, value pairs; an odd number of entries gives the last
    // name an empty value, and pairs with an empty name are skipped.
    void fromText(std::string_view text);
    std::vector<Entry> entries() const;    // a copy, in store order

    // The lock, for callers that need several operations to be atomic.
    std::recursive_mutex& mutex() const { return mutex_; }

private:
    // Hash and equality of names without regard to ASCII letter case; transparent, so a piece of a
    // text can be looked up without building a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view left, std::string_view right) const;
    };

    std::string substitutePass(std::string text, std::string_view original) const;
    std::size_t firstReferencedPosition(std::string_view text, std::size_t from) const;

    mutable std::recursive_mutex mutex_;
    std::vector<Entry> entries_;
    // Name (any letter case) -> position in entries_.
    std::unordered_map<std::string, std::size_t, NameHash, NameEqual> positionOf_;
    std::size_t longestName_ = 0;
};

// The process-wide store.
VariableStore& variables();

// Text conventions of the script language.
std::string stripReference(std::string_view text);      // "$NAME$" -> "NAME", otherwise ""
bool textToBoolean(std::string_view text);              // "TRUE" in any case, or "-1"
std::string booleanToText(bool flag);                   // "TRUE" / "FALSE"
std::string encodeLineBreaks(std::string_view text);    // CR LF, lone CR, lone LF -> "$NEWLINE$"
std::string decodeLineBreaks(std::string_view text);    // "$NEWLINE$" in any case -> CR LF
// Case-insensitive (ASCII) replace-all, left to right, inserted text not searched again.
std::string replaceAllIgnoringCase(std::string_view text, std::string_view pattern, std::string_view replacement);
// How many pieces replaceAllIgnoringCase would replace.
std::size_t countIgnoringCase(std::string_view text, std::string_view pattern);

// The comma-list text form of a list of texts, both ways. Entries holding a byte <= 32 (NUL too),
// a double quote or a comma are quoted; reading, a quote left open runs to the end of the text.
std::string listToCommaText(const std::vector<std::string>& entries);
std::vector<std::string> commaTextToList(std::string_view text);

}  // namespace script
