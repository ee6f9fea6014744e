// The practice's directory of city and postal-code pairs, "VILLES.DAT" (5-
// character post codes) or "TOWNS.DAT" (13-character postal codes) of the
// data folder by the interface language, and the lists that show it. Each
// function opens and closes the file around its work.
#pragma once

#include <cstddef>

#include "win/types.h"

inline constexpr std::size_t kCityNameSize = 30;
inline constexpr std::size_t kPostCodeSize = 5;
inline constexpr std::size_t kTownsPostalSize = 13;

// 1 when the interface keeps "TOWNS.DAT": every language but the French
// ones ("FRC" excepted), Italian, Spanish and Portuguese.
int UsesTownsFile();
// 43 or 35: the city (30) and the postal code.
int CityRecordLength();
int PostalCodeLength();

// Creates the file at `path`; 1, or 0 after showing the status.
int CreeVilles(LPCSTR path);
// Opens the file of the data folder, creating it when missing; 1 when open,
// else 0 after showing the status.
int OuvreVilles();
void FermeVilles();

// `entry` is a list entry: the city blank-padded to 30, then the postal code
// (only the record's length is read; a shorter entry is blank-padded).
// 1 when inserted; a pair already there is not inserted again.
int AddCityPair(LPCSTR entry);
// 1 when the pair was there, not locked elsewhere, and is deleted.
int DeleteCityPair(LPCSTR entry);
// Empties the list box or combo box and lists every pair in city order,
// then postal order; 1, or 0 when the file cannot be opened.
int FillCityList(HWND list);
