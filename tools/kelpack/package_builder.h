#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Builds a complete setup package folder from a project folder:
//   project.ini                 the product (see project_file.h)
//   script.txt or setup.db      the readable script (see script_file.h), or a database text used as it is
//   support/      (optional)    support files and plug-ins, packed into <Name>.res
//   plugins/      (optional)    run-time libraries of plug-in commands; the ones the script names
//                               are packed into <Name>.res (from here, else from beside kelpack)
//   forms/        (optional)    dialogs: N.txt and N.kelf, packed into <Name>.res as N.dfm and
//                               N.dfm.kelf (see dialog_forms.h)
//   lang.loc      (optional)    language file, appended to kel.dll
//   setup.bmp, data/ (optional) copied into the package
// The package: <Name>.exe (kelstub with the setup database appended), kel.dll, msi.dll (the
// installer service), <Name>.res, <Name>.msi and the optional files.
namespace kelpack {

struct BuildResult {
    std::filesystem::path program;      // the package's setup program
    std::vector<std::string> warnings;  // things that build but are probably mistakes
};

// `toolFolder` holds kelstub, kel.dll and msi.dll. Raises PackError (or platform::PlatformError for a file
// that cannot be read or written); the output folder is then left as it was.
BuildResult buildPackage(const std::filesystem::path& projectFolder, const std::filesystem::path& outputFolder,
                         const std::filesystem::path& toolFolder);

}  // namespace kelpack
