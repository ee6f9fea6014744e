// The registry: value types and sizes, keys, the file, two writers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support.h"
#include "win/files.h"
#include "win/registry.h"

namespace {

using files_test::DriveFixture;

class RegistryTest : public DriveFixture {
  protected:
    // Opens the key the tests work under, creating it on first use. The caller closes the handle.
    // The check is an EXPECT because a gtest ASSERT can only stand in a function returning void,
    // so after a failure the caller may receive a null handle.
    HKEY zenla() {
        HKEY k = nullptr;
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zenla\\Zenla", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        return k;
    }
};

// Only changes the pointer type. The length is passed separately and, for strings, must count the
// NUL.
const BYTE* bytes(const char* s) {
    return reinterpret_cast<const BYTE*>(s);
}

// Every value is asked for three times: without a buffer for its size, with a buffer one byte
// short, and with room to spare. Names are looked up in another case than they were stored in, and
// the data must come back byte for byte.
TEST_F(RegistryTest, ValueTypesAndTheSizeRules) {
    HKEY k = zenla();
    const char datas[] = "C:\\Z\xC9NLA\\DATAS";
    DWORD one = 1;
    const BYTE blob[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(RegSetValueEx(k, "Datas", 0, REG_SZ, bytes(datas), sizeof datas), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, "UseDatasPath", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // The text has 10 characters and a NUL, hence 11. It is expected back with %WINDIR% still in
    // it, so reading does not expand it.
    ASSERT_EQ(RegSetValueEx(k, "Path", 0, REG_EXPAND_SZ, bytes("%WINDIR%\\x"), 11), ERROR_SUCCESS);
    // A null name sets the key's default value, which the table below reads back under an empty
    // name.
    ASSERT_EQ(RegSetValueEx(k, nullptr, 0, REG_SZ, bytes("default"), 8), ERROR_SUCCESS);

    struct Case {
        const char* name;
        DWORD type;
        std::string data;
    } cases[] = {
        {"datas", REG_SZ, std::string(datas, sizeof datas)},
        {"USEDATASPATH", REG_DWORD, std::string("\1\0\0\0", 4)},
        {"Blob", REG_BINARY, std::string(reinterpret_cast<const char*>(blob), 4)},
        {"Path", REG_EXPAND_SZ, std::string("%WINDIR%\\x", 11)},
        {"", REG_SZ, std::string("default", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD type = 0, size = 0;
        // No buffer: the size.
        ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.data.size());
        // A short buffer: ERROR_MORE_DATA and the size needed.
        BYTE buf[64];
        // On input the size is the room in the buffer, on output the size of the data. One byte
        // too few must fail, yet still report the full size.
        size = static_cast<DWORD>(c.data.size() - 1);
        EXPECT_EQ(RegQueryValueEx(k, c.name, nullptr, nullptr, buf, &size), ERROR_MORE_DATA);
        EXPECT_EQ(size, c.data.size());
        // The size is set anew because the call before has overwritten it.
        size = sizeof buf;
        ASSERT_EQ(RegQueryValueEx(k, c.name, nullptr, nullptr, buf, &size), ERROR_SUCCESS);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), c.data);
    }
    DWORD size = 4;
    BYTE buf[4];
    EXPECT_EQ(RegQueryValueEx(k, "missing", nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, since the call could not know how much fits.
    EXPECT_EQ(RegQueryValueEx(k, "Datas", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValue(k, "BLOB"), ERROR_SUCCESS);
    // The same value in another spelling is already gone, so names are matched without regard to
    // case when deleting too.
    EXPECT_EQ(RegDeleteValue(k, "Blob"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);

    // The file is readable text in the Windows folder.
    std::string file = read_file("C:\\WINDOWS\\REGISTRY.REG");
    EXPECT_NE(file.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zenla\\Zenla]\r\n"), std::string::npos)
        << file;
    // Backslashes are doubled inside the quotes, while the byte 0xC9 is stored as it is.
    EXPECT_NE(file.find("\"Datas\"=\"C:\\\\Z\xC9NLA\\\\DATAS\"\r\n"), std::string::npos) << file;
    // A DWORD is written as eight hexadecimal digits, so 1 becomes 00000001.
    EXPECT_NE(file.find("\"UseDatasPath\"=dword:00000001\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("@=\"default\"\r\n"), std::string::npos) << file;
}

TEST_F(RegistryTest, KeysOpenEnumerateAndDelete) {
    HKEY k = zenla();
    DWORD disposition = 0;
    HKEY sub = nullptr;
    // One call creates both levels of the path, Beta and Deep below it.
    ASSERT_EQ(
        RegCreateKeyEx(k, "Beta\\Deep", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    RegCloseKey(sub);
    ASSERT_EQ(
        RegCreateKeyEx(k, "alpha", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
        ERROR_SUCCESS);
    RegCloseKey(sub);
    // BETA opens the key made as Beta above. The enumeration further down still shows Beta, so the
    // spelling of the first creation is kept.
    ASSERT_EQ(RegCreateKeyEx(k, "BETA", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(sub);
    // b is stored before a so that the order of creation differs from the alphabetical one.
    ASSERT_EQ(RegSetValueEx(k, "b", 0, REG_SZ, bytes("2"), 2), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, "a", 0, REG_SZ, bytes("1"), 2), ERROR_SUCCESS);

    char name[16];
    // On input the length counts room for the NUL, on output it does not: 16 goes in and 5 comes
    // out for alpha.
    DWORD len = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // Keys come sorted without regard to case. alpha was made after Beta and would also follow it
    // in byte order, where capitals come first.
    EXPECT_STREQ(name, "alpha");
    EXPECT_EQ(len, 5u);
    len = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(k, 1, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Beta");
    len = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(k, 2, name, &len, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    // alpha needs 6 bytes with its NUL, so 3 is too few.
    len = 3;
    EXPECT_EQ(RegEnumKeyEx(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    // Values come in the order they were made.
    len = sizeof name;
    ASSERT_EQ(RegEnumValue(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "b");

    DWORD subkeys = 0, max_sub = 0, values = 0, max_name = 0, max_data = 0;
    // Only direct subkeys count: alpha and Beta, but not Deep. The longest names are given without
    // a NUL, 5 for alpha and 1 for a value name, while the data size of 2 includes it.
    ASSERT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subkeys, &max_sub, nullptr, &values,
                              &max_name, &max_data, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 2u);
    EXPECT_EQ(max_sub, 5u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(max_name, 1u);
    EXPECT_EQ(max_data, 2u);

    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\ZENLA\\zenla\\beta\\DEEP", 0, KEY_READ,
                           &opened),
              ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", 0, KEY_READ, &sub),
              ERROR_FILE_NOT_FOUND);
    // Deleting a key takes what is below it; handles to it see it gone.
    EXPECT_EQ(RegDeleteKey(k, "beta"), ERROR_SUCCESS);
    // The handle outlives its key: using it reports the deletion, and it still has to be closed.
    // Closing it a second time is an error.
    EXPECT_EQ(RegQueryValueEx(opened, "x", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKey(k, "beta"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(opened), ERROR_INVALID_HANDLE);
    // Closing a predefined key succeeds, and the test goes on using HKEY_LOCAL_MACHINE afterwards.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

    // HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".tif", REG_SZ, "Zenla.Radio", 0), ERROR_SUCCESS);
    char value[32];
    // This size is in bytes and includes the NUL: the 11 characters of Zenla.Radio come back as
    // 12.
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValue(HKEY_LOCAL_MACHINE, "Software\\Classes\\.TIF", value, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "Zenla.Radio");
    EXPECT_EQ(size, 12);
    RegCloseKey(k);
}

TEST_F(RegistryTest, TwoWritingProcessesLoseNothing) {
    constexpr int kValues = 30;
    // Each process opens its own handle. RegCreateKey opens the key if the other process has
    // already made it, so either may come first.
    auto writer = [](char who) {
        return [who] {
            HKEY k = nullptr;
            if (RegCreateKey(HKEY_CURRENT_USER, "Software\\Zenla", &k) != ERROR_SUCCESS)
                return false;
            // The counter is a DWORD because its own four bytes are stored as the value.
            for (DWORD i = 0; i < kValues; ++i) {
                std::string name = std::string(1, who) + std::to_string(i);
                if (RegSetValueEx(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4) !=
                    ERROR_SUCCESS)
                    return false;
            }
            return RegCloseKey(k) == ERROR_SUCCESS;
        };
    };
    files_test::HeldChild other([&] { return writer('a')(); });
    EXPECT_TRUE(writer('b')());
    other.stop();
    EXPECT_TRUE(other.ready());
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Zenla", &k), ERROR_SUCCESS);
    DWORD values = 0;
    RegQueryInfoKey(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                    nullptr, nullptr, nullptr);
    // The letter in front keeps the names apart, so 30 values from each process must add up to 60.
    // A smaller number would mean that one save dropped values of the other.
    EXPECT_EQ(values, 2u * kValues);
    RegCloseKey(k);
}

// The line for Broken has no valid type. The values that can be read stay available, but changes
// are refused, because a file rewritten from what was understood would lose that line.
TEST_F(RegistryTest, ADamagedFileIsReadButNotWrittenOver) {
    const std::string damaged = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zenla\\Zenla]"
                                "\r\n\"Datas\"=\"D:\\\\DATAS\"\r\n"
                                "\"Broken\"=dwor:12\r\n";
    char win[MAX_PATH];
    GetWindowsDirectory(win, sizeof win);
    // The file is put in place before the test's first registry call, so the key opened below can
    // only come from it.
    ASSERT_TRUE(write_file(std::string(win) + "\\REGISTRY.REG", damaged));
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zenla\\Zenla", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    char buf[32];
    DWORD size = sizeof buf;
    ASSERT_EQ(RegQueryValueEx(k, "Datas", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buf, "D:\\DATAS");
    EXPECT_EQ(RegSetValueEx(k, "New", 0, REG_SZ, bytes("x"), 2), ERROR_REGISTRY_CORRUPT);
    // The refused write must leave even the damaged line exactly as it was.
    EXPECT_EQ(read_file(std::string(win) + "\\REGISTRY.REG"), damaged);
    RegCloseKey(k);
}

} // namespace
