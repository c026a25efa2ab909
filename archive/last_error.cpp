/*
 * Keeps the last error code per thread, so calls running on different threads do not overwrite
 * each other's result.
 */
#include "archive/last_error.h"

#include <cstdio>

#include "archive/kel_api.h"

namespace kel {
namespace {

thread_local std::int32_t lastCode = 0;

}  // namespace

void recordSuccess() { lastCode = 0; }

void recordFailure(std::int32_t code, const std::string& message) {
    lastCode = code;
    // Cancels are not logged, since the caller's own progress callback caused them.
    if (code != KEL_ERROR_CANCELLED) std::fprintf(stderr, "kel.dll: %s\n", message.c_str());
}

std::int32_t lastErrorCode() { return lastCode; }

}  // namespace kel
