#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "script/executor/setup_database.h"
#include "tools/kelpack/database_check.h"

// The deferred changes of a setup database: the commands whose change the installer package
// carries out, each with the change key the setup program will give it.
namespace kelpack {

struct DeferredChange {
    std::size_t position = 0;             // 0-based command position
    std::string action;                   // "Install Files", "Write Registry", ...
    std::string key;                      // the change key
    std::vector<std::string> parameters;  // parameter n at index n - 1, exactly as stored

    // Parameter n (1-based); empty when the command has fewer.
    const std::string& parameter(std::size_t n) const;
    std::string activationProperty() const { return "A" + key; }
    // The parameter property "P" + key + "_" + n that carries the command's n-th exported value.
    std::string parameterProperty(int n) const { return "P" + key + "_" + std::to_string(n); }
};

// The keys are computed exactly as the setup program computes them when it starts: every command
// in script order, switched-off ones included, from a fresh key register. A command whose
// parameter block is too short for its key raises PackError naming its place.
std::vector<DeferredChange> deferredChanges(const script::SetupDatabase& database, const CommandPlace& placeOf);

}  // namespace kelpack
