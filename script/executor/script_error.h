#pragma once
#include <stdexcept>
#include <string>

namespace script {

// An error raised while the script model or the variable store is used; the executor turns it
// into the runtime error report.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace script
