// An action that reaches up into the setup program: the layer check must name this include.
#include "launcher/startup_sequence.h"
#include "package/messages.h"
