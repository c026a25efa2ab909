#pragma once
#include <stdexcept>
#include <string>

// How an installation ends early. Each error's text is sent to the message handler as an error
// message before the run is rolled back.
namespace installer::msi {

// A failure during the installation: result 1603.
class InstallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The package cannot be opened (1619) or is not an installer package (1620).
class PackageOpenError : public std::runtime_error {
public:
    PackageOpenError(unsigned code, const std::string& text) : std::runtime_error(text), code_(code) {}
    unsigned code() const { return code_; }

private:
    unsigned code_;
};

// The property string cannot be parsed (1639).
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message handler answered cancel (1602).
class InstallCancelled : public std::runtime_error {
public:
    InstallCancelled() : std::runtime_error("The installation was cancelled.") {}
};

}  // namespace installer::msi
