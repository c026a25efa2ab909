#pragma once
#include <string_view>

#include "installer/msi/msi_api.h"

// How the installer service's functions hand a text to their caller: *valueLength holds the
// buffer's size in characters on the way in and the text's length on the way out; a null buffer
// asks for the length only; a buffer too small gets as much as fits, terminated.
namespace installer::msi {

// MSI_ERROR_SUCCESS, or MSI_ERROR_MORE_DATA when the text and its terminator did not fit. A null
// valueLength asks for nothing.
MSI_UINT returnString(std::string_view text, char* value, MSI_UINT* valueLength);

}  // namespace installer::msi
