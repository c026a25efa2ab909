// kelstub: the setup program. Its package lies beside it; its setup database is appended to it.
#include "launcher/kelstub_program.h"

int main(int argc, char** argv) { return launcher::runSetupProgram(argc, argv); }
