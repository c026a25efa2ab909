/*
 * Builds a package in a hidden folder beside the output folder and swaps it into place on commit.
 * The constructor checks the output folder, clears any leftover build folder, and creates the
 * package and work folders inside a fresh one. The destructor removes the build folder whether or
 * not commit ran. commit moves an existing output folder aside, renames the package into its
 * place, and moves the old folder back if that rename fails.
 */
#include "tools/kelpack/staged_package.h"

#include "tools/kelpack/pack_error.h"

namespace kelpack {

namespace fs = std::filesystem;

namespace {

// A sibling of the output folder, so that renames between them stay on one file system.
fs::path siblingOf(const fs::path& folder, const std::string& suffix) {
    // For example, ".../out" gives ".../.out.kelpack-build" in the same parent folder.
    return folder.parent_path() / ("." + folder.filename().string() + suffix);
}

void checkOutputFolder(const fs::path& folder) {
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link at the output path is refused as
    // "not a folder".
    const fs::file_status status = fs::symlink_status(folder, error);
    if (!fs::exists(status)) return;
    if (!fs::is_directory(status)) throw PackError(folder.string() + " exists and is not a folder");
    if (fs::is_empty(folder, error) || fs::exists(folder / "kel.dll", error)) return;
    throw PackError(folder.string() + " is neither empty nor an earlier package (it has no kel.dll); "
                    "choose another output folder");
}

void removeAll(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

StagedPackage::StagedPackage(const fs::path& outputFolder) {
    outputFolder_ = fs::absolute(outputFolder).lexically_normal();
    // A trailing separator leaves an empty file name after normalizing: "out/" becomes "out", so
    // the sibling names are built from "out".
    if (!outputFolder_.has_filename()) outputFolder_ = outputFolder_.parent_path();
    if (outputFolder_ == outputFolder_.root_path()) throw PackError("the output folder cannot be " + outputFolder_.string());
    checkOutputFolder(outputFolder_);

    buildFolder_ = siblingOf(outputFolder_, ".kelpack-build");
    packageFolder_ = buildFolder_ / "package";
    workFolder_ = buildFolder_ / "work";
    removeAll(buildFolder_);  // left behind by a build that was killed
    std::error_code error;
    fs::create_directories(packageFolder_, error);
    if (!error) fs::create_directories(workFolder_, error);
    if (error) throw PackError("cannot create " + buildFolder_.string() + ": " + error.message());
}

StagedPackage::~StagedPackage() { removeAll(buildFolder_); }

void StagedPackage::commit() {
    std::error_code error;
    const fs::path previous = siblingOf(outputFolder_, ".kelpack-previous");
    const bool replacing = fs::exists(outputFolder_, error);
    if (replacing) {
        removeAll(previous);
        // The earlier package is kept aside rather than deleted, so that it can be restored if the
        // next rename fails.
        fs::rename(outputFolder_, previous, error);
        if (error)
            throw PackError("cannot move the earlier package " + outputFolder_.string() + " aside: " + error.message());
    }
    fs::rename(packageFolder_, outputFolder_, error);
    if (error) {
        std::error_code ignored;
        if (replacing) fs::rename(previous, outputFolder_, ignored);
        throw PackError("cannot move the package to " + outputFolder_.string() + ": " + error.message());
    }
    if (replacing) removeAll(previous);
}

}  // namespace kelpack
