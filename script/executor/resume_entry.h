#pragma once
#include <string>

// The Run value that makes the system start the setup program again after a restart.
namespace script {

inline constexpr const char* resumeKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";

// Characters 2 to 9 of the product code (the eight after its opening brace); empty for a code too
// short to name one, so that the Run key's default value is never taken for the entry.
inline std::string resumeValueName(const std::string& productCode) {
    return productCode.size() > 1 ? productCode.substr(1, 8) : std::string();
}

}  // namespace script
