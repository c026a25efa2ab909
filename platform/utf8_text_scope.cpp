#include "platform/utf8_text_scope.h"

#include <locale.h>

namespace platform {

// The thread's current locale with only its character type changed, so that numbers, dates
// and messages keep following the program's locale meanwhile.
Utf8TextScope::Utf8TextScope() {
    locale_t base = ::duplocale(::uselocale(static_cast<locale_t>(0)));
    if (!base) return;
    locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
    if (!utf8) {
        ::freelocale(base);
        return;
    }
    made_ = utf8;
    previous_ = ::uselocale(utf8);
}

Utf8TextScope::~Utf8TextScope() {
    if (!made_) return;
    ::uselocale(static_cast<locale_t>(previous_));
    ::freelocale(static_cast<locale_t>(made_));
}

}  // namespace platform
