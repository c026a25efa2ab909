// TestNoExport.dll: a library without RunTimeExecute.
#include "include/corvanta/plugin.h"

extern "C" CORVANTA_PLUGIN_EXPORT int SomethingElse() { return 1; }
