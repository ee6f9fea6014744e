/*
 * Builds the message for a card error code: one line with the number, and a second line for -1, -2
 * and -3. Other codes get the first line alone.
 */
#include "card_error.h"

#include <cstdio>

namespace trophypcilink {

std::string FormatCardError(int code) {
    char text[96];
    std::snprintf(text, sizeof text, "Acc\xE8s \xE0 la carte RVG: Erreur N\xB0 %d", code);
    std::string message = text;
    switch (code) {
    case -1:
        message += "\n(Mat\xE9riel).";
        break;
    case -2:
        message += "\n(M\xE9moire).";
        break;
    case -3:
        message += "\n(Red\xE9marrage de l'ordinateur requis).";
        break;
    default:
        break;
    }
    return message;
}

} // namespace trophypcilink
