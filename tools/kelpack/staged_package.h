#pragma once
#include <filesystem>

namespace kelpack {

// A package built beside its final place and moved there only when it is complete, so that a
// failed build leaves the output folder as it was. The output folder must be missing, empty or
// hold an earlier package (it has a kel.dll); anything else is refused, so that a mistyped
// output folder is never replaced.
class StagedPackage {
public:
    // Raises PackError when the output folder cannot be used.
    explicit StagedPackage(const std::filesystem::path& outputFolder);
    // Removes whatever is left of the build.
    ~StagedPackage();
    StagedPackage(const StagedPackage&) = delete;
    StagedPackage& operator=(const StagedPackage&) = delete;

    // Where the package's files are written.
    const std::filesystem::path& packageFolder() const { return packageFolder_; }
    // Scratch files that are no part of the package.
    const std::filesystem::path& workFolder() const { return workFolder_; }

    // Puts the package in place of the output folder.
    void commit();

private:
    std::filesystem::path outputFolder_, buildFolder_, packageFolder_, workFolder_;
};

}  // namespace kelpack
