// The page header of the Chinese interface: the hospital block, the patient
// and doctor boxes, with labels from "ZWTSPRT.INI" of the program's folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "amounts.h"
#include "language_code.h"
#include "patient_store.h"
#include "page_geometry.h"
#include "print_jobs.h"
#include "shared_gdi.h"
#include "win/gdi.h"
#include "win/mul_div.h"
#include "win/modules.h"
#include "win/profile.h"
#include "workstation_context.h"

namespace {

// Draws the header and its framed form on a portrait page of the Chinese interface. PrintHeader
// places ten boxes as fractions of the page's pixel size, then fills them with labels and with the
// data of CurrentPatient. Each label starts as a built-in text that ReadHeaderLabel may replace
// from the INI file. All text goes through DrawHeaderText, which uses the font and colours
// selected in the DC, so PrintHeader sets those first and restores them at the end.
struct HeaderFont {
    int a = 0; // line height
    HFONT font{};
};

int nine_points(HDC dc) {
    return MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
}

int header_line(HDC dc) {
    return nine_points(dc) * 14 / 10;
}

HFONT make_header_font(int a) {
    LOGFONT font{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfHeight = -(a - 2);
    font.lfWidth = a * 5 / 12;
    font.lfWeight = 800;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    return CreateFontIndirect(&font);
}

std::string trimmed(const char* field, std::size_t size) {
    std::string s(field, strnlen(field, size));
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Pads on the left to the full field width, so "12" in a field of 5 becomes three blanks and "12".
std::string right_aligned(const char* field, std::size_t size) {
    std::string s = trimmed(field, size);
    if (s.size() < size) s.insert(0, size - s.size(), ' ');
    return s;
}

// Number and extension take 18 and 10 columns, which keeps a gap between them; the final trim
// drops the blanks at the outer ends.
std::string telephone(const char* number, const char* complement) {
    std::string t = right_aligned(number, 18) + right_aligned(complement, 10);
    t.resize(std::min<std::size_t>(t.size(), 28));
    return trimmed(t.c_str(), t.size());
}

// The built-in text must be in the buffer before the call, because ReadHeaderLabel takes its
// default from there.
void label(LPCSTR section, LPCSTR key, LPCSTR builtin, char (&out)[256]) {
    std::snprintf(out, sizeof out, "%s", builtin);
    ReadHeaderLabel(section, key, out, sizeof out);
}

void frame(HDC dc, int left, int top, int right, int bottom) {
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
}

} // namespace

int IsPrintHeaderEnabled() {
    const PrintPage& page = WorkingPrintPage(); // the page a dialog or geometry works on
    // Only a page with a known width smaller than its height gets the header.
    return IsChinese() && page.pageWidth > 0 && page.pageWidth < page.pageHeight ? 1 : 0;
}

// `buffer` is both input and output: on entry it must hold a terminated default, on return it
// holds the label. The result is 0 only when that label is empty.
int ReadHeaderLabel(LPCSTR section, LPCSTR key, LPSTR buffer, int size) {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    char* slash = std::strrchr(path, '\\');
    // Keeps the folder with its backslash. Without one the bare file name is used, which Windows
    // looks up in its own directory.
    if (slash) slash[1] = '\0';
    else path[0] = '\0';
    std::string file = std::string(path) + "ZWTSPRT.INI";
    // The default is copied first, since the call writes into the same buffer.
    const std::string fallback = buffer;
    GetPrivateProfileString(section, key, fallback.c_str(), buffer, static_cast<DWORD>(size), file.c_str());
    return buffer[0] ? 1 : 0;
}

int GetHeaderLineStep(HDC dc) {
    return nine_points(dc) * 18 / 10;
}

// Only the rectangle's top, left and right count; the line height comes from the DC's resolution.
// Null texts are skipped, and the result is the distance to the next line.
int DrawHeaderText(HDC dc, const RECT* rectangle, LPCSTR left, LPCSTR centre, LPCSTR right) {
    const int a = header_line(dc);
    RECT line{rectangle->left, rectangle->top, rectangle->right, rectangle->top + a};
    constexpr UINT kLine = DT_SINGLELINE | DT_NOPREFIX;
    if (left) {
        // The width of a "j" in the current font serves as the indent from the box's left edge.
        SIZE j{};
        GetTextExtentPoint32(dc, "j", 1, &j);
        RECT r = line;
        r.left += j.cx;
        DrawText(dc, left, -1, &r, kLine | DT_LEFT);
    }
    if (centre) {
        RECT r = line;
        DrawText(dc, centre, -1, &r, kLine | DT_CENTER);
    }
    if (right) {
        SIZE size{};
        GetTextExtentPoint32(dc, right, static_cast<int>(std::strlen(right)), &size);
        RECT r{line.right - size.cx, line.top, line.right, line.bottom};
        InflateRect(&r, -1, -1);
        DrawText(dc, right, -1, &r, kLine | DT_RIGHT);
    }
    return a + 1;
}

// `out` needs 42 bytes: twice 20 characters, a blank and the terminator.
void JoinNameForHeader(LPSTR out, const char* name, const char* first_name) {
    const std::string n = trimmed(name, 20), f = trimmed(first_name, 20);
    std::string joined = n;
    // A blank is added only after a plain ASCII ending, so "LI" and "NA" give "LI NA", while a
    // name ending in a byte of 127 or more, as in GB2312 Chinese text, is joined directly.
    if (!n.empty() && static_cast<unsigned char>(n.back()) < 127) joined += ' ';
    joined += f;
    std::memcpy(out, joined.c_str(), joined.size() + 1);
}

void PrintHeader(HDC dc) {
    const PrintPage& page = WorkingPrintPage(); // the page a dialog or geometry works on
    const int W = page.pagePixelsAcross, H = page.pagePixelsDown;
    // X is the right margin and y0 the top of the boxes. A page of 4960 x 7016 pixels gives X =
    // 4464 and y0 = 1002.
    const int X = W - W / 10, y0 = H / 7;
    const int a = header_line(dc), s = GetHeaderLineStep(dc);

    // The phone label's width is measured in the font the DC holds before
    // the header font is made.
    char phone_label[256];
    label("PATIENT", "Phone", "PATIENT Phone", phone_label);
    const std::string phone_prefix = std::string(phone_label) + " ";
    SIZE phone_size{};
    GetTextExtentPoint32(dc, phone_prefix.c_str(), static_cast<int>(phone_prefix.size()), &phone_size);

    const int old_map = SetMapMode(dc, MM_TEXT);
    const COLORREF old_colour = SetTextColor(dc, SharedGdi.colours[kBlack]);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    HFONT font = make_header_font(a);
    HGDIOBJ old_font = SelectObject(dc, font);

    static constexpr const char* kHospital[4][2] = {
        {"Name", "HOSPITAL NAME"},
        {"Address1", "HOSPITAL Address1"},
        {"Address2", "HOSPITAL Address2"},
        {"Phone", "HOSPITAL Phone"}};
    // Starts two steps above a tenth of the page. On that page at 600 dpi the lines begin at 431,
    // 537, 643 and 749, and the last ends at 854, above the boxes.
    RECT line{W / 10, H / 10 - 2 * s, X, 0};
    line.bottom = line.top + a;
    for (const auto& h : kHospital) {
        char text[256];
        label("HOSPITAL", h[0], h[1], text);
        DrawHeaderText(dc, &line, nullptr, text, nullptr);
        OffsetRect(&line, 0, a + 1);
    }

    // The order matters: boxes 0 to 5 match kLabels by index, and 6 to 9 take the name, title,
    // address block and identity number.
    const RECT boxes[10] = {
        {W / 10, y0, 2 * (W / 10), y0 + s},
        {X - W / 4, y0, X - W / 4 + W / 11, y0 + s},
        {W / 10, y0 + s, 2 * (W / 10), y0 + 6 * s},
        {X - W / 4, y0 + s, X - W / 4 + W / 11, y0 + 6 * s},
        {W / 10, y0 + 6 * s, X, H - H / 5},
        {W / 10, H - H / 5, X, H - H / 10},
        {2 * (W / 10), y0, X - W / 4, y0 + s},
        {X - W / 4 + W / 11, y0, X, y0 + s},
        {2 * (W / 10), y0 + s, X - W / 4, y0 + 6 * s},
        {X - W / 4 + W / 11, y0 + s, X, y0 + 6 * s}};
    // The frames are filled with white, so they have to be drawn before any text.
    for (const RECT& b : boxes) frame(dc, b.left, b.top, b.right, b.bottom);

    static constexpr const char* kLabels[6][3] = {
        {"PATIENT", "Name", "PATIENT Name"},         {"PATIENT", "Sex", "PATIENT Sex"},
        {"PATIENT", "Address", "PATIENT Address"},   {"PATIENT", "Identity", "PATIENT Identity"},
        {"PATIENT", "Images", "PATIENT Images:"},    {"DOCTOR", "Diagnosis", "DOCTOR Diagnosis:"}};
    for (int i = 0; i < 6; ++i) {
        char text[256];
        label(kLabels[i][0], kLabels[i][1], kLabels[i][2], text);
        DrawHeaderText(dc, &boxes[i], text, nullptr, nullptr);
    }

    char signature[256], date_label[256], today[80] = "";
    label("DOCTOR", "Signature", "DOCTOR Signature:", signature);
    label("DOCTOR", "Date", "Date:", date_label);
    const int today_length = GetTodayText(0, today);
    const std::string signed_line = std::string(signature) + std::string(39, ' ') + date_label +
                                    std::string(4, ' ') + std::string(today, today_length);
    // The bottom row of box 5, one step high and aligned to the right.
    RECT signature_line{boxes[5].left, (H - H / 10) - s, boxes[5].right, H - H / 10};
    DrawHeaderText(dc, &signature_line, nullptr, nullptr, signed_line.c_str());

    const PatientRecord& p = CurrentPatient;
    char name[64];
    JoinNameForHeader(name, p.patient.name, p.patient.first_name);
    DrawHeaderText(dc, &boxes[6], name, nullptr, nullptr);
    const std::string title = trimmed(p.patient.title, 3);
    DrawHeaderText(dc, &boxes[7], title.c_str(), nullptr, nullptr);

    // A copy that moves down line by line; boxes[8] itself stays as it is.
    RECT at = boxes[8];
    auto next_line = [&](const std::string& text) {
        DrawHeaderText(dc, &at, text.c_str(), nullptr, nullptr);
        at.top += a + 1;
    };
    next_line(trimmed(p.address1, 30));
    next_line(trimmed(p.address2, 30));
    // Region and postal code always fill 2 and 10 columns, so the city starts at the 13th
    // character.
    next_line(right_aligned(reinterpret_cast<const char*>(&p.region_code), 2) + right_aligned(p.postal_code, 10) + trimmed(p.city, 30));
    // Drawn without moving down, so the first number shares the label's line; the second goes one
    // line lower at the same left edge.
    DrawHeaderText(dc, &at, phone_prefix.c_str(), nullptr, nullptr);
    RECT phones = at;
    phones.left += phone_size.cx;
    DrawHeaderText(dc, &phones, telephone(p.phone1, p.phone1_extension).c_str(), nullptr, nullptr);
    phones.top += a + 1;
    DrawHeaderText(dc, &phones, telephone(p.phone2, p.phone2_extension).c_str(), nullptr, nullptr);

    const std::string identity = trimmed(p.social_security, 20);
    DrawHeaderText(dc, &boxes[9], identity.c_str(), nullptr, nullptr);

    // The old font goes back first, because a font still selected in the DC cannot be deleted.
    SelectObject(dc, old_font);
    DeleteObject(font);
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_colour);
    SetMapMode(dc, old_map);
}
