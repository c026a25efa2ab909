#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The in-memory setup script: parallel lists, entry i of each belonging to command i.
namespace script {

// The parameter store: a sequence of parameter lists. A command's parameter n is the n-th line
// after the first line equal to its identifier; later lists overwrite the result of earlier ones.
// Each list is indexed once when added, so a lookup does not scan the list.
class ParameterStore {
public:
    void addList(std::vector<std::string> lines);
    void clear();
    // The empty text when the identifier is found in no list. A line past the end (or before the
    // start) of a list that holds the identifier raises ScriptError.
    std::string lookup(std::string_view identifier, int n) const;
    const std::vector<std::vector<std::string>>& lists() const { return lists_; }

private:
    // Hashes std::string and std::string_view alike, so a lookup needs no copy of the identifier.
    struct LineHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view line) const { return std::hash<std::string_view>{}(line); }
    };
    using LineIndex = std::unordered_map<std::string, std::size_t, LineHash, std::equal_to<>>;

    std::vector<std::vector<std::string>> lists_;
    // Per list: line text -> position of its first occurrence.
    std::vector<LineIndex> firstLine_;
};

struct ScriptModel {
    std::vector<std::string> commandNames;  // action names, compared case-sensitively
    std::vector<std::string> identifiers;   // command identifiers (GUID texts)
    std::vector<std::string> flags;         // "" active, "C" switched off
    std::vector<std::string> commandMedia;  // "" or a media folder with trailing backslash
    ParameterStore parameters;

    std::size_t commandCount() const { return commandNames.size(); }
};

}  // namespace script
