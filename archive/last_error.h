#pragma once
#include <cstdint>
#include <string>

// The outcome of the last call on this thread, as GetLastArchiveError reports it.
namespace kel {

void recordSuccess();
// Keeps the code; the message of a failure other than a cancel goes to standard error
// ("kel.dll: message"), the only place a caller of the four exports can read the reason.
void recordFailure(std::int32_t code, const std::string& message);

std::int32_t lastErrorCode();

}  // namespace kel
