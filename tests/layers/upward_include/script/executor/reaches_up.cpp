// An action that reaches up into the setup program in every way an include can be written.
#include "launcher/startup_sequence.h"
#include <launcher/startup_sequence.h>
#include "../../launcher/startup_sequence.h"
#include "package/messages.h"
#include <vector>
