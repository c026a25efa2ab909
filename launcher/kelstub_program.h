#pragma once

namespace launcher {

// The setup program from start to end: pending deletes of an earlier boot, the codec folders, the
// GUI unless silent (a run without "/s" needs a display), then the start-up sequence. Returns the
// process exit code.
int runSetupProgram(int argc, char** argv);

}  // namespace launcher
