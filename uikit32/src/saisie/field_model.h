// The edit field's value and what typing, deleting, pasting, caret steps and
// focus changes do to it, by the field's type; free of windows so that every
// rule is tested without a screen. The window procedure keeps one of these in
// step with the window's text and extra bytes.
#pragma once

#include <string>
#include <string_view>

namespace uikit32 {

// Bits of a field's type (the low word of its window style).
namespace field_type {
inline constexpr unsigned kControlled = 0x001; // reformatted on focus loss, always overwrites
inline constexpr unsigned kDigits = 0x002;
inline constexpr unsigned kDecimal = 0x004;
inline constexpr unsigned kUpper = 0x008; // with kDateTime: day and month only
inline constexpr unsigned kTime = 0x010;  // with kDateTime
inline constexpr unsigned kPassword = 0x020;
inline constexpr unsigned kDateTime = 0x040;
inline constexpr unsigned kCoefficient = 0x080;
inline constexpr unsigned kFourDigitYear = 0x200; // with kDateTime | kControlled
inline constexpr unsigned kMask = 0x400;
} // namespace field_type

// Process-wide number settings of the fields.
struct NumberSettings {
    char decimal = '.';
    char date_separator = '/';
    int amount_decimals = 2;
    char currency_letter = 'F';
};

inline constexpr int kMaxFieldText = 1023;

struct FieldModel {
    unsigned type = 0;
    std::string text;
    std::string mask; // of a mask field; empty when it has none
    int limit = 1024;
    int caret = 0;
    int sel_start = 0, sel_end = 0;
    bool insert_mode = false;
    bool modified = false;
    bool no_date_check = false;
    bool euro_mode = false;
    bool month_first = false; // "ENU" and "ENC" dates
    NumberSettings numbers;

    bool IsDateTime() const { return type & field_type::kDateTime; }
    bool IsTime() const { return (type & 0x50) == 0x50; }
    bool IsDayMonth() const { return (type & 0x48) == 0x48; }
    bool IsFourDigitYear() const { return (type & 0x241) == 0x241; }
    bool IsDate() const { return IsDateTime() && !IsTime(); }
    bool IsMask() const { return type & field_type::kMask; }
    bool IsNumber() const {
        return type & (field_type::kControlled | field_type::kDigits | field_type::kDecimal) &&
               !IsDateTime() && !IsMask();
    }
    bool HasSelection() const { return sel_start != sel_end; }
};

// What an operation asks the window to do besides showing the new state.
struct FieldEffects {
    int beeps = 0;
    bool updated = false; // EN_UPDATE
    bool changed = false; // EN_CHANGE
    bool repaint = false;
};

// Empty date or time pattern with the given separator ('/' or the locale's).
std::string EmptyPattern(const FieldModel& f, char date_separator);

// Date checks on a field text (day/month order from the model).
bool DayCheck(const FieldModel& f, std::string_view text);
bool MonthCheck(const FieldModel& f, std::string_view text);
// 0 valid, 1 bad day, 2 bad month.
int FullDateCheck(const FieldModel& f, std::string_view text);

// Amount text with `decimals` decimals for a field of `limit` characters.
struct AmountText {
    std::string text;
    bool too_long = false; // integer part longer than the field allows: beep
};
AmountText FormatAmount(std::string_view text, int limit, int decimals, char separator);

// Operations. Each keeps caret and selection within the text.
FieldEffects TypeChar(FieldModel& f, unsigned char c);
FieldEffects DeleteChar(FieldModel& f, bool backspace, bool ctrl);
bool DeleteSelection(FieldModel& f);
bool Paste(FieldModel& f, std::string_view clip);
std::string SelectedText(const FieldModel& f);
void FocusGained(FieldModel& f);
FieldEffects FocusLost(FieldModel& f);

int StepRight(const FieldModel& f, int caret);
int StepLeft(const FieldModel& f, int caret);
int EndPosition(const FieldModel& f);
int WordLeft(const FieldModel& f);
int WordRight(const FieldModel& f);
// The first input position of a mask field (0 without mask).
int FirstInputPosition(const FieldModel& f);
bool IsInputPosition(const FieldModel& f, int pos);

} // namespace uikit32
