#pragma once
#include <QDialog>
#include <QPoint>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/controls/form_loader.h"

namespace controls_test {

// One report a control sent to the sink.
struct Report {
    std::string control;
    dialogs::ControlEvent event;
    QPoint point;
};

// A host dialog with a definition written in text form loaded into it; every report is recorded.
class LoadedDialog {
public:
    explicit LoadedDialog(std::string_view formText, std::string_view fileName = "dialog.dfm");

    QDialog& host() { return *host_; }
    dialogs::LoadedForm& form() { return form_; }
    dialogs::FormControl& control(std::string_view name);
    template <class Widget>
    Widget* widget(std::string_view name) {
        return dynamic_cast<Widget*>(control(name).widget());
    }

    std::vector<Report> reports;
    // The events reported by one control, in order.
    std::vector<dialogs::ControlEvent> eventsOf(std::string_view name) const;

private:
    std::unique_ptr<QDialog> host_;
    dialogs::LoadedForm form_;
};

// Waits, handling Qt events, until the condition holds or a few seconds have passed.
bool waitUntil(const std::function<bool()>& condition);

}  // namespace controls_test
