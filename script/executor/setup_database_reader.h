#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "script/executor/setup_database.h"

// The setup database: the plain text appended to the setup program that describes one
// installation. Seventeen sections in fixed order; a list section ends with a line "$", a value
// section is one line, the media mode is one integer line.
namespace script {

// A database that ends before its last section or holds a malformed media mode line.
class SetupDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the database from a file through the platform layer (PlatformError when unreadable).
SetupDatabase readSetupDatabase(const std::string& windowsPath);
// Reads the database from its text. Lines end with CR LF (a lone LF is accepted) and are taken
// exactly. Raises SetupDatabaseError naming the missing or malformed part.
SetupDatabase parseSetupDatabase(std::string_view text);

}  // namespace script
