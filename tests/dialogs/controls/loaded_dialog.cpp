/*
 * Loads a text definition into a freshly made dialog host and records every report the controls
 * send, with lookups by control name and a polling wait for asynchronous Qt work.
 */
#include "tests/dialogs/controls/loaded_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "dialogs/dfm/text_form.h"

namespace controls_test {

LoadedDialog::LoadedDialog(std::string_view formText, std::string_view fileName) : host_(std::make_unique<QDialog>()) {
    dfm::Component root = dfm::readTextForm(formText, fileName);
    // The sink captures this, so each report is appended to this object's reports.
    form_ = dialogs::loadForm(root, *host_, std::string(fileName), [this](dialogs::FormControl& control, dialogs::ControlEvent event, QPoint point) {
        reports.push_back({control.name(), event, point});
    });
}

dialogs::FormControl& LoadedDialog::control(std::string_view name) {
    for (const auto& control : form_.controls)
        if (control->name() == name) return *control;
    // The form itself is tried after all controls, by exact name; any other name throws.
    if (form_.form && form_.form->name() == name) return *form_.form;
    throw std::out_of_range("no control " + std::string(name));
}

std::vector<dialogs::ControlEvent> LoadedDialog::eventsOf(std::string_view name) const {
    std::vector<dialogs::ControlEvent> events;
    for (const Report& report : reports)
        if (report.control == name) events.push_back(report.event);
    return events;
}

bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the deadline, so one already true returns at once;
        // otherwise events are handled between short sleeps until 5000 ms pass.
        if (timer.elapsed() > 5000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

}  // namespace controls_test
