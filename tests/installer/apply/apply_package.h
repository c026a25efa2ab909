#pragma once
#include <string>

#include "tests/support/sandbox.h"

// The installer package of the Apply Changes tests, built with wixl and completed with libmsi.
// Product code and package code: the ScriptBuilder's product and revision codes. Below TARGETDIR\App\:
//   component Core  (condition AIFCORETARGETDIR0="TRUE"):  core.txt, big.bin (4 MB) and
//                   HKCU\Software\CorvantaApplyDemo Path = [INSTALLDIR]
//   component Extra (condition AIFEXTRATARGETDIR0="TRUE"): extra.txt
// The two conditions are the activation properties of "Install Files" commands whose first
// parameters are "core" and "extra" and whose third is "$TARGETDIR$".
namespace applytest {

constexpr const char* revisionCode = "{F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F}";
constexpr const char* coreActivation = "AIFCORETARGETDIR0";
constexpr const char* extraActivation = "AIFEXTRATARGETDIR0";
constexpr const char* registryKey = "Software\\CorvantaApplyDemo";

struct PackageOptions {
    bool scheduleReboot = false;  // ScheduleReboot in the execute sequence on a first installation
};

// Builds the package in the sandbox; returns its native path.
std::string buildPackage(const testsupport::Sandbox& sandbox, const PackageOptions& options = {});

}  // namespace applytest
