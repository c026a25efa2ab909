// kelstub: the setup program. Its package lies beside it; its setup database is appended to it.
#include "launcher/kelstub_program.h"
#include "platform/run_as/run_as_helper.h"

int main(int argc, char** argv) {
    // Started again as the helper of "Run Program As": nothing else of the program runs.
    if (auto status = platform::runAsHelperIfRequested(argc, argv)) return *status;
    return launcher::runSetupProgram(argc, argv);
}
