/*
 * Holds the library's single shared state. Attaching stores the instance that later bitmap loads
 * need; detaching deletes the handles and nulls them, so that a second call deletes nothing.
 */
#include "library_state.h"

namespace dentchart {

LibraryState& library_state() {
    static LibraryState state;
    return state;
}

void attach_library(HINSTANCE instance) {
    LibraryState& s = library_state();
    s.instance = instance;
    for (auto& slots : s.cache) slots.fill(HBITMAP());
}

void detach_library() {
    LibraryState& s = library_state();
    for (auto& slots : s.cache)
        for (HBITMAP& b : slots)
            if (b) {
                DeleteObject(b);
                b = HBITMAP();
            }
    for (HBITMAP* b : {&s.mouth, &s.teeth, &s.mask, &s.gums})
        if (*b) {
            DeleteObject(*b);
            *b = HBITMAP();
        }
    // Lets the next load try composing again.
    s.mouth_failed = false;
}

}  // namespace dentchart
