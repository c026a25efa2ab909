// One QApplication for the whole test program, on Qt's offscreen platform. Linked into the Qt test
// programs as an object file, so that its environment registers itself before the tests run.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace testsupport {
namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Qt's runtime folder stays in the build tree, never in the real temp folder.
        // Run by hand (without CTest), the sandboxes go below the current folder, as Sandbox does.
        const char* sandboxes = std::getenv("CORVANTA_TEST_SANDBOXES");
        const std::filesystem::path runtime =
            (sandboxes ? std::filesystem::path(sandboxes) : std::filesystem::current_path() / "sandboxes") / "qt-runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "qt-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
}  // namespace testsupport
