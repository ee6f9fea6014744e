// The control library's number services: 64-bit arithmetic, the old national
// currency and the euro, social-security and telephone numbers.
#pragma once

#include "win/types.h"

// An unsigned 64-bit number, low 32 bits first, as patient records store it.
struct QwNumber {
    DWORD low;
    DWORD high;
};
static_assert(sizeof(QwNumber) == 8);

// Packed fields of patient records: the social-security number (15
// characters, 9 in North-American forms; "_" for a digit not typed, blanks
// when there is none) and a telephone number (ten digits and trailing text,
// blank-padded).
struct PackedNumSecu {
    CHAR text[15];
};
static_assert(sizeof(PackedNumSecu) == 15);
struct PackedTelTen {
    CHAR text[18];
};
static_assert(sizeof(PackedTelTen) == 18);

LPSTR WINAPI GetThreadStringBuffer();                                         // 2
int WINAPI PackNumSecu(LPCSTR display, LPSTR packed, int size);               // 17
int WINAPI UnpackNumSecu(LPCSTR packed, LPSTR display, int size);             // 18
int WINAPI TelToTen(LPCSTR postcode, LPCSTR old_number, LPSTR out, int size); // 19
int WINAPI PackTelTen(LPCSTR display, LPSTR packed, int size);                // 20
int WINAPI UnpackTelTen(LPCSTR packed, LPSTR display, int size);              // 21
BOOL WINAPI IsTelTen(LPCSTR text);                                            // 22
void WINAPI asc_to_qw(QwNumber* out, LPCSTR text);                            // 100
LPSTR WINAPI qw_to_asc(const QwNumber* value, LPSTR buffer);                  // 101
void WINAPI qw_mod(const QwNumber* a, const QwNumber* b, QwNumber* out);      // 102
void WINAPI qw_div(const QwNumber* a, const QwNumber* b, QwNumber* out);      // 103
void WINAPI qw_mul(const QwNumber* a, const QwNumber* b, QwNumber* out);      // 104
void WINAPI qw_sub(const QwNumber* a, const QwNumber* b, QwNumber* out);      // 105
void WINAPI qw_add(const QwNumber* a, const QwNumber* b, QwNumber* out);      // 106
void WINAPI dw_multi(DWORD a, DWORD b, QwNumber* out);                        // 107
int WINAPI dw_multidiv(int a, int b, int c);                                  // 108
LPSTR WINAPI strtrim(LPCSTR text);                                            // 109
BOOL WINAPI GetEuroParams(DWORD* rate, DWORD* divisor);                       // 150
DWORD WINAPI EuroEnFranc(DWORD cents);                                        // 151
DWORD WINAPI FrancEnEuro(DWORD amount);                                       // 152
DWORD WINAPI CalcMontantActeEnEuro(DWORD coefficient, DWORD value);           // 153
int WINAPI ZwGetCurrencyParams(int kind, LPSTR buffer, int size);             // 154
BOOL WINAPI IsCountryInEuroZone();                                            // 155
BOOL WINAPI QWFrancEnEuro(QwNumber* amount);                                  // 156
BOOL WINAPI QWEuroEnFranc(QwNumber* cents);                                   // 157
