// The interface language code (WIN.INI [Intl] "sLanguage", three letters)
// and the predicates that the program tests it with.
#pragma once

// Up to three characters and a terminator; empty until read.
extern char LanguageCode[4];

// Reads the code afresh; 1 when three characters were read (upper-cased),
// else 0 with what was read left as it stood.
int ReadLanguageCode();

// Each reads the code first while it is still empty; 1 or 0.
int IsFrenchFamily();
int IsFrance();
int IsCanadianFrench();
int IsUsEnglish();
int IsCanadianEnglish();
int IsBritishEnglish();
int IsItalian();
int IsSpanish();
int IsPortuguese();
int IsChinese();
int IsJapanese();
int IsKorean();
int IsNotJapanese();
int IsCanadian();
int IsNorthAmerican();
int UsesMonthFirstDates();
int IsFranceOrNorthAmerica();
int IsChineseOrJapanese();
int IsWesternLanguage();
// Social security numbers can be shown masked ("FRA", "ENU", "ENC", "FRC").
int HasMaskedSocialSecurity();
