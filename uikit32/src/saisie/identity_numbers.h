// Social-security and telephone numbers between the packed fields of patient
// records and the display forms of the dialogs' mask fields. Buffers are
// given with their size; a size below a function's minimum makes it answer 0
// and write nothing, and nothing is ever written past the size.
#pragma once

#include <string_view>

namespace uikit32 {

// How the social-security number is written, from the user's language
// abbreviation: "ENU" and "ENC"/"FRC" use 9 digits, every other language
// the French 15 characters (13 digits and a key checked only in "FRA").
enum class SecuForm { French, UnitedStates, Canada };
SecuForm SecuFormOf(std::string_view language);

// Display form -> packed (15 or 9 characters): the length written, or 0.
int PackSecu(const char* display, char* packed, int size, SecuForm form);
// Packed -> display form: the characters placed, with 0x8000 added when
// check_key is set and the key of a French number is wrong; 0 when empty.
int UnpackSecu(const char* packed, char* display, int size, SecuForm form, bool check_key);

// Whether the text already is a ten-digit number (five pairs with one
// separator between them, or ten digits in a row), beginning with "0".
bool IsTenDigitPhone(const char* text);
// An old eight-digit number to the ten-digit plan from the postcode.
int OldPhoneToTen(const char* postcode, const char* old_number, char* out, int size);
// Display form "NN.NN.NN.NN.NN" and trailing text -> 18-character field.
int PackPhone(const char* display, char* packed, int size);
// 18-character field -> 22-character display form.
int UnpackPhone(const char* packed, char* display, int size);

} // namespace uikit32
