/*
 * Swaps day and month digits in place; the swap is its own inverse, so both directions share it.
 */
#include "date_order.h"

#include <cstring>
#include <utility>

#include "language_code.h"

namespace {

int swap_day_and_month(LPSTR date) {
    if (!UsesMonthFirstDates() || !date || std::strlen(date) < 5) return 0;
    // "25/12/1990" becomes "12/25/1990".
    std::swap(date[0], date[3]);
    std::swap(date[1], date[4]);
    return 1;
}

} // namespace

int DateToLocalOrder(LPSTR date) {
    return swap_day_and_month(date);
}
int DateFromLocalOrder(LPSTR date) {
    return swap_day_and_month(date);
}
