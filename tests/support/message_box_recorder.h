#pragma once
#include <string>
#include <vector>

#include "platform/message_box.h"

// Catches the message boxes of a test instead of writing them to standard error.
class MessageBoxRecorder {
public:
    struct Box {
        unsigned long long owner;
        std::string text;
        std::string caption;
        unsigned flags;
    };

    MessageBoxRecorder() {
        platform::setMessageBoxPresenter([this](unsigned long long owner, const std::string& text,
                                                const std::string& caption, unsigned flags) {
            boxes.push_back({owner, text, caption, flags});
            return platform::unattendedAnswer(flags);
        });
    }
    ~MessageBoxRecorder() { platform::setMessageBoxPresenter({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<Box> boxes;
};
