/*
 * Runs an Xvfb server of its own and watches and drives the program windows on it from outside.
 * The constructor starts the server and learns its display number through a pipe; the queries and
 * input methods reach it by display_, and the destructor ends it. Input and the search by name go
 * through xdotool in a shell, while the other queries open an Xlib connection for the one call. X
 * windows are matched to program windows by the _ZENLA_HWND property, whose value focused_window
 * and stacking return and title accepts.
 */
#include "x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Handed to posix_spawnp so that the server starts with the test's own environment.
extern char** environ;

namespace shell_e2e {

namespace {

// The shell's exit status tells whether it can find the tool. The name goes in unquoted, so it
// must be a plain word.
bool on_path(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The program's windows come and go while the server is asked about them:
// a window gone between two requests is an error of the second, which
// Xlib's own handler would end the test for. Those requests just fail.
int ignore_x_error(Display*, XErrorEvent*) {
    // Once this returns, Xlib carries on and the failed request reports 0 or null, which the
    // callers test. The result itself is ignored by Xlib.
    return 0;
}

// Lets a DisplayHandle close its connection on every way out of a function, early returns
// included.
struct DisplayCloser {
    void operator()(Display* d) const {
        if (d) XCloseDisplay(d);
    }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// The program window an X window stands for (its "_ZENLA_HWND"), 0 if none.
std::uint32_t program_window(Display* d, ::Window w) {
    // True asks for the atom only if it exists already. If no client has ever named it, no window
    // can carry the property and the answer is 0.
    const Atom name = XInternAtom(d, "_ZENLA_HWND", True);
    if (name == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::uint32_t handle = 0;
    // Asks for one 32-bit item. Xlib delivers format 32 as an array of unsigned long, eight bytes
    // each on 64-bit Linux, so the value is read as that type and then narrowed.
    if (XGetWindowProperty(d, w, name, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        handle = static_cast<std::uint32_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return handle;
}

// The root's viewable child that stands for `handle`; None without it.
::Window x_window_of(Display* d, std::uint32_t handle) {
    ::Window root = None, parent = None, *children = nullptr, found = None;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return None;
    // Only direct children of the root are looked at. A child that vanished since the query fails
    // its attributes request and is passed over.
    for (unsigned i = 0; i < n && found == None; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            program_window(d, children[i]) == handle)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

} // namespace

XScreen::XScreen(const std::string& screen) {
    // The handler holds for the whole process, not just for this object's connections.
    XSetErrorHandler(&ignore_x_error);
    if (!tools_present()) return;
    int fds[2];
    // Both ends close on exec, so the server gets the pipe only as descriptor 3, the copy made by
    // dup2, which does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, quiet, 2);
    // argv needs writable char pointers, hence named strings instead of literals; they must live
    // until posix_spawnp returns.
    std::string xvfb = "Xvfb", displayfd = "-displayfd", three = "3", s = "-screen", zero = "0",
                size = screen, nolisten = "-nolisten", tcp = "tcp";
    char* argv[] = {xvfb.data(), displayfd.data(), three.data(), s.data(), zero.data(),
                    size.data(), nolisten.data(), tcp.data(), nullptr};
    // With -1 the reading loop is skipped and the destructor has nothing to end.
    if (posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, argv, environ) != 0) xvfb_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The test's own write end must be closed before reading: while it is open, a server that dies
    // would not bring end of file, and the wait would run its full time.
    close(fds[1]);
    close(quiet);
    // The number comes once the server is ready; a server that cannot
    // start closes the pipe.
    std::string number;
    // Each byte may take up to 120 seconds. Reading stops at the newline, at end of file or at a
    // timeout; "99" and a newline give the display ":99".
    pollfd p{fds[0], POLLIN, 0};
    while (xvfb_ > 0 && poll(&p, 1, 120000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

XScreen::~XScreen() {
    // The test for a positive number matters: kill with -1 would signal every process the user may
    // signal. waitpid then collects the ended server so that no zombie stays.
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
}

bool XScreen::tools_present() {
    return on_path("Xvfb") && on_path("xdotool");
}

// Returns the exit status, or -1 if the shell did not exit normally. The arguments reach the shell
// as they stand, so callers do the quoting.
int XScreen::xdotool(const std::string& arguments) const {
    const int status = std::system(("DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Move and click are one xdotool run, so nothing from this class comes between them. Button 1 is
// the left one.
void XScreen::click(int x, int y) const {
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void XScreen::key(const std::string& keys) const {
    xdotool("key " + keys);
}

// The text stands in single quotes for the shell and therefore must not contain one.
void XScreen::type(const std::string& text) const {
    xdotool("type '" + text + "'");
}

std::uint32_t XScreen::focused_window() const {
    DisplayHandle d(XOpenDisplay(display_.c_str()));
    if (!d) return 0;
    ::Window w = None;
    int revert = 0;
    XGetInputFocus(d.get(), &w, &revert);
    // The focus may lie on an inner window without the property, so the search climbs parent by
    // parent and the nearest marked window wins. PointerRoot is a special focus value and no
    // window to ask about.
    while (w != None && w != PointerRoot) {
        if (const std::uint32_t handle = program_window(d.get(), w)) return handle;
        ::Window root = None, parent = None, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d.get(), w, &root, &parent, &children, &n)) break;
        if (children) XFree(children);
        // Stops below the root, whose own property is not wanted.
        if (parent == root) break;
        w = parent;
    }
    return 0;
}

std::vector<std::uint32_t> XScreen::stacking() const {
    std::vector<std::uint32_t> top_first;
    DisplayHandle d(XOpenDisplay(display_.c_str()));
    if (!d) return top_first;
    ::Window root = None, parent = None, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d.get(), DefaultRootWindow(d.get()), &root, &parent, &children, &n)) return top_first;
    // The root's children come bottom first.
    for (unsigned i = n; i-- > 0;) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d.get(), children[i], &a) || a.map_state != IsViewable) continue;
        // X windows that stand for no program window are left out, so the list holds handles only.
        if (const std::uint32_t handle = program_window(d.get(), children[i])) top_first.push_back(handle);
    }
    if (children) XFree(children);
    return top_first;
}

// No value means that no viewable window stands for the handle; an empty string means the window
// is there but gave no UTF-8 title.
std::optional<std::string> XScreen::title(std::uint32_t handle) const {
    DisplayHandle d(XOpenDisplay(display_.c_str()));
    if (!d) return std::nullopt;
    const ::Window w = x_window_of(d.get(), handle);
    if (w == None) return std::nullopt;
    const Atom name = XInternAtom(d.get(), "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d.get(), "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length counts units of four bytes, so up to 4096 bytes of title are read. count is in
    // bytes here because the format is 8.
    if (XGetWindowProperty(d.get(), w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

// xdotool's search exits with 0 when it finds a window. The pattern is a regular expression and
// must hold no single quote.
bool XScreen::shown_named(const std::string& pattern) const {
    return xdotool("search --onlyvisible --name '" + pattern + "'") == 0;
}

bool XScreen::screenshot(const std::string& ppm_file) const {
    int width = 0, height = 0;
    {
        // The inner block closes this connection before grab opens its own.
        DisplayHandle d(XOpenDisplay(display_.c_str()));
        if (!d) return false;
        width = DisplayWidth(d.get(), 0);
        height = DisplayHeight(d.get(), 0);
    }
    const Pixels p = grab(0, 0, width, height);
    // A width of 0 is how grab reports failure; no file is created then.
    if (p.width == 0) return false;
    std::FILE* out = std::fopen(ppm_file.c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", p.width, p.height);
    std::fwrite(p.rgb.data(), 1, p.rgb.size(), out);
    std::fclose(out);
    return true;
}

XScreen::Pixels XScreen::grab(int left, int top, int width, int height) const {
    Pixels p;
    DisplayHandle d(XOpenDisplay(display_.c_str()));
    if (!d || width <= 0 || height <= 0) return p;
    // An area reaching outside the screen is an X error, which the installed handler swallows; the
    // null image then leads to empty Pixels.
    XImage* image = XGetImage(d.get(), DefaultRootWindow(d.get()), left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = width;
    p.height = height;
    p.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The fixed shifts expect eight bits per colour with red on top: pixel 0x102030 gives
            // the bytes 0x10, 0x20, 0x30. A screen of another depth would need other shifts.
            p.rgb.push_back(static_cast<std::uint8_t>((pixel & image->red_mask) >> 16));
            p.rgb.push_back(static_cast<std::uint8_t>((pixel & image->green_mask) >> 8));
            p.rgb.push_back(static_cast<std::uint8_t>(pixel & image->blue_mask));
        }
    XDestroyImage(image);
    return p;
}

} // namespace shell_e2e
