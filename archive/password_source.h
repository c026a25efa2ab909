#pragma once
#include <string>

#include "archive/kel_api.h"

namespace kel {

// The passwords tried on an encrypted archive: the one the caller passed, then those its
// callback supplies when that one is empty or wrong. The callback is asked a few times at most.
class PasswordSource {
public:
    PasswordSource(const char* given, KelPasswordCallback callback);

    // The password to try now (empty for none).
    const std::string& current() const { return current_; }
    // After `current` failed: takes the callback's next password; false when there is none
    // (no callback, it answered 0, or it was asked too often).
    bool next();

private:
    std::string current_;
    KelPasswordCallback callback_;
    int asked_ = 0;
};

}  // namespace kel
