/*
 * Helpers for page tests: the fixture writes text forms as binary .dfm files with their rules into
 * its folder, preloads them into the registry by key and shows them without blocking. control and
 * click throw on a missing control or a non-button, so misuse fails the test. PageRobot polls
 * every 5 ms and runs its next queued step on the current page once that page is visible, modal
 * and still awaiting a result.
 */
#include "tests/dialogs/host/page_fixture.h"

#include "dialogs/dfm/binary_form.h"
#include "dialogs/dfm/text_form.h"
#include "platform/file_utils.h"
#include "platform/windows_path.h"

namespace testsupport {

PageFixture::PageFixture() {
    platform::createFolderWithParents(folder);
    registry.initialize(folder);
}

// Frees every page loaded into the registry.
PageFixture::~PageFixture() { registry.freeAll(); }

void PageFixture::writeForm(const std::string& name, const std::string& formText, const std::string& rules) {
    // The text form is parsed and rewritten as a binary form with its resource header, the format
    // the registry loads.
    const dfm::Component root = dfm::readTextForm(formText, name + ".txt");
    platform::writeFile(folder + name + ".dfm", dfm::writeBinaryForm(root, dfm::resourceHeaderFor(root)));
    platform::writeFile(folder + name + ".dfm.kelf", rules);
}

void PageFixture::writeContent(const std::string& name, const std::string& bytes) {
    platform::writeFile(folder + name, bytes);
}

dialogs::TPoolTemplate& PageFixture::load(const std::string& key, const std::string& name) {
    registry.preload(key, folder + name + ".dfm");
    return *registry.page(key);
}

dialogs::TPoolTemplate& PageFixture::display(const std::string& key) {
    registry.prepare(key);
    registry.show(key, false);
    // Pending events are processed so the show takes effect before the page is returned.
    QCoreApplication::processEvents();
    return *registry.page(key);
}

dialogs::FormControl& control(const dialogs::TPoolTemplate& page, const std::string& name) {
    dialogs::FormControl* found = page.findComponent(name);
    if (!found) throw std::runtime_error("no control named " + name);
    return *found;
}

void click(const dialogs::FormControl& control) {
    auto* button = qobject_cast<QAbstractButton*>(control.widget());
    if (!button) throw std::runtime_error(control.name() + " is not a button");
    button->click();
}

PageRobot::PageRobot(dialogs::DialogRegistry& registry) : registry_(registry) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(5);
}

void PageRobot::clickTag(int tag) {
    then([this, tag](dialogs::TPoolTemplate& page) {
        captions_.push_back(page.formControl().text());
        for (dialogs::FormControl* candidate : page.components())
            if (candidate->tag() == tag && qobject_cast<QAbstractButton*>(candidate->widget())) {
                click(*candidate);
                return;
            }
        ADD_FAILURE() << "no button with Tag " << tag << " on " << page.formControl().text();
    });
}

void PageRobot::poll() {
    dialogs::TPoolTemplate* page = registry_.currentPage();
    // Pages that are hidden, modeless or already answered are left alone.
    if (!page || !page->isVisible() || page->modeless() || page->resultCode() != dialogs::result_code::pending)
        return;
    if (steps_.empty()) {
        // A page waits with no step queued: the test fails and the page is cancelled so the run
        // can end.
        ADD_FAILURE() << "a page waits but the robot has no step left; cancelling it";
        page->setResultCode(dialogs::result_code::cancel);
        return;
    }
    // The step is taken off the queue before it runs, so a step that queues further steps or sets
    // off another poll sees the updated queue.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(*page);
}

}  // namespace testsupport
