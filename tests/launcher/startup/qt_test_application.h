#pragma once
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

// One QApplication on the offscreen platform for every test of the program, registered once
// whichever test files include this.
class QtTestApplication : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "startup_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

inline ::testing::Environment* const qtTestApplication = ::testing::AddGlobalTestEnvironment(new QtTestApplication);
