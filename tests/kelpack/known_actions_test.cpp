// Every action kelpack accepts as built in is carried out by the setup program: the executor's own
// commands and the handlers it registers. A name without either would run as a command doing nothing.
#include <gtest/gtest.h>

#include "dialogs/actions/dialog_actions.h"
#include "installer/apply_changes.h"
#include "script/actions/builtin_actions.h"
#include "script/executor/command_plan.h"
#include "tools/kelpack/known_actions.h"

namespace {

TEST(KnownActions, EveryBuiltInActionIsCarriedOut) {
    script::ActionTable table;
    script::registerBuiltInActions(table);
    installer::registerInstallerActions(table);
    dialogs::registerDialogActions(table, nullptr);
    for (const std::string_view name : kelpack::builtInActionNames())
        EXPECT_TRUE(script::isExecutorCommand(name) || table.find(name) != nullptr) << name;
    EXPECT_FALSE(kelpack::isBuiltInAction("Set variable")) << "names compare exactly";
}

}  // namespace
