// Base types of the Windows-style interface that the system's code is written
// against: integer widths, strings, handles, callbacks and the small macros
// every file uses. LONG, DWORD and UINT are 32 bits; WPARAM, LPARAM, LRESULT
// and the *_PTR types are pointer-sized.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
#define CONST const
#define IN
#define OUT
#define OPTIONAL

using BOOL = std::int32_t;
using BOOLEAN = std::uint8_t;
using BYTE = std::uint8_t;
using CHAR = char;
using UCHAR = std::uint8_t;
using WCHAR = char16_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using SSIZE_T = std::ptrdiff_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using COLORREF = DWORD;
using LCID = DWORD;
using LANGID = WORD;
using FLOAT = float;

using VOID = void;
using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using PSTR = char*;
using PCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using TCHAR = char;
using LPBYTE = BYTE*;
using PBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPLONG = LONG*;
using PLONG = LONG*;
using LPINT = INT*;
using LPBOOL = BOOL*;
using PULONG = ULONG*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// ---------------------------------------------------------------------------
// Handles.
//
// Every handle is a positive 32-bit value below 0x80000000 handed out by a
// handle table, never an address, so it can be stored in 4-byte record
// fields, window words, files and messages between processes. 0 and 0xFFFF
// are never valid. Each kind of handle is its own type; a specific kind
// converts implicitly to its generic family (HBRUSH -> HGDIOBJ; GDI objects
// are not kernel objects, so not HGDIOBJ -> HANDLE) and every other
// conversion, to integers included, is an explicit cast as in C code:
// `(HWND)wParam`, `(LPARAM)hwnd`, `(HBRUSH)SelectObject(dc, b)`.
// NULL and the literal 0 convert implicitly to the empty handle.
// ---------------------------------------------------------------------------
namespace win_handle_tags {
struct Any {};                      // HANDLE: kernel objects (files, processes, mutexes...)
struct Gdi {};                      // HGDIOBJ
struct Window {};
struct Global {};                   // HGLOBAL / HLOCAL
struct Module {};
struct Resource {};                 // HRSRC
struct Key {};                      // HKEY
struct Menu {};
struct Icon {};                     // HICON and HCURSOR
struct Dc {};
struct Hook {};
struct DeferPos {};
struct Drop {};
struct Task {};
struct Pen { using Family = Gdi; };
struct Brush { using Family = Gdi; };
struct Font { using Family = Gdi; };
struct Bitmap { using Family = Gdi; };
struct Palette { using Family = Gdi; };
struct Region { using Family = Gdi; };
template <class T>
concept HasFamily = requires { typename T::Family; };
template <class From, class To>
constexpr bool widens_to() {
    if constexpr (std::is_same_v<From, To>) {
        return true;
    } else if constexpr (HasFamily<From>) {
        return widens_to<typename From::Family, To>();
    } else {
        return false;
    }
}
}  // namespace win_handle_tags

template <class Tag>
struct WinHandle {
    std::uint32_t value = 0;

    constexpr WinHandle() = default;
    // NULL, nullptr and the literal 0 make the empty handle.
    constexpr WinHandle(std::nullptr_t) {}
    // Integers become handles only through an explicit cast.
    template <class I>
        requires std::is_integral_v<I>
    constexpr explicit WinHandle(I v) : value(static_cast<std::uint32_t>(v)) {}
    // Pointers appear where C code stores a handle in a void* or LPVOID.
    template <class P>
    explicit WinHandle(P* p) : value(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p))) {}
    // A specific kind widens implicitly to its family...
    template <class From>
        requires(!std::is_same_v<From, Tag> && win_handle_tags::widens_to<From, Tag>())
    constexpr WinHandle(WinHandle<From> h) : value(h.value) {}
    // ...and any other conversion between kinds is explicit.
    template <class From>
        requires(!std::is_same_v<From, Tag> && !win_handle_tags::widens_to<From, Tag>())
    constexpr explicit WinHandle(WinHandle<From> h) : value(h.value) {}

    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
    constexpr explicit operator I() const { return static_cast<I>(value); }
    template <class P>
    explicit operator P*() const { return reinterpret_cast<P*>(static_cast<std::uintptr_t>(value)); }
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator!() const { return value == 0; }

    friend constexpr bool operator==(WinHandle a, WinHandle b) { return a.value == b.value; }
    friend constexpr auto operator<=>(WinHandle a, WinHandle b) { return a.value <=> b.value; }
};

using HANDLE = WinHandle<win_handle_tags::Any>;
using HGDIOBJ = WinHandle<win_handle_tags::Gdi>;
using HWND = WinHandle<win_handle_tags::Window>;
using HGLOBAL = WinHandle<win_handle_tags::Global>;
using HLOCAL = HGLOBAL;
using HMODULE = WinHandle<win_handle_tags::Module>;
using HINSTANCE = HMODULE;
using HRSRC = WinHandle<win_handle_tags::Resource>;
using HKEY = WinHandle<win_handle_tags::Key>;
using HMENU = WinHandle<win_handle_tags::Menu>;
using HICON = WinHandle<win_handle_tags::Icon>;
using HCURSOR = HICON;
using HDC = WinHandle<win_handle_tags::Dc>;
using HHOOK = WinHandle<win_handle_tags::Hook>;
using HDWP = WinHandle<win_handle_tags::DeferPos>;
using HDROP = WinHandle<win_handle_tags::Drop>;
using HTASK = WinHandle<win_handle_tags::Task>;
using HPEN = WinHandle<win_handle_tags::Pen>;
using HBRUSH = WinHandle<win_handle_tags::Brush>;
using HFONT = WinHandle<win_handle_tags::Font>;
using HBITMAP = WinHandle<win_handle_tags::Bitmap>;
using HPALETTE = WinHandle<win_handle_tags::Palette>;
using HRGN = WinHandle<win_handle_tags::Region>;
using PHANDLE = HANDLE*;
using LPHANDLE = HANDLE*;
using PHKEY = HKEY*;

static_assert(sizeof(HWND) == 4 && std::is_trivially_copyable_v<HWND>);
static_assert(std::is_standard_layout_v<HGLOBAL>);

using HFILE = int;
#define HFILE_ERROR ((HFILE)-1)
#define INVALID_HANDLE_VALUE (HANDLE(0xFFFFFFFFu))

// ---------------------------------------------------------------------------
// Callbacks.
// ---------------------------------------------------------------------------
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);
using FARPROC = INT_PTR (*)();
using PROC = FARPROC;

// ---------------------------------------------------------------------------
// Small structures shared by every area.
// ---------------------------------------------------------------------------
struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;
using PPOINT = POINT*;
struct POINTS {
    SHORT x;
    SHORT y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using PRECT = RECT*;
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;
using PFILETIME = FILETIME*;
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;
using PSYSTEMTIME = SYSTEMTIME*;
struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;
using PLARGE_INTEGER = LARGE_INTEGER*;

// ---------------------------------------------------------------------------
// Word and colour macros.
// ---------------------------------------------------------------------------
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))

// Resource names: small integers travel in a pointer, as on the target system.
#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEA(i) MAKEINTRESOURCE(i)
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

