// Locale items of the known locales, in Windows-1252. Japanese texts, which
// that code page cannot hold, read as '?' per character, as the target system
// gives them through the ANSI code page.
#include "zw/locale_table.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <mutex>

#include "win/locale.h"
#include "zw/codepage.h"

namespace zw {

namespace {

// Day and month names are kept apart from the other items so that locales of one language can
// share a set. locale_value indexes these arrays by the distance from the first LOCALE_ constant
// of each group, so the order of the entries is part of the contract.
struct Names {
    const char* day[7]; // Monday first, as LOCALE_SDAYNAME1 is
    const char* abbrev_day[7];
    // January first, so that index 0 answers LOCALE_SMONTHNAME1 and index 11 answers
    // LOCALE_SMONTHNAME12.
    const char* month[12];
    const char* abbrev_month[12];
};

// Shared by the French locales of France, Canada and Switzerland. Some words are split into two
// literals because a hex escape takes in every hex digit that follows: in "d\xE9" "cembre" the c
// and e would otherwise be read as part of the escape. "f\xE9vrier" needs no split, since v is not
// a hex digit.
constexpr Names kFrench{
    {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"},
    {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."},
    {"janvier", "f\xE9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xFBt", "septembre",
     "octobre", "novembre",
     "d\xE9"
     "cembre"},
    {"janv.", "f\xE9vr.", "mars", "avr.", "mai", "juin", "juil.", "ao\xFBt", "sept.", "oct.",
     "nov.",
     "d\xE9"
     "c."},
};

// Used by the two English locales and named by the entries that english_like builds. A change here
// shows in the day and month names of all of them.
constexpr Names kEnglish{
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
};

// Each character that Windows-1252 lacks is one '?', so the lengths still match the real texts:
// three for a full day name, one for a short one. The digits of the months survive, which keeps
// the month names distinct, but the day names can no longer be told apart.
constexpr Names kJapanese{
    {"???", "???", "???", "???", "???", "???", "???"},
    {"?", "?", "?", "?", "?", "?", "?"},
    {"1?", "2?", "3?", "4?", "5?", "6?", "7?", "8?", "9?", "10?", "11?", "12?"},
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
};

constexpr Names kItalian{
    {"luned\xEC", "marted\xEC", "mercoled\xEC", "gioved\xEC", "venerd\xEC", "sabato", "domenica"},
    {"lun", "mar", "mer", "gio", "ven", "sab", "dom"},
    {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre",
     "ottobre", "novembre", "dicembre"},
    {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"},
};

// The split literals follow the same rule as in the French names: b is a hex digit and would be
// drawn into the \xE1 escape before it. "mi\xE9rcoles" can stay whole because r is not one.
constexpr Names kSpanish{
    {"lunes", "martes", "mi\xE9rcoles", "jueves", "viernes",
     "s\xE1"
     "bado",
     "domingo"},
    {"lun", "mar", "mi\xE9", "jue", "vie",
     "s\xE1"
     "b",
     "dom"},
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
     "octubre", "noviembre", "diciembre"},
    {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"},
};

constexpr Names kGerman{
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
    {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
    {"Januar", "Februar", "M\xE4rz", "April", "Mai", "Juni", "Juli", "August", "September",
     "Oktober", "November", "Dezember"},
    {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
};

constexpr Names kDutch{
    {"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"},
    {"ma", "di", "wo", "do", "vr", "za", "zo"},
    {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september",
     "oktober", "november", "december"},
    {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
};

// Here \xE7 is cut off from the a that follows it, and \xE1 from the b. "mar\xE7o" needs no cut
// because o is not a hex digit.
constexpr Names kPortuguese{
    {"segunda-feira",
     "ter\xE7"
     "a-feira",
     "quarta-feira", "quinta-feira", "sexta-feira",
     "s\xE1"
     "bado",
     "domingo"},
    {"seg", "ter", "qua", "qui", "sex",
     "s\xE1"
     "b",
     "dom"},
    {"janeiro", "fevereiro", "mar\xE7o", "abril", "maio", "junho", "julho", "agosto", "setembro",
     "outubro", "novembro", "dezembro"},
    {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"},
};

// One answer of GetLocaleInfo. Both the lists of the locales and kCommon are made of these, and
// each list is searched from the front, so the first entry of a type wins.
struct Item {
    // The bare LOCALE_ constant without modifier bits such as LOCALE_RETURN_NUMBER, since it is
    // compared for equality.
    DWORD type;
    // Text in Windows-1252 even for numeric items; GetLocaleInfo converts it when a number is
    // asked for. Numeric values must therefore be plain decimal digits, except the two language
    // ids, which are hexadecimal. Only the pointer is stored, so the text must live as long as the
    // table, as string literals do.
    const char* value;
};

// Items every known locale shares unless it gives its own.
constexpr Item kCommon[] = {
    {LOCALE_SNATIVEDIGITS, "0123456789"},
    {LOCALE_SGROUPING, "3;0"},
    {LOCALE_SMONGROUPING, "3;0"},
    {LOCALE_IDIGITS, "2"},
    {LOCALE_ILZERO, "1"},
    {LOCALE_INEGNUMBER, "1"},
    {LOCALE_ICURRDIGITS, "2"},
    {LOCALE_IINTLCURRDIGITS, "2"},
    {LOCALE_STIME, ":"},
    {LOCALE_ICENTURY, "1"},
    {LOCALE_ITIMEMARKPOSN, "0"},
    {LOCALE_ICALENDARTYPE, "1"},
    {LOCALE_IFIRSTWEEKOFYEAR, "0"},
    {LOCALE_SPOSITIVESIGN, ""},
    {LOCALE_SNEGATIVESIGN, "-"},
    {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
    {LOCALE_IDEFAULTMACCODEPAGE, "10000"},
};

// One known locale. A lookup tries its own items first and then either United States English or
// the shared names and kCommon, depending on english_otherwise. An entry therefore needs to list
// only what differs from its fallback, as Japanese does with code page 932 in place of the common
// 1252.
struct Locale {
    // A language id with no sort bits set. find compares it whole, so a caller must strip the sort
    // bits first, as resolve_locale does.
    LCID lcid;
    // Points to one of the constant sets above, is not owned, and is read without a null check.
    const Names* names;
    std::vector<Item> items;
    // Items the locale does not give are those of United States English.
    bool english_otherwise = false;
};

// A locale known by its number and abbreviated language name only; its
// other items are English.
Locale english_like(LCID lcid, const char* language_id, const char* abbreviation) {
    // The texts are kept as pointers, so pass string literals. With the last field true,
    // locale_value turns to 0x0409 before it looks at the names pointer. Asking 0x0419 for
    // LOCALE_SABBREVLANGNAME gives "RUS", but LOCALE_SLANGUAGE gives "English (United States)" and
    // the first day name is "Monday".
    return {lcid,
            &kEnglish,
            {{LOCALE_ILANGUAGE, language_id},
             {LOCALE_IDEFAULTLANGUAGE, language_id},
             {LOCALE_SABBREVLANGNAME, abbreviation}},
            true};
}

// Built on the first call and not changed afterwards, so threads can read it without a lock. The
// order matters little to find, since the ids are distinct, but known_locales hands the entries
// out in this order.
const std::vector<Locale>& locales() {
    // Allocated and not freed, so the pointers that find returns stay valid until the process
    // ends, even for code that runs in static destructors. To add a locale with full data, give it
    // its own items and leave the last field out; to add one with only a number and an
    // abbreviation, use english_like.
    static const std::vector<Locale>* table = new std::vector<Locale>{
        {0x040C,
         &kFrench,
         {
             {LOCALE_ILANGUAGE, "040c"},
             {LOCALE_SLANGUAGE, "French (France)"},
             {LOCALE_SENGLANGUAGE, "French"},
             {LOCALE_SABBREVLANGNAME, "FRA"},
             {LOCALE_SNATIVELANGNAME, "fran\xE7"
                                      "ais"},
             {LOCALE_ICOUNTRY, "33"},
             {LOCALE_SCOUNTRY, "France"},
             {LOCALE_SENGCOUNTRY, "France"},
             {LOCALE_SABBREVCTRYNAME, "FRA"},
             {LOCALE_SNATIVECTRYNAME, "France"},
             {LOCALE_IDEFAULTLANGUAGE, "040c"},
             {LOCALE_IDEFAULTCOUNTRY, "33"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ";"},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, ","},
             {LOCALE_STHOUSAND, "\xA0"},
             {LOCALE_SCURRENCY, "\x80"},
             {LOCALE_SINTLSYMBOL, "EUR"},
             {LOCALE_SMONDECIMALSEP, ","},
             {LOCALE_SMONTHOUSANDSEP, "\xA0"},
             {LOCALE_ICURRENCY, "3"},
             {LOCALE_INEGCURR, "8"},
             {LOCALE_SDATE, "/"},
             {LOCALE_SSHORTDATE, "dd/MM/yyyy"},
             {LOCALE_SLONGDATE, "dddd d MMMM yyyy"},
             {LOCALE_STIMEFORMAT, "HH:mm:ss"},
             {LOCALE_IDATE, "1"},
             {LOCALE_ILDATE, "1"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "1"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, ""},
             {LOCALE_S2359, ""},
             {LOCALE_IFIRSTDAYOFWEEK, "0"},
             {LOCALE_SISO639LANGNAME, "fr"},
             {LOCALE_SISO3166CTRYNAME, "FR"},
         }},
        {0x0409,
         &kEnglish,
         {
             {LOCALE_ILANGUAGE, "0409"},
             {LOCALE_SLANGUAGE, "English (United States)"},
             {LOCALE_SENGLANGUAGE, "English"},
             {LOCALE_SABBREVLANGNAME, "ENU"},
             {LOCALE_SNATIVELANGNAME, "English"},
             {LOCALE_ICOUNTRY, "1"},
             {LOCALE_SCOUNTRY, "United States"},
             {LOCALE_SENGCOUNTRY, "United States"},
             {LOCALE_SABBREVCTRYNAME, "USA"},
             {LOCALE_SNATIVECTRYNAME, "United States"},
             {LOCALE_IDEFAULTLANGUAGE, "0409"},
             {LOCALE_IDEFAULTCOUNTRY, "1"},
             {LOCALE_IDEFAULTCODEPAGE, "437"},
             {LOCALE_SLIST, ","},
             {LOCALE_IMEASURE, "1"},
             {LOCALE_SDECIMAL, "."},
             {LOCALE_STHOUSAND, ","},
             {LOCALE_SCURRENCY, "$"},
             {LOCALE_SINTLSYMBOL, "USD"},
             {LOCALE_SMONDECIMALSEP, "."},
             {LOCALE_SMONTHOUSANDSEP, ","},
             {LOCALE_ICURRENCY, "0"},
             {LOCALE_INEGCURR, "0"},
             {LOCALE_SDATE, "/"},
             {LOCALE_SSHORTDATE, "M/d/yyyy"},
             {LOCALE_SLONGDATE, "dddd, MMMM dd, yyyy"},
             {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
             {LOCALE_IDATE, "0"},
             {LOCALE_ILDATE, "0"},
             {LOCALE_ITIME, "0"},
             {LOCALE_ITLZERO, "0"},
             {LOCALE_IDAYLZERO, "0"},
             {LOCALE_IMONLZERO, "0"},
             {LOCALE_S1159, "AM"},
             {LOCALE_S2359, "PM"},
             {LOCALE_IFIRSTDAYOFWEEK, "6"},
             {LOCALE_SISO639LANGNAME, "en"},
             {LOCALE_SISO3166CTRYNAME, "US"},
         }},
        {0x1009,
         &kEnglish,
         {
             {LOCALE_ILANGUAGE, "1009"},
             {LOCALE_SLANGUAGE, "English (Canada)"},
             {LOCALE_SENGLANGUAGE, "English"},
             {LOCALE_SABBREVLANGNAME, "ENC"},
             {LOCALE_SNATIVELANGNAME, "English"},
             {LOCALE_ICOUNTRY, "2"},
             {LOCALE_SCOUNTRY, "Canada"},
             {LOCALE_SENGCOUNTRY, "Canada"},
             {LOCALE_SABBREVCTRYNAME, "CAN"},
             {LOCALE_SNATIVECTRYNAME, "Canada"},
             {LOCALE_IDEFAULTLANGUAGE, "1009"},
             {LOCALE_IDEFAULTCOUNTRY, "2"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ","},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, "."},
             {LOCALE_STHOUSAND, ","},
             {LOCALE_SCURRENCY, "$"},
             {LOCALE_SINTLSYMBOL, "CAD"},
             {LOCALE_SMONDECIMALSEP, "."},
             {LOCALE_SMONTHOUSANDSEP, ","},
             {LOCALE_ICURRENCY, "0"},
             {LOCALE_INEGCURR, "1"},
             {LOCALE_SDATE, "/"},
             {LOCALE_SSHORTDATE, "dd/MM/yyyy"},
             {LOCALE_SLONGDATE, "MMMM d, yyyy"},
             {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
             {LOCALE_IDATE, "1"},
             {LOCALE_ILDATE, "0"},
             {LOCALE_ITIME, "0"},
             {LOCALE_ITLZERO, "0"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, "AM"},
             {LOCALE_S2359, "PM"},
             {LOCALE_IFIRSTDAYOFWEEK, "6"},
             {LOCALE_SISO639LANGNAME, "en"},
             {LOCALE_SISO3166CTRYNAME, "CA"},
         }},
        {0x0C0C,
         &kFrench,
         {
             {LOCALE_ILANGUAGE, "0c0c"},
             {LOCALE_SLANGUAGE, "French (Canada)"},
             {LOCALE_SENGLANGUAGE, "French"},
             {LOCALE_SABBREVLANGNAME, "FRC"},
             {LOCALE_SNATIVELANGNAME, "fran\xE7"
                                      "ais"},
             {LOCALE_ICOUNTRY, "2"},
             {LOCALE_SCOUNTRY, "Canada"},
             {LOCALE_SENGCOUNTRY, "Canada"},
             {LOCALE_SABBREVCTRYNAME, "CAN"},
             {LOCALE_SNATIVECTRYNAME, "Canada"},
             {LOCALE_IDEFAULTLANGUAGE, "0c0c"},
             {LOCALE_IDEFAULTCOUNTRY, "2"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ";"},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, ","},
             {LOCALE_STHOUSAND, "\xA0"},
             {LOCALE_SCURRENCY, "$"},
             {LOCALE_SINTLSYMBOL, "CAD"},
             {LOCALE_SMONDECIMALSEP, ","},
             {LOCALE_SMONTHOUSANDSEP, "\xA0"},
             {LOCALE_ICURRENCY, "3"},
             {LOCALE_INEGCURR, "15"},
             {LOCALE_SDATE, "-"},
             {LOCALE_SSHORTDATE, "yyyy-MM-dd"},
             {LOCALE_SLONGDATE, "d MMMM yyyy"},
             {LOCALE_STIMEFORMAT, "HH:mm:ss"},
             {LOCALE_IDATE, "2"},
             {LOCALE_ILDATE, "1"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "1"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, ""},
             {LOCALE_S2359, ""},
             {LOCALE_IFIRSTDAYOFWEEK, "6"},
             {LOCALE_SISO639LANGNAME, "fr"},
             {LOCALE_SISO3166CTRYNAME, "CA"},
         }},
        {0x100C,
         &kFrench,
         {
             {LOCALE_ILANGUAGE, "100c"},
             {LOCALE_SLANGUAGE, "French (Switzerland)"},
             {LOCALE_SENGLANGUAGE, "French"},
             {LOCALE_SABBREVLANGNAME, "FRS"},
             {LOCALE_SNATIVELANGNAME, "fran\xE7"
                                      "ais"},
             {LOCALE_ICOUNTRY, "41"},
             {LOCALE_SCOUNTRY, "Switzerland"},
             {LOCALE_SENGCOUNTRY, "Switzerland"},
             {LOCALE_SABBREVCTRYNAME, "CHE"},
             {LOCALE_SNATIVECTRYNAME, "Suisse"},
             {LOCALE_IDEFAULTLANGUAGE, "100c"},
             {LOCALE_IDEFAULTCOUNTRY, "41"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ";"},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, "."},
             {LOCALE_STHOUSAND, "'"},
             {LOCALE_SCURRENCY, "SFr."},
             {LOCALE_SINTLSYMBOL, "CHF"},
             {LOCALE_SMONDECIMALSEP, "."},
             {LOCALE_SMONTHOUSANDSEP, "'"},
             {LOCALE_ICURRENCY, "2"},
             {LOCALE_INEGCURR, "2"},
             {LOCALE_SDATE, "."},
             {LOCALE_SSHORTDATE, "dd.MM.yyyy"},
             {LOCALE_SLONGDATE, "dddd, d. MMMM yyyy"},
             {LOCALE_STIMEFORMAT, "HH:mm:ss"},
             {LOCALE_IDATE, "1"},
             {LOCALE_ILDATE, "1"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "1"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, ""},
             {LOCALE_S2359, ""},
             {LOCALE_IFIRSTDAYOFWEEK, "0"},
             {LOCALE_SISO639LANGNAME, "fr"},
             {LOCALE_SISO3166CTRYNAME, "CH"},
         }},
        {0x0410,
         &kItalian,
         {
             {LOCALE_ILANGUAGE, "0410"},
             {LOCALE_SLANGUAGE, "Italian (Italy)"},
             {LOCALE_SENGLANGUAGE, "Italian"},
             {LOCALE_SABBREVLANGNAME, "ITA"},
             {LOCALE_SNATIVELANGNAME, "italiano"},
             {LOCALE_ICOUNTRY, "39"},
             {LOCALE_SCOUNTRY, "Italy"},
             {LOCALE_SENGCOUNTRY, "Italy"},
             {LOCALE_SABBREVCTRYNAME, "ITA"},
             {LOCALE_SNATIVECTRYNAME, "Italia"},
             {LOCALE_IDEFAULTLANGUAGE, "0410"},
             {LOCALE_IDEFAULTCOUNTRY, "39"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ";"},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, ","},
             {LOCALE_STHOUSAND, "."},
             {LOCALE_SCURRENCY, "\x80"},
             {LOCALE_SINTLSYMBOL, "EUR"},
             {LOCALE_SMONDECIMALSEP, ","},
             {LOCALE_SMONTHOUSANDSEP, "."},
             {LOCALE_ICURRENCY, "2"},
             {LOCALE_INEGCURR, "9"},
             {LOCALE_SDATE, "/"},
             {LOCALE_SSHORTDATE, "dd/MM/yyyy"},
             {LOCALE_SLONGDATE, "dddd d MMMM yyyy"},
             {LOCALE_STIMEFORMAT, "HH:mm:ss"},
             {LOCALE_IDATE, "1"},
             {LOCALE_ILDATE, "1"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "1"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, ""},
             {LOCALE_S2359, ""},
             {LOCALE_IFIRSTDAYOFWEEK, "0"},
             {LOCALE_SISO639LANGNAME, "it"},
             {LOCALE_SISO3166CTRYNAME, "IT"},
         }},
        {0x040A,
         &kSpanish,
         {
             {LOCALE_ILANGUAGE, "040a"},
             {LOCALE_SLANGUAGE, "Spanish (Spain)"},
             {LOCALE_SENGLANGUAGE, "Spanish"},
             {LOCALE_SABBREVLANGNAME, "ESP"},
             {LOCALE_SNATIVELANGNAME, "espa\xF1ol"},
             {LOCALE_ICOUNTRY, "34"},
             {LOCALE_SCOUNTRY, "Spain"},
             {LOCALE_SENGCOUNTRY, "Spain"},
             {LOCALE_SABBREVCTRYNAME, "ESP"},
             {LOCALE_SNATIVECTRYNAME, "Espa\xF1"
                                      "a"},
             {LOCALE_IDEFAULTLANGUAGE, "040a"},
             {LOCALE_IDEFAULTCOUNTRY, "34"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ";"},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, ","},
             {LOCALE_STHOUSAND, "."},
             {LOCALE_SCURRENCY, "\x80"},
             {LOCALE_SINTLSYMBOL, "EUR"},
             {LOCALE_SMONDECIMALSEP, ","},
             {LOCALE_SMONTHOUSANDSEP, "."},
             {LOCALE_ICURRENCY, "3"},
             {LOCALE_INEGCURR, "8"},
             {LOCALE_SDATE, "/"},
             {LOCALE_SSHORTDATE, "dd/MM/yyyy"},
             {LOCALE_SLONGDATE, "dddd, dd\x27 de \x27MMMM\x27 de \x27yyyy"},
             {LOCALE_STIMEFORMAT, "H:mm:ss"},
             {LOCALE_IDATE, "1"},
             {LOCALE_ILDATE, "1"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "1"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, ""},
             {LOCALE_S2359, ""},
             {LOCALE_IFIRSTDAYOFWEEK, "0"},
             {LOCALE_SISO639LANGNAME, "es"},
             {LOCALE_SISO3166CTRYNAME, "ES"},
         }},
        {0x0407,
         &kGerman,
         {
             {LOCALE_ILANGUAGE, "0407"},
             {LOCALE_SLANGUAGE, "German (Germany)"},
             {LOCALE_SENGLANGUAGE, "German"},
             {LOCALE_SABBREVLANGNAME, "DEU"},
             {LOCALE_SNATIVELANGNAME, "Deutsch"},
             {LOCALE_ICOUNTRY, "49"},
             {LOCALE_SCOUNTRY, "Germany"},
             {LOCALE_SENGCOUNTRY, "Germany"},
             {LOCALE_SABBREVCTRYNAME, "DEU"},
             {LOCALE_SNATIVECTRYNAME, "Deutschland"},
             {LOCALE_IDEFAULTLANGUAGE, "0407"},
             {LOCALE_IDEFAULTCOUNTRY, "49"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ";"},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, ","},
             {LOCALE_STHOUSAND, "."},
             {LOCALE_SCURRENCY, "\x80"},
             {LOCALE_SINTLSYMBOL, "EUR"},
             {LOCALE_SMONDECIMALSEP, ","},
             {LOCALE_SMONTHOUSANDSEP, "."},
             {LOCALE_ICURRENCY, "3"},
             {LOCALE_INEGCURR, "8"},
             {LOCALE_SDATE, "."},
             {LOCALE_SSHORTDATE, "dd.MM.yyyy"},
             {LOCALE_SLONGDATE, "dddd, d. MMMM yyyy"},
             {LOCALE_STIMEFORMAT, "HH:mm:ss"},
             {LOCALE_IDATE, "1"},
             {LOCALE_ILDATE, "1"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "1"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, ""},
             {LOCALE_S2359, ""},
             {LOCALE_IFIRSTDAYOFWEEK, "0"},
             {LOCALE_SISO639LANGNAME, "de"},
             {LOCALE_SISO3166CTRYNAME, "DE"},
         }},
        {0x0413,
         &kDutch,
         {
             {LOCALE_ILANGUAGE, "0413"},
             {LOCALE_SLANGUAGE, "Dutch (Netherlands)"},
             {LOCALE_SENGLANGUAGE, "Dutch"},
             {LOCALE_SABBREVLANGNAME, "NLD"},
             {LOCALE_SNATIVELANGNAME, "Nederlands"},
             {LOCALE_ICOUNTRY, "31"},
             {LOCALE_SCOUNTRY, "Netherlands"},
             {LOCALE_SENGCOUNTRY, "Netherlands"},
             {LOCALE_SABBREVCTRYNAME, "NLD"},
             {LOCALE_SNATIVECTRYNAME, "Nederland"},
             {LOCALE_IDEFAULTLANGUAGE, "0413"},
             {LOCALE_IDEFAULTCOUNTRY, "31"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ";"},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, ","},
             {LOCALE_STHOUSAND, "."},
             {LOCALE_SCURRENCY, "\x80"},
             {LOCALE_SINTLSYMBOL, "EUR"},
             {LOCALE_SMONDECIMALSEP, ","},
             {LOCALE_SMONTHOUSANDSEP, "."},
             {LOCALE_ICURRENCY, "2"},
             {LOCALE_INEGCURR, "12"},
             {LOCALE_SDATE, "-"},
             {LOCALE_SSHORTDATE, "d-M-yyyy"},
             {LOCALE_SLONGDATE, "dddd d MMMM yyyy"},
             {LOCALE_STIMEFORMAT, "H:mm:ss"},
             {LOCALE_IDATE, "1"},
             {LOCALE_ILDATE, "1"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "1"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, ""},
             {LOCALE_S2359, ""},
             {LOCALE_IFIRSTDAYOFWEEK, "0"},
             {LOCALE_SISO639LANGNAME, "nl"},
             {LOCALE_SISO3166CTRYNAME, "NL"},
         }},
        {0x0816,
         &kPortuguese,
         {
             {LOCALE_ILANGUAGE, "0816"},
             {LOCALE_SLANGUAGE, "Portuguese (Portugal)"},
             {LOCALE_SENGLANGUAGE, "Portuguese"},
             {LOCALE_SABBREVLANGNAME, "PTG"},
             {LOCALE_SNATIVELANGNAME, "portugu\xEAs"},
             {LOCALE_ICOUNTRY, "351"},
             {LOCALE_SCOUNTRY, "Portugal"},
             {LOCALE_SENGCOUNTRY, "Portugal"},
             {LOCALE_SABBREVCTRYNAME, "PRT"},
             {LOCALE_SNATIVECTRYNAME, "Portugal"},
             {LOCALE_IDEFAULTLANGUAGE, "0816"},
             {LOCALE_IDEFAULTCOUNTRY, "351"},
             {LOCALE_IDEFAULTCODEPAGE, "850"},
             {LOCALE_SLIST, ";"},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, ","},
             {LOCALE_STHOUSAND, "."},
             {LOCALE_SCURRENCY, "\x80"},
             {LOCALE_SINTLSYMBOL, "EUR"},
             {LOCALE_SMONDECIMALSEP, ","},
             {LOCALE_SMONTHOUSANDSEP, "."},
             {LOCALE_ICURRENCY, "3"},
             {LOCALE_INEGCURR, "8"},
             {LOCALE_SDATE, "-"},
             {LOCALE_SSHORTDATE, "dd-MM-yyyy"},
             {LOCALE_SLONGDATE, "dddd, d\x27 de \x27MMMM\x27 de \x27yyyy"},
             {LOCALE_STIMEFORMAT, "HH:mm:ss"},
             {LOCALE_IDATE, "1"},
             {LOCALE_ILDATE, "1"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "1"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, ""},
             {LOCALE_S2359, ""},
             {LOCALE_IFIRSTDAYOFWEEK, "0"},
             {LOCALE_SISO639LANGNAME, "pt"},
             {LOCALE_SISO3166CTRYNAME, "PT"},
         }},
        {0x0411,
         &kJapanese,
         {
             {LOCALE_ILANGUAGE, "0411"},
             {LOCALE_SLANGUAGE, "Japanese"},
             {LOCALE_SENGLANGUAGE, "Japanese"},
             {LOCALE_SABBREVLANGNAME, "JPN"},
             {LOCALE_SNATIVELANGNAME, "???"},
             {LOCALE_ICOUNTRY, "81"},
             {LOCALE_SCOUNTRY, "Japan"},
             {LOCALE_SENGCOUNTRY, "Japan"},
             {LOCALE_SABBREVCTRYNAME, "JPN"},
             {LOCALE_SNATIVECTRYNAME, "??"},
             {LOCALE_IDEFAULTLANGUAGE, "0411"},
             {LOCALE_IDEFAULTCOUNTRY, "81"},
             {LOCALE_IDEFAULTCODEPAGE, "932"},
             {LOCALE_IDEFAULTANSICODEPAGE, "932"},
             {LOCALE_IDEFAULTMACCODEPAGE, "10001"},
             {LOCALE_SLIST, ","},
             {LOCALE_IMEASURE, "0"},
             {LOCALE_SDECIMAL, "."},
             {LOCALE_STHOUSAND, ","},
             {LOCALE_SCURRENCY, "\xA5"},
             {LOCALE_SINTLSYMBOL, "JPY"},
             {LOCALE_SMONDECIMALSEP, "."},
             {LOCALE_SMONTHOUSANDSEP, ","},
             {LOCALE_ICURRDIGITS, "0"},
             {LOCALE_ICURRENCY, "0"},
             {LOCALE_INEGCURR, "1"},
             {LOCALE_SDATE, "/"},
             {LOCALE_SSHORTDATE, "yyyy/MM/dd"},
             {LOCALE_SLONGDATE, "yyyy'?'M'?'d'?'"},
             {LOCALE_STIMEFORMAT, "H:mm:ss"},
             {LOCALE_IDATE, "2"},
             {LOCALE_ILDATE, "2"},
             {LOCALE_ITIME, "1"},
             {LOCALE_ITLZERO, "0"},
             {LOCALE_IDAYLZERO, "1"},
             {LOCALE_IMONLZERO, "1"},
             {LOCALE_S1159, "??"},
             {LOCALE_S2359, "??"},
             {LOCALE_IFIRSTDAYOFWEEK, "6"},
             {LOCALE_SISO639LANGNAME, "ja"},
             {LOCALE_SISO3166CTRYNAME, "JP"},
         }},
        english_like(0x0419, "0419", "RUS"),
        english_like(0x0422, "0422", "UKR"),
        english_like(0x0415, "0415", "PLK"),
        english_like(0x0804, "0804", "CHS"),
        english_like(0x041B, "041b", "SKY"),
        english_like(0x040E, "040e", "HUN"),
        english_like(0x0405, "0405", "CSY"),
        english_like(0x041F, "041f", "TRK"),
        english_like(0x0427, "0427", "LTH"),
        english_like(0x0412, "0412", "KOR"),
        english_like(0x041D, "041d", "SVE"),
    };
    return *table;
}

// Matches exact ids only: 0x000C finds nothing although 0x040C is listed, and neutral ids are left
// to resolve_locale. No entry has id 0, so find(0) gives null, and 0 can stand for "no locale" in
// the rest of the code.
const Locale* find(LCID lcid) {
    for (const Locale& l : locales())
        if (l.lcid == lcid) return &l;
    return nullptr;
}

// The locale choices of the whole process, shared by all threads. The three ids are read and
// written with the mutex held, and in each of them 0 means not set.
struct Selection {
    std::mutex mutex;
    // Set by set_user_locale; while it is not 0 it takes precedence over the environment.
    LCID user = 0;
    // Set by set_system_locale. While it is 0 the system locale follows the user locale.
    LCID system = 0;
    // The result of locale_of_environment, kept after the first need. Later changes to the
    // environment variables have no effect.
    LCID from_environment = 0;
};

Selection& selection() {
    // Not freed, for the same reason as the locale table: the mutex must still exist if a locale
    // is asked for while static objects are being destroyed.
    static Selection* s = new Selection;
    return *s;
}

// Picks the locale from ZENLA_LOCALE, then from the usual POSIX variables, then falls back to
// 0x0409. user_locale calls it with the selection mutex held, so nothing in here may call
// user_locale, system_locale or the setters: the mutex is not recursive and the thread would block
// on itself. The result is never 0, which lets the caller use 0 for "not worked out yet".
LCID locale_of_environment() {
    if (const char* v = std::getenv("ZENLA_LOCALE"); v && *v) {
        // The abbreviation is tried before the number because some abbreviations begin with hex
        // digits: "DEU" would parse as 0xDE.
        if (LCID by_name = locale_from_abbreviation(v)) return by_name;
        // Accepts "040c" as well as "0x040c". The id must be in the table as written, so the
        // neutral "0c" is not taken. A value that fits neither form is dropped and the search goes
        // on with the variables below.
        if (LCID by_number = static_cast<LCID>(std::strtoul(v, nullptr, 16)); find(by_number))
            return by_number;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset and lets the next one decide.
        if (!v || !*v) continue;
        std::string tag(v);
        // Cuts off the character set and the modifier: "fr_CA.UTF-8" becomes "fr_CA" and
        // "de_DE@euro" becomes "de_DE". Without either mark, find_first_of gives npos and the
        // whole text is kept.
        tag = tag.substr(0, tag.find_first_of(".@"));
        struct Pair {
            const char* tag;
            LCID lcid;
        };
        // Covers the locales that have full data of their own. The English-like ones have no tag,
        // so "pl_PL" ends at 0x0409, while ZENLA_LOCALE=PLK selects 0x0415. The bare language tags
        // catch values without a country.
        constexpr Pair kTags[] = {
            {"fr_FR", 0x040C}, {"en_US", 0x0409}, {"en_CA", 0x1009}, {"fr_CA", 0x0C0C},
            {"fr_CH", 0x100C}, {"ja_JP", 0x0411}, {"it_IT", 0x0410}, {"es_ES", 0x040A},
            {"de_DE", 0x0407}, {"nl_NL", 0x0413}, {"pt_PT", 0x0816}, {"fr", 0x040C},
            {"en", 0x0409},    {"ja", 0x0411},    {"it", 0x0410},    {"es", 0x040A},
            {"de", 0x0407},    {"nl", 0x0413},    {"pt", 0x0816}};
        // The comparison is exact and respects case. A country that is not listed does not fall
        // back to its language: "fr_BE" does not match "fr" and gives 0x0409.
        for (const Pair& p : kTags)
            if (tag == p.tag) return p.lcid;
        break; // the first variable that is set decides
    }
    // Reached when no variable is set or the deciding one has no match, for example LC_ALL=C,
    // which also keeps LANG from being looked at.
    return 0x0409;
}

} // namespace

// Returns a copy in table order that the caller may change freely. IsValidLocale searches it, so a
// new table entry becomes valid there without further work.
std::vector<LCID> known_locales() {
    std::vector<LCID> out;
    for (const Locale& l : locales()) out.push_back(l.lcid);
    return out;
}

// Looks an item up from the most specific source to the most general: the locale's own items,
// United States English for the English-like locales, the day and month names, then kCommon. An
// unknown locale and an unknown item both give nullopt, so a caller that must tell them apart has
// to resolve the locale first, as GetLocaleInfo does.
std::optional<std::string> locale_value(LCID lcid, DWORD type) {
    const Locale* l = find(lcid);
    if (!l) return std::nullopt;
    // Must come before kCommon, or the shared values would hide the locale's own: Japanese gives
    // "0" for LOCALE_ICURRDIGITS where kCommon has "2".
    for (const Item& item : l->items)
        if (item.type == type) return std::string(item.value);
    // Goes one level deep at most, because the 0x0409 entry does not set english_otherwise. The
    // second call also covers names and common items, so nothing below this line runs for an
    // English-like locale.
    if (l->english_otherwise && l->lcid != 0x0409) return locale_value(0x0409, type);
    // Relies on the constants of a group being consecutive. For 0x040C, LOCALE_SDAYNAME3 gives
    // index 2, "mercredi". The three tests below work the same way, and the upper bounds keep each
    // index inside its array.
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7)
        return l->names->day[type - LOCALE_SDAYNAME1];
    if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
        return l->names->abbrev_day[type - LOCALE_SABBREVDAYNAME1];
    if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12)
        return l->names->month[type - LOCALE_SMONTHNAME1];
    if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
        return l->names->abbrev_month[type - LOCALE_SABBREVMONTHNAME1];
    for (const Item& item : kCommon)
        if (item.type == type) return std::string(item.value);
    // No source has the item; GetLocaleInfo reports this as ERROR_INVALID_FLAGS.
    return std::nullopt;
}

// Finds a locale by its LOCALE_SABBREVLANGNAME item without regard to case, so "ptg" gives 0x0816.
// The whole abbreviation must match, and 0 means there is no such locale. It takes no lock, which
// is why locale_of_environment can call it while the selection is locked.
LCID locale_from_abbreviation(std::string_view abbreviation) {
    for (const Locale& l : locales())
        for (const Item& item : l.items)
            if (item.type == LOCALE_SABBREVLANGNAME && equal_nocase_1252(item.value, abbreviation))
                return l.lcid;
    return 0;
}

LCID user_locale() {
    Selection& s = selection();
    std::lock_guard lock(s.mutex);
    if (s.user) return s.user;
    // Runs at most once per process, since the stored result is never 0 and the lock keeps two
    // threads from doing it together.
    if (!s.from_environment) s.from_environment = locale_of_environment();
    return s.from_environment;
}

LCID system_locale() {
    {
        // The inner block releases the lock before user_locale is called. That function locks the
        // same mutex, so calling it from inside the block would block the thread for good.
        Selection& s = selection();
        std::lock_guard lock(s.mutex);
        if (s.system) return s.system;
    }
    return user_locale();
}

void set_user_locale(LCID locale) {
    Selection& s = selection();
    std::lock_guard lock(s.mutex);
    // An id that is not in the table, 0 included, clears the choice, and user_locale goes back to
    // the environment. Neutral ids are not resolved here: 0x000C clears the choice instead of
    // selecting 0x040C.
    s.user = find(locale) ? locale : 0;
}

void set_system_locale(LCID locale) {
    Selection& s = selection();
    std::lock_guard lock(s.mutex);
    // An unknown id clears the choice here too, after which system_locale returns the user locale.
    s.system = find(locale) ? locale : 0;
}

// Unlike the overload that takes an id, an unknown abbreviation leaves the present choice as it
// was and returns false.
bool set_user_locale(std::string_view abbreviation) {
    LCID locale = locale_from_abbreviation(abbreviation);
    if (!locale) return false;
    // Takes the lock itself, so this function must not hold it at this point.
    set_user_locale(locale);
    return true;
}

// Turns any id a caller may pass into one that is in the table, or 0 if there is none. The special
// ids are handled first, then exact entries, then neutral languages. GetLocaleInfo and
// CompareString go through here before they do their work.
LCID resolve_locale(LCID locale) {
    // Drops the sort bits, so a locale with another sort order resolves to the same entry.
    LANGID lang = LANGIDFROMLCID(locale);
    // Has to come before the neutral search below, because LANG_NEUTRAL also has sub-language 0
    // but means the user's locale rather than a language.
    if (lang == LANG_USER_DEFAULT || lang == LANG_NEUTRAL) return user_locale();
    // The invariant locale has no entry of its own and is answered with United States English.
    if (lang == LOCALE_INVARIANT) return 0x0409;
    if (lang == LANG_SYSTEM_DEFAULT) return system_locale();
    if (find(lang)) return lang;
    // A neutral language id (sub-language 0) stands for its main country.
    if (SUBLANGID(lang) == SUBLANG_NEUTRAL) {
        // For 0x000C this gives 0x040C and passes over 0x0C0C and 0x100C, whose sub-languages are
        // 3 and 4. A language listed only under another sub-language does not resolve: 0x0016
        // gives 0, since Portuguese is present just as 0x0816.
        for (const Locale& l : locales())
            if (PRIMARYLANGID(l.lcid) == lang && SUBLANGID(l.lcid) == SUBLANG_DEFAULT)
                return l.lcid;
    }
    // A country that is not listed is not replaced by its language: 0x080C ends here although
    // other French locales exist. GetLocaleInfo and CompareString turn the 0 into
    // ERROR_INVALID_PARAMETER.
    return 0;
}

} // namespace zw
