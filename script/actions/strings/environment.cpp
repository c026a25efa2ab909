#include <cstddef>
#include <string>

#include "platform/environment.h"
#include "script/actions/strings/string_action_handlers.h"

namespace script {
namespace {

// The buffer the value is expanded into, its terminating NUL included.
constexpr std::size_t expansionBufferSize = 266240;

}  // namespace

void runGetEnvironment(ActionContext& context) {
    const std::string reference = "%" + context.substituted(1) + "%";
    const std::string resultName = context.resultReference(2);
    // A value that does not fit the buffer gives the empty text.
    context.setResult(resultName, platform::expandEnvironmentStrings(reference, expansionBufferSize).value_or(""));
}

}  // namespace script
