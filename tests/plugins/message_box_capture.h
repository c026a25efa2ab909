#pragma once
#include <string>
#include <vector>

#include "platform/message_box.h"

// Records the message boxes the host shows for plug-ins (the test program exports the host
// services, so plug-ins reach platform::showMessageBox) instead of showing them.
class MessageBoxCapture {
public:
    struct Box {
        unsigned long long owner;
        std::string text, caption;
        unsigned flags;
    };

    MessageBoxCapture() {
        platform::setMessageBoxPresenter(
            [this](unsigned long long owner, const std::string& text, const std::string& caption, unsigned flags) {
                boxes.push_back({owner, text, caption, flags});
                return platform::unattendedAnswer(flags);
            });
    }
    ~MessageBoxCapture() { platform::setMessageBoxPresenter({}); }
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    std::vector<Box> boxes;
};
