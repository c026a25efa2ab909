#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex presenterMutex;
MessageBoxPresenter currentPresenter;

// The texts use CR (and CR LF) as line breaks; a terminal needs LF.
std::string withTerminalLineBreaks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            result += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            result += '\n';
        }
    }
    return result;
}

int writeToStandardError(unsigned long long, const std::string& text, const std::string& caption, unsigned flags) {
    const std::string line = caption + ": " + withTerminalLineBreaks(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return unattendedAnswer(flags);
}

}  // namespace

int showMessageBox(unsigned long long owner, const std::string& text, const std::string& caption, unsigned flags) {
    MessageBoxPresenter presenter;
    {
        std::lock_guard lock(presenterMutex);
        presenter = currentPresenter;
    }
    return presenter ? presenter(owner, text, caption, flags) : writeToStandardError(owner, text, caption, flags);
}

void setMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard lock(presenterMutex);
    currentPresenter = std::move(presenter);
}

std::vector<int> buttonAnswers(unsigned flags) {
    switch (flags & mb::buttonMask) {
        case mb::okCancel: return {answer::ok, answer::cancel};
        case mb::abortRetryIgnore: return {answer::abort, answer::retry, answer::ignore};
        case mb::yesNoCancel: return {answer::yes, answer::no, answer::cancel};
        case mb::yesNo: return {answer::yes, answer::no};
        case mb::retryCancel: return {answer::retry, answer::cancel};
        case mb::cancelTryContinue: return {answer::cancel, answer::tryAgain, answer::continueOn};
        default: return {answer::ok};
    }
}

int unattendedAnswer(unsigned flags) {
    const std::vector<int> buttons = buttonAnswers(flags);
    const std::size_t defaultIndex = (flags & mb::defaultButtonMask) >> 8;
    return defaultIndex < buttons.size() ? buttons[defaultIndex] : buttons.front();
}

}  // namespace platform
