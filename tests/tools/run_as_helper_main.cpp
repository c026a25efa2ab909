// The run-as helper alone, for tests that preload the PAM and NSS wrappers into it.
#include "platform/run_as/run_as_helper.h"

int main(int argc, char** argv) { return platform::runAsHelperIfRequested(argc, argv).value_or(2); }
