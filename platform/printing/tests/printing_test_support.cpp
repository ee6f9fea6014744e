// Fixture, test page and PDF tools for the printing tests.
#include "printing_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "win/errors.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/mul_div.h"
#include "win/profile.h"
#include "zw/drive_control.h"
#include "zw/folders.h"
#include "zw/gdi_surface.h"
#include "zw/paths.h"

// POSIX leaves this declaration to the program. run_tool passes it on so that the tools inherit
// the tests' environment.
extern char** environ;

namespace printing_test {

std::filesystem::path out_folder() {
    return *zw::to_linux_path(kOutFolder);
}

void set_devices(const std::vector<std::pair<std::string, std::string>>& entries,
                 const std::string& default_device) {
    // The section stays, empty when there are no entries: no section at all
    // would install the first printer.
    WriteProfileSection("devices", "\0");
    for (const auto& [name, value] : entries)
        WriteProfileString("devices", name.c_str(), value.c_str());
    // A null value deletes the key, so there is no default printer at all rather than one with an
    // empty name.
    WriteProfileString("windows", "device",
                       default_device.empty() ? nullptr : default_device.c_str());
}

void install_printers(bool with_default) {
    // An entry's value is "driver,port", and the default device has the printer's name in front of
    // these two.
    set_devices({{"Laser", "PDF,C:\\PRINTS"},
                 {"Recorder", "zwrecord,C:\\PRINTS"},
                 {"Failing", "zwfail,C:\\PRINTS"},
                 {"Bander", "zwband,C:\\PRINTS"}},
                with_default ? "Laser,PDF,C:\\PRINTS" : "");
}

void PrintingTest::SetUp() {
    // The drives come first: a full or write-protected drive would get in the way of the folder
    // work below.
    zw::drives::reset();
    zw::printing::testing::reset();
    install_printers();
    // The folder usually exists already. The call then fails and changes nothing, so its result is
    // not looked at.
    CreateDirectory(kOutFolder, nullptr);
    std::error_code ec;
    // With an error code the iterator is simply empty when the folder cannot be read, instead of
    // throwing.
    for (auto& entry : std::filesystem::directory_iterator(out_folder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void PrintingTest::TearDown() {
    // Done here as well, so a test that stops at a failed ASSERT does not leave its drive full or
    // protected.
    zw::drives::reset();
    zw::printing::testing::reset();
}

// Full paths, sorted because a directory is listed in no fixed order. A folder that cannot be read
// gives an empty list, the same as an empty one.
std::vector<std::filesystem::path> pdfs_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".pdf") out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Bare names of everything in the folder, temporary files included, so an empty result means that
// a job left nothing at all.
std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Packs the settings as a movable global block, the form in which PrintDlg takes them. The handle
// goes to the caller, who frees it or passes it on.
HGLOBAL settings_block(const std::string& device, int dpi, short orientation,
                       const std::string& target) {
    zw::printing::PrintSettings s;
    s.dpi = dpi;
    s.orientation = orientation;
    s.target = target;
    auto bytes = zw::printing::block_of_settings(device, s);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// In code page 1252 E9 is an accented e and 80 the euro sign, so the caption takes text beyond
// ASCII through the printer.
std::string caption_of_page(int page) {
    return "Caption \xE9t\xE9 \x80 12 page " + std::to_string(page);
}

namespace {

// The test page is laid out for 300 dpi and enlarged by whole numbers: 300 gives 1 and 600 gives
// 2. The division drops any remainder, so use multiples of 300; below 300 the whole page would
// shrink to nothing.
int scale_of(int dpi) {
    return dpi / 300;
}

// Grey value of the 8-bit picture at (i, j), j counted from the top.
int grey_at(int i, int j) {
    // The largest value is 63 * 3 + 47 = 236, which still fits a byte.
    return i * 3 + j;
}
// The 24-bit picture is made of 8 x 8 cells, so that its cells have pixels
// two pixels inside their edges even at its own size.
COLORREF colour_at(int i, int j) {
    // The 40 x 32 picture has cells 0 to 4 across and 0 to 3 down, so red ends at 200, green at
    // 180 and blue at 55, all within a byte.
    return RGB((i / 8) * 50, (j / 8) * 60, 255 - (i / 8) * 50);
}

// expected_pixels names corner pixels such as (63, 47), so it has to change along with these
// sizes. A grey row of 64 bytes is already a multiple of four and needs no padding.
constexpr int kGreyW = 64, kGreyH = 48, kColourW = 40, kColourH = 32;

} // namespace

// Everything is placed in 300 dpi units times k. expected_pixels repeats these positions and
// colours by hand, so a change here needs the same change there.
void draw_test_page(HDC dc, int page) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const int k = scale_of(dpi);
    // Nine points in dots. MulDiv rounds, so 300 dpi gives 38 (from 37.5) and 600 dpi gives 75.
    const int p = MulDiv(9, dpi, 72);

    LOGFONTA lf{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    // A negative height asks for the height of the characters rather than of the whole cell: -36
    // at 300 dpi, with a width of 38 * 5 / 12 = 15.
    lf.lfHeight = -(p - 2);
    lf.lfWidth = p * 5 / 12;
    lf.lfWeight = 100;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    std::string caption = caption_of_page(page);
    TextOut(dc, 50 * k, 40 * k, caption.c_str(), static_cast<int>(caption.size()));
    RECT line{50 * k, 80 * k, 1000 * k, 120 * k};
    DrawText(dc, "Second line", -1, &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // GDI objects must not be deleted while selected, so the old font goes back in first. The pens
    // and the brush below follow the same order.
    SelectObject(dc, old_font);
    DeleteObject(font);

    HPEN black = CreatePen(PS_SOLID, 3 * k, RGB(0, 0, 0));
    HGDIOBJ old_pen = SelectObject(dc, black);
    MoveToEx(dc, 50 * k, 150 * k, nullptr);
    LineTo(dc, 1000 * k, 150 * k);
    // PS_INSIDEFRAME keeps the full width of the pen within the rectangle. At 300 dpi the left
    // side covers columns 50 to 55 and the right side 394 to 399, where expected_pixels looks for
    // red at 52 and 397.
    HPEN red = CreatePen(PS_INSIDEFRAME, 6 * k, RGB(255, 0, 0));
    SelectObject(dc, red);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old_brush = SelectObject(dc, blue);
    Rectangle(dc, 50 * k, 200 * k, 400 * k, 400 * k);
    SelectObject(dc, old_brush);
    // old_pen is still the pen from before the black one, so this releases red, and black was
    // released when red was selected.
    SelectObject(dc, old_pen);
    DeleteObject(blue);
    DeleteObject(red);
    DeleteObject(black);

    // 8-bit grey picture, bottom-up, stretched five times.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } grey_info{};
    // A positive height means that the rows are stored from the bottom up.
    grey_info.h =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kGreyW, kGreyH, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i)
        grey_info.colors[i] =
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(kGreyW) * kGreyH);
    // The top row, j = 0, therefore goes into the last stored row, 47.
    for (int j = 0; j < kGreyH; ++j)
        for (int i = 0; i < kGreyW; ++i)
            grey[static_cast<std::size_t>(kGreyH - 1 - j) * kGreyW + i] =
                static_cast<std::uint8_t>(grey_at(i, j));
    // Each source pixel becomes a block of 5 * k dots a side, 5 x 5 at 300 dpi.
    StretchDIBits(dc, 500 * k, 200 * k, 5 * k * kGreyW, 5 * k * kGreyH, 0, 0, kGreyW, kGreyH,
                  grey.data(), reinterpret_cast<BITMAPINFO*>(&grey_info), DIB_RGB_COLORS, SRCCOPY);

    // 24-bit picture, bottom-up, at its own size.
    BITMAPINFO colour_info{};
    colour_info.bmiHeader = BITMAPINFOHEADER{
        sizeof(BITMAPINFOHEADER), kColourW, kColourH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // DIB rows are padded to a multiple of four bytes. At this width 40 * 3 = 120 needs no
    // padding, but another width might.
    const int stride = (kColourW * 3 + 3) & ~3;
    std::vector<std::uint8_t> colour(static_cast<std::size_t>(stride) * kColourH);
    for (int j = 0; j < kColourH; ++j)
        for (int i = 0; i < kColourW; ++i) {
            COLORREF c = colour_at(i, j);
            std::uint8_t* px = &colour[static_cast<std::size_t>(kColourH - 1 - j) * stride + i * 3];
            // 24-bit DIB pixels are stored blue, green, red.
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
        }
    // This call does not stretch: the picture stays 40 x 32 dots at any resolution, and only its
    // position grows with k.
    SetDIBitsToDevice(dc, 900 * k, 200 * k, kColourW, kColourH, 0, 0, 0, kColourH, colour.data(),
                      &colour_info, DIB_RGB_COLORS);
}

std::vector<ExpectedPixel> expected_pixels(int dpi) {
    const int k = scale_of(dpi);
    std::vector<ExpectedPixel> out{
        {500 * k, 150 * k, RGB(0, 0, 0), "black line"},
        {225 * k, 300 * k, RGB(0, 0, 255), "blue rectangle"},
        {50 * k + 2, 300 * k, RGB(255, 0, 0), "red frame, left"},
        {400 * k - 3, 300 * k, RGB(255, 0, 0), "red frame, right"},
        {1200 * k, 1200 * k, RGB(255, 255, 255), "paper"},
    };
    // The four corners and one inner pixel would show a flipped or shifted picture. Adding 2 * k
    // aims inside the enlarged block: at 300 dpi (63, 47) is looked for at x = 500 + 315 + 2 =
    // 817, y = 200 + 235 + 2 = 437, with grey 236.
    for (auto [i, j] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {20, 30}}) {
        COLORREF g = RGB(grey_at(i, j), grey_at(i, j), grey_at(i, j));
        out.push_back(
            {500 * k + 5 * k * i + 2 * k, 200 * k + 5 * k * j + 2 * k, g, "grey picture"});
    }
    // These points lie at the centres of cells, away from edges that rendering may blur. No factor
    // k is applied to i and j, since the picture is not enlarged. (36, 28) lies in the last cell,
    // RGB(200, 180, 55).
    for (auto [i, j] : {std::pair{4, 4}, {36, 4}, {4, 28}, {36, 28}, {20, 12}})
        out.push_back({900 * k + i, 200 * k + j, colour_at(i, j), "colour picture"});
    return out;
}

// Returns the first result that is 0 or less, or else that of EndDoc. The settings block stays the
// caller's and is unlocked as soon as the DC exists.
int print_test_document(const char* device, const char* document, int pages, HGLOBAL settings) {
    auto* dm = settings ? static_cast<DEVMODEA*>(GlobalLock(settings)) : nullptr;
    HDC dc = CreateDC(nullptr, device, nullptr, dm);
    if (settings) GlobalUnlock(settings);
    // A value of its own tells a printer that could not be opened from a job that failed.
    if (!dc) return -100;
    DOCINFOA info{sizeof(DOCINFOA), document, nullptr, nullptr, 0};
    int result = StartDoc(dc, &info);
    for (int page = 1; page <= pages && result > 0; ++page) {
        result = StartPage(dc);
        if (result > 0) draw_test_page(dc, page);
        if (result > 0) result = EndPage(dc);
    }
    if (result > 0) result = EndDoc(dc);
    // Reached after a failure too, when deleting the DC discards the unfinished job.
    DeleteDC(dc);
    return result;
}

// Runs a program found through PATH, without a shell, and collects its standard output. What it
// writes to standard error is not captured.
ToolResult run_tool(const std::vector<std::string>& argv) {
    ToolResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // posix_spawnp wants writable strings and a null pointer at the end, so the arguments are
    // copied. args must not change once raw points into it.
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the writing end open, the read loop below would never see the end of
    // the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        ADD_FAILURE() << argv[0]
                      << " cannot be started: install poppler-utils and qpdf (tools/setup.sh)";
        return result;
    }
    char buffer[65536];
    ssize_t n;
    // The output is read to its end before waiting. A tool that had filled the pipe would
    // otherwise block while this process waited for it to exit.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool killed by a signal counts as -1, so it cannot pass for a success.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

PdfInfo pdf_info(const std::filesystem::path& pdf) {
    PdfInfo info;
    ToolResult r = run_tool({"pdfinfo", pdf.string()});
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        // "Pages:" is six characters long, and stoi skips the spaces after it. If the tool fails
        // there are no such lines, and info keeps its initial values.
        if (line.starts_with("Pages:")) info.pages = std::stoi(line.substr(6));
        if (line.starts_with("Page size:"))
            std::sscanf(line.c_str(), "Page size: %lf x %lf", &info.width_pts, &info.height_pts);
    }
    return info;
}

std::vector<PdfImage> pdf_images(const std::filesystem::path& pdf) {
    std::vector<PdfImage> images;
    ToolResult r = run_tool({"pdfimages", "-list", pdf.string()});
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line); // header
    std::getline(in, line); // rule
    while (std::getline(in, line)) {
        // The columns are read by position, so those of no interest go into throwaway strings. A
        // line that ends before the two resolutions fails the stream and is left out.
        std::istringstream fields(line);
        PdfImage im;
        std::string num, type, comp, bpc, interp, object, generation;
        fields >> im.page >> num >> type >> im.width >> im.height >> im.color >> comp >> bpc >>
            im.encoding >> interp >> object >> generation >> im.x_ppi >> im.y_ppi;
        if (fields) images.push_back(im);
    }
    return images;
}

std::string pdf_text(const std::filesystem::path& pdf) {
    // The final "-" sends the text to standard output, where run_tool picks it up.
    return run_tool({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}).out;
}

bool qpdf_check(const std::filesystem::path& pdf, std::string* report) {
    ToolResult r = run_tool({"qpdf", "--check", pdf.string()});
    // Filled in before the verdict, so a failing test can print what the tool said.
    if (report) *report = r.out;
    return r.exit_code == 0 &&
           r.out.find("No syntax or stream encoding errors found") != std::string::npos;
}

// Counts the pixels that differ between the rendered page and the drawn one, looking only where
// the 5 x 5 square around a pixel has a single colour. Edges, which a renderer may smooth or move
// slightly, are thus left out. The offsets say where the drawn page's (0, 0) lies in the raster.
int compare_inside_edges(const Raster& raster, const zw::gdi::Surface& drawn, int offset_x,
                         int offset_y, int* compared) {
    const int w = drawn.width(), h = drawn.height();
    auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
    // The drawn page read once: a page at 300 dpi has eight million pixels.
    std::vector<COLORREF> page(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) page[at(x, y)] = drawn.pixel(x, y);
    // Pixels whose row neighbours two to each side are the same colour.
    std::vector<std::uint8_t> row_flat(page.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 2; x < w - 2; ++x) {
            // x runs from 2 to w - 3, so the two neighbours on each side stay within the row.
            const COLORREF* p = &page[at(x, y)];
            const COLORREF c = *p;
            row_flat[at(x, y)] = p[-2] == c && p[-1] == c && p[1] == c && p[2] == c;
        }
    int differing = 0, checked = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            const COLORREF c = page[at(x, y)];
            bool flat = true;
            // Five flat rows of the centre's colour make the whole square. The colour has to be
            // compared as well, because the rows above and below may be flat in another one.
            for (int dy = -2; dy <= 2 && flat; ++dy)
                flat = row_flat[at(x, y + dy)] && page[at(x, y + dy)] == c;
            if (!flat) continue;
            ++checked;
            if (raster.at(x + offset_x, y + offset_y) != c) ++differing;
        }
    // Lets the caller tell a true match from a result of 0 that came about because no pixel
    // qualified.
    if (compared) *compared = checked;
    return differing;
}

Raster render_page(const std::filesystem::path& pdf, int page, int dpi) {
    Raster raster;
    // The name is fixed, so only one page can be rendered at a time under this root. With
    // -singlefile the tool adds just ".ppm" to it.
    std::filesystem::path prefix = zw::user_root() / "render";
    run_tool({"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
              std::to_string(page), "-singlefile", pdf.string(), prefix.string()});
    std::ifstream in(prefix.string() + ".ppm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> raster.width >> raster.height >> maxval;
    // A single white space character separates the header from the pixels. Left unread, it would
    // shift every colour by one byte.
    in.get();
    // If the tool wrote no picture, magic is empty and the caller gets an empty raster.
    if (magic != "P6" || maxval != 255) return Raster{};
    raster.rgb.resize(static_cast<std::size_t>(raster.width) * raster.height * 3);
    in.read(reinterpret_cast<char*>(raster.rgb.data()),
            static_cast<std::streamsize>(raster.rgb.size()));
    // Removed so that a later call whose tool fails does not read this page again.
    std::filesystem::remove(prefix.string() + ".ppm");
    return raster;
}

} // namespace printing_test
