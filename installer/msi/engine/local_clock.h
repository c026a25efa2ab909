#pragma once
#include <ctime>

namespace installer::msi {

// The local calendar time now (the C library's broken-down time, taken under a lock).
std::tm localTimeNow();

}  // namespace installer::msi
