#pragma once

namespace platform {

// While alive, the calling thread converts multibyte text as UTF-8 whatever the program's locale,
// so libraries that convert names through the current locale see UTF-8. Other threads and the
// program's own locale are untouched.
class Utf8TextScope {
public:
    Utf8TextScope();
    ~Utf8TextScope();
    Utf8TextScope(const Utf8TextScope&) = delete;
    Utf8TextScope& operator=(const Utf8TextScope&) = delete;

private:
    void* previous_ = nullptr;
    void* made_ = nullptr;
};

}  // namespace platform
