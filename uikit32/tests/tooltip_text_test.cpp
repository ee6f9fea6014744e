// The tooltip a "BB:" caption carries: separators, control characters,
// the marks that end it, and the Japanese "^^".
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tooltip_text.h"

namespace uikit32 {
namespace {

TEST(TooltipText, CaptionRules) {
    struct Case {
        const char* caption;
        bool japanese;
        std::optional<std::string> tooltip;
    } cases[] = {
        {"BB:G^Calibration globale", false, "Calibration globale"},
        {"BB:Copier", false, "Copier"},
        {"BB:^Pano", false, "Pano"},
        // A separator on the last character is no separator, and cut.
        {"BB:Ok^", false, "Ok"},
        {"BB:G^ImprimerBMP:#12|#13", false, "Imprimer"},
        {"BB:G^Avant\tApres", false, "Apres"},
        {"BB:G^Avant\t\x01\x02"
         "Apres",
         false, "Apres"},
        {"BB:G^\tX", false, "X"},
        // Line feeds break lines and stay.
        {"BB:G^Ligne 1\nLigne 2", false, "Ligne 1\nLigne 2"},
        // A second separator starts the text again.
        {"BB:G^A^B", false, "B"},
        {"BB:G^Patient #12", false, "Patient "},
        {"BB:G^dupont@cabinet", false, "dupont"},
        {"BB:G^Fin#", false, "Fin"},
        {"BB:G^&Ouvrir", false, "&Ouvrir"},
        // Japanese: "^^" separates; a single "^" is text until step 6 cuts.
        {"BB:G^^Aide", true, "Aide"},
        {"BB:G^Aide", true, "G^Aide"},
        {"BB:G^^A^^B", true, "B"},
        {"BB:G^^A#B", true, "A"},
        // Not a tooltip caption.
        {"BB:", false, std::nullopt},
        {"bb:G^x", false, std::nullopt},
        {"Copier", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TooltipText(c.caption, c.japanese), c.tooltip) << c.caption;
}

TEST(TooltipText, DisplayBudgetIsAThirdOfTheCaption) {
    EXPECT_EQ(TooltipDisplayBudget("BB:G^Calibration globale"), 8);
    EXPECT_EQ(TooltipDisplayBudget("BB:Ab"), 1);
    EXPECT_EQ(TooltipDisplayBudget(std::string(62, 'x')), 20);
}

} // namespace
} // namespace uikit32
