#pragma once
#include <functional>
#include <string>
#include <vector>

// Message boxes with the Windows flags and answers. The box is drawn by a replaceable presenter:
// the default one writes "caption: text" to standard error and answers as a silent run would; the
// GUI installs one that shows a real box on its own thread.
namespace platform {

// Button sets, icons and default buttons (the MB_* values of Windows).
namespace mb {
constexpr unsigned ok = 0x0;
constexpr unsigned okCancel = 0x1;
constexpr unsigned abortRetryIgnore = 0x2;
constexpr unsigned yesNoCancel = 0x3;
constexpr unsigned yesNo = 0x4;
constexpr unsigned retryCancel = 0x5;
constexpr unsigned cancelTryContinue = 0x6;
constexpr unsigned buttonMask = 0xF;

constexpr unsigned iconError = 0x10;
constexpr unsigned iconQuestion = 0x20;
constexpr unsigned iconWarning = 0x30;
constexpr unsigned iconInformation = 0x40;
constexpr unsigned iconMask = 0xF0;

constexpr unsigned defaultButton1 = 0x000;
constexpr unsigned defaultButton2 = 0x100;
constexpr unsigned defaultButton3 = 0x200;
constexpr unsigned defaultButton4 = 0x300;
constexpr unsigned defaultButtonMask = 0xF00;
}  // namespace mb

// The answers (the ID* values of Windows).
namespace answer {
constexpr int ok = 1;
constexpr int cancel = 2;
constexpr int abort = 3;
constexpr int retry = 4;
constexpr int ignore = 5;
constexpr int yes = 6;
constexpr int no = 7;
constexpr int tryAgain = 10;
constexpr int continueOn = 11;
}  // namespace answer

// Shows a box: owner window handle (0 = none), text, caption, MB_* flags -> ID* answer.
using MessageBoxPresenter =
    std::function<int(unsigned long long owner, const std::string& text, const std::string& caption, unsigned flags)>;

int showMessageBox(unsigned long long owner, const std::string& text, const std::string& caption, unsigned flags);

// Installs a presenter; an empty one puts the default back.
void setMessageBoxPresenter(MessageBoxPresenter presenter);

// The answers of a box's buttons, left to right: {ok, cancel} for okCancel ...
std::vector<int> buttonAnswers(unsigned flags);

// The answer of a box nobody sees: its default button (the first button when the default-button
// bits name one the box does not have).
int unattendedAnswer(unsigned flags);

}  // namespace platform
