/*
 * Tells whether the user's locale is Japanese, keeping the abbreviation after the first call until
 * ForgetUiLanguage drops it.
 */
#include <optional>
#include <string>

#include "class_names.h"
#include "control_sizes.h"
#include "win/locale.h"

namespace uikit32 {
namespace {
std::optional<std::string> abbreviation;
} // namespace

BOOL IsJapaneseUi() {
    if (!abbreviation) {
        char name[8] = {};
        GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, name, sizeof name);
        abbreviation = UpperText(std::string(name).substr(0, 3));
    }
    // "JPN" matches, "FRA" does not.
    return abbreviation->starts_with("JP") ? TRUE : FALSE;
}

void ForgetUiLanguage() {
    abbreviation.reset();
}

} // namespace uikit32
