/*
 * Sorts items with a stable, case-insensitive comparison of their decoded text, so "abc" and "ABC"
 * keep their input order.
 */
#include "dialogs/controls/sorted_items.h"

#include <QString>

#include <algorithm>

#include "dialogs/ansi_text.h"

namespace dialogs {

void sortItems(std::vector<std::string>& items) {
    std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return QString::compare(fromAnsi(a), fromAnsi(b), Qt::CaseInsensitive) < 0;
    });
}

}  // namespace dialogs
