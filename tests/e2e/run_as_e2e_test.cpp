// "Run Program As" in a silent setup: the setup program is its own run-as helper.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/setup_package.h"
#include "tests/support/run_as_world.h"
#include "tests/support/sandbox.h"

namespace {

TEST(RunAsE2E, SetupProgramStartsItselfAsTheHelperAndTheProgramRunsAsTheUser) {
    if (auto reason = testsupport::RunAsWorld::unavailableReason()) GTEST_SKIP() << *reason;
    testsupport::Sandbox sandbox;
    testsupport::RunAsWorld world;
    const std::string work = world.folder() + "/work";
    e2e::Project project;
    project.script = "Run Program As\n    Z:\\bin\\sh\n    Z:" + work + "\n    -c \"id -u > out; pwd >> out\"\n    1\n"
                     "    corvantatest\n    secret\n    |\n    CODE\n    TRUE\n    |\n" +
                     e2e::reportScript({"CODE"});
    const e2e::Package package(sandbox, project);

    // Only the setup program (and so its helper) gets the wrappers, not kelpack before it.
    for (const std::string& entry : world.helperEnvironment())
        sandbox.setEnv(entry.substr(0, entry.find('=')), entry.substr(entry.find('=') + 1));
    const e2e::ProgramRun run = package.run({"/s"});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(package.report()["CODE"], "0");
    EXPECT_EQ(e2e::readFile(work + "/out"), "4711\n" + work + "\n");
}

}  // namespace
