// Loading libraries: ordinals, reference counts, attach and detach, data
// loads, libraries linked at load time, and the search for library files.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "linked_module.h"
#include "test_markers.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/resources.h"
#include "zw/module.h"
#include "zw/paths.h"

namespace {

namespace fs = std::filesystem;

// Casts the address GetProcAddress gives to the type F the caller names. The cast checks nothing,
// so F must match the export's real signature. `name` may also be an ordinal wrapped in
// MAKEINTRESOURCE. A missing export comes back as null, so check before calling where that can
// happen.
template <class F>
F proc(HMODULE m, LPCSTR name) {
    return reinterpret_cast<F>(GetProcAddress(m, name));
}

// Takes the folder from the running program's own link in /proc, so it stays right after a test
// changes the current directory.
fs::path program_folder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

TEST(ModuleExports, OrdinalsNamesAliasesAndGaps) {
    HMODULE m = LoadLibrary("zwordtest.dll"); // names match without regard to case
    ASSERT_TRUE(m) << GetLastError();
    using Binary = int (*)(int, int);
    using Unary = int (*)(int);
    using Nullary = int (*)();

    ASSERT_NE(proc<Binary>(m, "Add"), nullptr);
    EXPECT_EQ(proc<Binary>(m, "Add")(2, 3), 5);
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(2)), GetProcAddress(m, "Add"));
    // One function under two names and two ordinals.
    FARPROC twice = GetProcAddress(m, "Twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(GetProcAddress(m, "Double"), twice);
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(3)), twice);
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(4)), twice);
    EXPECT_EQ(reinterpret_cast<Unary>(twice)(21), 42);
    // Ordinal 9 is exported with a null name, so its number is the only way to reach it.
    EXPECT_EQ(proc<Nullary>(m, MAKEINTRESOURCE(9))(), 42);
    EXPECT_EQ(proc<Nullary>(m, "NameOnly")(), 7);

    struct Missing {
        LPCSTR name;
        const char* why;
    };
    // The library exports ordinals 2, 3, 4 and 9. So 5 and 8 are the two ends of the gap, and 10
    // is one past the highest. NameOnly is listed with ordinal 0, yet asking for ordinal 0 must
    // not find it.
    const Missing missing[] = {
        {MAKEINTRESOURCE(5), "gap"},         {MAKEINTRESOURCE(8), "gap"},
        {MAKEINTRESOURCE(10), "past end"},   {MAKEINTRESOURCE(0), "ordinal 0 names nothing"},
        {"add", "names are case-sensitive"}, {"Missing", "no such name"},
    };
    for (const auto& c : missing) {
        // Cleared for each case, so an error left by the case before cannot satisfy the check
        // below.
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(m, c.name), nullptr) << c.why;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << c.why;
    }
    // Gives back the only reference. The next test counts references and attaches from an unloaded
    // library and would fail if this one stayed loaded.
    EXPECT_TRUE(FreeLibrary(m));
}

// The counters live in environment variables of this process and keep rising from test to test, so
// the test compares with the values read at its start instead of with fixed numbers.
TEST(ModuleLoading, ReferenceCountsAttachOnceAndDetachAtTheLastFree) {
    const int attached = zwtest_read("ORD", "ATTACH");
    const int detached = zwtest_read("ORD", "DETACH");
    HMODULE a = LoadLibrary("ZWORDTEST.DLL");
    HMODULE b = LoadLibrary("ZWORDTEST"); // ".DLL" appended
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(zw::module_reference_count(a), 2);
    EXPECT_EQ(zwtest_read("ORD", "ATTACH"), attached + 1);
    EXPECT_EQ(GetModuleHandle("zwordtest.DLL"), a);

    // The count goes from 2 to 1: no detach yet, and the exports still resolve through the handle.
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(zwtest_read("ORD", "DETACH"), detached);
    EXPECT_NE(GetProcAddress(a, "Add"), nullptr);

    // The count goes from 1 to 0, and only now does the entry see its detach and the name stop
    // resolving.
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(zwtest_read("ORD", "DETACH"), detached + 1);
    EXPECT_EQ(GetModuleHandle("ZWORDTEST.DLL"), nullptr);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(a, "Add"), nullptr); // a stale handle reaches nothing
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FreeLibrary(a));

    // Loaded again, it attaches again.
    HMODULE c = LoadLibrary("ZWORDTEST.DLL");
    ASSERT_TRUE(c);
    EXPECT_EQ(zwtest_read("ORD", "ATTACH"), attached + 2);
    EXPECT_TRUE(FreeLibrary(c));
}

// The entry of ZWFAIL.DLL counts the attach and then returns FALSE. The loader must call it once
// more to detach, drop the module and report ERROR_DLL_INIT_FAILED, so both counters rise by
// exactly one.
TEST(ModuleLoading, AFailingAttachFailsTheLoadAndDetachesAtOnce) {
    const int attached = zwtest_read("FAIL", "ATTACH");
    const int detached = zwtest_read("FAIL", "DETACH");
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("ZWFAIL.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(zwtest_read("FAIL", "ATTACH"), attached + 1);
    EXPECT_EQ(zwtest_read("FAIL", "DETACH"), detached + 1);
    EXPECT_EQ(GetModuleHandle("ZWFAIL.DLL"), nullptr);
    // Nothing of it stays mapped.
    EXPECT_EQ(::dlopen((program_folder() / "ZWFAIL.DLL").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(ModuleLoading, ErrorsForMissingAndForeignFiles) {
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("NOSUCHLIB.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("C:\\NOWHERE\\NOSUCHLIB.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // A file that is no library at all.
    std::ofstream(zw::current_linux_directory() / "NOTALIB.DLL") << "MZ this is text";
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("NotALib.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    SetLastError(0);
    // A data load runs no code but still has to recognise the file format, so it fails with the
    // same error as a normal load.
    EXPECT_EQ(LoadLibraryEx("NotALib.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

// A module file cut short anywhere (inside a loaded segment, the dynamic
// table, the section headers) is refused before the system loader sees it.
TEST(ModuleLoading, AModuleCutShortIsNoExecutable) {
    std::ifstream in(program_folder() / "ZWORDTEST.DLL", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixed lengths below go up to 4097, and with a shorter file the write would read past the
    // end of `whole`.
    ASSERT_GT(whole.size(), 4096u);
    // Several lengths come as neighbours, such as 63, 64 and 65, so that a bounds check off by one
    // shows up. The last one lacks a single byte.
    std::vector<std::size_t> lengths = {
        0, 3, 4, 51, 52, 63, 64, 65, 200, 4095, 4096, 4097, whole.size() - 1};
    // Spreads about 97 more cuts evenly over the file: 9700 bytes would give a step of 100 and
    // lengths 100, 200 and so on to 9600. The size check above keeps the step at 42 or more; a
    // step of 0 would loop for ever.
    for (std::size_t step = whole.size() / 97, n = step; n < whole.size(); n += step)
        lengths.push_back(n);
    const fs::path folder = zw::current_linux_directory();
    for (std::size_t length : lengths) {
        const std::string name = "CUT" + std::to_string(length) + ".DLL";
        // The stream is a temporary that closes at the end of this statement, so the cut file is
        // fully written before LoadLibrary opens it.
        std::ofstream(folder / name, std::ios::binary)
            .write(whole.data(), static_cast<std::streamsize>(length));
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(name.c_str()), nullptr) << length << " of " << whole.size();
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << length;
        fs::remove(folder / name);
    }
}

TEST(ModuleLoading, ADataLoadRunsNoCodeAndReadsResourcesFromTheFile) {
    const int attached = zwtest_read("ORD", "ATTACH");
    HMODULE data = LoadLibraryEx("ZWORDTEST.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(data) << GetLastError();
    EXPECT_EQ(zwtest_read("ORD", "ATTACH"), attached);
    // With RTLD_NOLOAD, dlopen maps nothing and only finds a library that is already mapped, so
    // null shows the data load bypassed the system loader. This needs every earlier test to have
    // freed its ZWORDTEST.DLL.
    EXPECT_EQ(::dlopen((program_folder() / "ZWORDTEST.DLL").c_str(), RTLD_NOW | RTLD_NOLOAD),
              nullptr);
    EXPECT_EQ(GetProcAddress(data, "Add"), nullptr);
    EXPECT_EQ(GetModuleHandle("ZWORDTEST.DLL"), nullptr); // data loads are not modules to run
    EXPECT_TRUE(FreeLibrary(data));

    HMODULE res = LoadLibraryEx("ZWRESFIX.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(res);
    char text[64];
    // The result is the number of characters without the terminator: "Lumoray" has 7.
    EXPECT_EQ(LoadString(res, 1, text, sizeof text), 7);
    EXPECT_STREQ(text, "Lumoray");
    EXPECT_TRUE(FreeLibrary(res));
}

// The system loader maps ZWLINKED.DLL before any test runs, so its attach count is checked as
// exactly 1, without a starting value to compare with.
TEST(ModuleLoading, ALibraryLinkedAtLoadTimeIsTheLoadedModule) {
    EXPECT_EQ(ZwLinkedValue(), 1234);
    HMODULE linked = GetModuleHandle("ZWLINKED.DLL");
    ASSERT_TRUE(linked);
    EXPECT_EQ(zwtest_read("LINKED", "ATTACH"), 1);
    EXPECT_EQ(LoadLibrary("zwlinked"), linked);
    // The same address both ways shows there is one copy of the library; a second mapping would
    // have its own ZwLinkedValue.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(linked, MAKEINTRESOURCE(5))),
              reinterpret_cast<void*>(&ZwLinkedValue));
    // One LoadLibrary is followed by two frees. The second has no load to match, yet it succeeds
    // and leaves the module in place.
    EXPECT_TRUE(FreeLibrary(linked));
    EXPECT_TRUE(FreeLibrary(linked)); // never unloaded: the program links it
    EXPECT_EQ(GetModuleHandle("ZWLINKED.DLL"), linked);
    EXPECT_EQ(zwtest_read("LINKED", "ATTACH"), 1);
    EXPECT_EQ(zwtest_read("LINKED", "DETACH"), 0);
}

// Follows the counters of both libraries through two rounds. The fixed numbers hold because no
// other test here loads either library.
TEST(ModuleLoading, ALibraryBroughtInByAnotherFollowsItsReferences) {
    using Nullary = int (*)();
    HMODULE parent = LoadLibrary("ZWPARENT.DLL");
    ASSERT_TRUE(parent) << GetLastError();
    EXPECT_EQ(zwtest_read("CHILD", "ATTACH"), 1);
    EXPECT_EQ(zwtest_read("PARENT", "ATTACH"), 1);
    // ParentValue adds 1 to the child's 77, so 78 shows that the call between the two libraries
    // works.
    EXPECT_EQ(proc<Nullary>(parent, "ParentValue")(), 78);
    HMODULE child = GetModuleHandle("ZWCHILD.DLL");
    ASSERT_TRUE(child);

    // Loaded by name too, the child outlives its parent.
    EXPECT_EQ(LoadLibrary("ZWCHILD.DLL"), child);
    // Unloading the parent drops the reference it held on the child. The one from LoadLibrary
    // remains, so the child is not detached and its code can still be called.
    EXPECT_TRUE(FreeLibrary(parent));
    EXPECT_EQ(zwtest_read("PARENT", "DETACH"), 1);
    EXPECT_EQ(zwtest_read("CHILD", "DETACH"), 0);
    EXPECT_EQ(proc<Nullary>(child, MAKEINTRESOURCE(1))(), 77);
    EXPECT_TRUE(FreeLibrary(child));
    EXPECT_EQ(zwtest_read("CHILD", "DETACH"), 1);
    EXPECT_EQ(GetModuleHandle("ZWCHILD.DLL"), nullptr);

    // Alone, the child goes with its parent.
    parent = LoadLibrary("ZWPARENT.DLL");
    ASSERT_TRUE(parent);
    // Second round: the child attaches again with the parent, and its second detach comes from the
    // parent's free alone.
    EXPECT_EQ(zwtest_read("CHILD", "ATTACH"), 2);
    EXPECT_TRUE(FreeLibrary(parent));
    EXPECT_EQ(zwtest_read("CHILD", "DETACH"), 2);
    EXPECT_EQ(::dlopen((program_folder() / "ZWCHILD.DLL").c_str(), RTLD_NOW | RTLD_NOLOAD),
              nullptr);
}

TEST(ModuleLoading, SearchesTheProgramFolderThenTheCurrentThenTheSystemFolder) {
    // CreateDirectory fails when the folder is left from an earlier run, which is just as good
    // here.
    ASSERT_TRUE(CreateDirectory("C:\\WORK", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(SetCurrentDirectory("C:\\WORK"));
    const fs::path resfix = program_folder() / "ZWRESFIX.DLL";
    auto system = zw::to_linux_path(zw::system_directory());
    ASSERT_TRUE(system);
    fs::create_directories(*system);
    fs::copy_file(resfix, zw::current_linux_directory() / "CurOnly.Dll",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(resfix, *system / "sysonly.dll", fs::copy_options::overwrite_existing);
    // A library of the program folder's name in the current folder loses.
    fs::copy_file(resfix, zw::current_linux_directory() / "ZWORDTEST.DLL",
                  fs::copy_options::overwrite_existing);

    struct Case {
        const char* name;
        fs::path expected;
    };
    // The first two names exist in one searched folder each, with other letter case or no
    // extension. The third is in both the program folder and the current one, so it shows which is
    // searched first. The last gives a full path and needs no search.
    const Case cases[] = {
        {"CURONLY.DLL", zw::current_linux_directory() / "CurOnly.Dll"},
        {"SYSONLY", *system / "sysonly.dll"},
        {"zwordtest.dll", program_folder() / "ZWORDTEST.DLL"},
        {"C:\\WORK\\curonly.dll", zw::current_linux_directory() / "CurOnly.Dll"},
    };
    for (const auto& c : cases) {
        HMODULE m = LoadLibraryEx(c.name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(m) << c.name << " " << GetLastError();
        // Only the expected path is made canonical here, so module_linux_path must return a path
        // with links already resolved.
        EXPECT_EQ(zw::module_linux_path(m), fs::canonical(c.expected)) << c.name;
        FreeLibrary(m);
    }
}

TEST(ModuleQueries, FileNamesAreWindowsPaths) {
    HMODULE m = LoadLibrary("ZWORDTEST.DLL");
    ASSERT_TRUE(m);
    char path[MAX_PATH];
    DWORD n = GetModuleFileName(m, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    // The returned length leaves out the terminator.
    EXPECT_EQ(n, std::strlen(path));
    EXPECT_TRUE(std::string_view(path).ends_with("\\ZWORDTEST.DLL")) << path;
    EXPECT_EQ(path[1], ':') << path;
    auto back = zw::to_linux_path(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(fs::canonical(*back), fs::canonical(program_folder() / "ZWORDTEST.DLL"));

    // Truncated, still terminated, and the caller is told.
    char small[6];
    SetLastError(0);
    // When the name does not fit, the result is the buffer size, here 6: five characters of the
    // path and the terminator.
    EXPECT_EQ(GetModuleFileName(m, small, sizeof small), sizeof small);
    EXPECT_EQ(small[5], '\0');
    EXPECT_EQ(std::string_view(small), std::string_view(path, 5));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    FreeLibrary(m);

    // The program itself.
    HMODULE program = GetModuleHandle(nullptr);
    ASSERT_TRUE(program);
    // The program's file has no extension, but it must be found with and without ".EXE" and in any
    // letter case.
    EXPECT_EQ(GetModuleHandle("modules_tests"), program);
    EXPECT_EQ(GetModuleHandle("MODULES_TESTS.EXE"), program);
    ASSERT_GT(GetModuleFileName(nullptr, path, MAX_PATH), 0u);
    EXPECT_TRUE(std::string_view(path).ends_with("\\modules_tests")) << path;
}

// A module reached through a link in a drive is named where it was found,
// whatever folder outside the drives the link leads to, so that it finds
// the files beside it.
TEST(ModuleQueries, ModuleReachedThroughALinkIsNamedWhereItWasFound) {
    auto drive_c = zw::to_linux_path("C:\\");
    ASSERT_TRUE(drive_c);
    const fs::path folder = *drive_c / "LINKED";
    fs::create_directories(folder);
    // A link left by an interrupted run would make create_symlink throw.
    fs::remove(folder / "PLUGIN.DLL");
    fs::create_symlink(program_folder() / "ZWORDTEST.DLL", folder / "PLUGIN.DLL");
    HMODULE m = LoadLibrary("C:\\LINKED\\PLUGIN.DLL");
    ASSERT_TRUE(m) << GetLastError();
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileName(m, path, MAX_PATH), 0u);
    EXPECT_STREQ(path, "C:\\LINKED\\PLUGIN.DLL");
    FreeLibrary(m);
    // Removes the link itself, not the library it points to.
    fs::remove_all(folder);
}

} // namespace
