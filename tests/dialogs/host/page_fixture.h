#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/host/dialog_registry.h"
#include "tests/support/sandbox.h"

namespace testsupport {

// Pages loaded from text forms into a registry, in a sandbox; the definitions live in C:\work\.
class PageFixture : public ::testing::Test {
protected:
    PageFixture();
    ~PageFixture() override;

    // Writes forms/<name>.dfm and its rules file into the dialog folder.
    void writeForm(const std::string& name, const std::string& formText, const std::string& rules = "");
    // Writes a content file (readme.txt ...) into the dialog folder.
    void writeContent(const std::string& name, const std::string& bytes);
    dialogs::TPoolTemplate& load(const std::string& key, const std::string& name);
    // Prepares and shows a page without waiting (as a modeless display does).
    dialogs::TPoolTemplate& display(const std::string& key);

    Sandbox sandbox;
    const std::string folder = "C:\\work\\";
    dialogs::DialogRegistry registry;
};

// The control of a page with that name; fails the test when there is none.
dialogs::FormControl& control(const dialogs::TPoolTemplate& page, const std::string& name);
// Clicks a button-like control the way a user does.
void click(const dialogs::FormControl& control);

// Acts as the user of modal pages: whenever a page waits for an answer, the next step runs on it.
class PageRobot {
public:
    using Step = std::function<void(dialogs::TPoolTemplate&)>;
    explicit PageRobot(dialogs::DialogRegistry& registry);
    void then(Step step) { steps_.push_back(std::move(step)); }
    // Clicks the control with that Tag (1 Next, 2 Back, 3 Cancel), noting the page's caption first.
    void clickTag(int tag);
    const std::vector<std::string>& captions() const { return captions_; }
    bool idle() const { return steps_.empty(); }

private:
    void poll();

    dialogs::DialogRegistry& registry_;
    std::deque<Step> steps_;
    std::vector<std::string> captions_;
    QTimer timer_;
};

}  // namespace testsupport
