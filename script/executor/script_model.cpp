#include "script/executor/script_model.h"

#include "script/executor/script_error.h"

namespace script {

void ParameterStore::addList(std::vector<std::string> lines) {
    LineIndex index;
    index.reserve(lines.size());
    for (std::size_t position = 0; position < lines.size(); ++position) index.try_emplace(lines[position], position);
    lists_.push_back(std::move(lines));
    firstLine_.push_back(std::move(index));
}

void ParameterStore::clear() {
    lists_.clear();
    firstLine_.clear();
}

std::string ParameterStore::lookup(std::string_view identifier, int n) const {
    std::string result;
    for (std::size_t list = 0; list < lists_.size(); ++list) {
        const auto found = firstLine_[list].find(identifier);
        if (found == firstLine_[list].end()) continue;
        const std::vector<std::string>& lines = lists_[list];
        const long long position = static_cast<long long>(found->second) + n;
        if (position < 0 || position >= static_cast<long long>(lines.size())) {
            const char* where = position < 0 ? "before the start" : "past the end";
            throw ScriptError("Parameter " + std::to_string(n) + " of command " + std::string(identifier) +
                              ": line " + std::to_string(position + 1) + " lies " + where +
                              " of the parameter list (" + std::to_string(lines.size()) + " lines)");
        }
        result = lines[static_cast<std::size_t>(position)];
    }
    return result;
}

}  // namespace script
