// Port input and output: attached device objects, ranges of PORTS.INI
// (a device library, a parallel port, nothing) and unattached addresses.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "win/ports.h"
#include "win/profile.h"
#include "zw/port_devices.h"

namespace {

// Checks the port calls against two recording devices and against ranges written to PORTS.INI. The
// devices log the offset of each access, so a test can compare a port number with what the device
// was asked for. Attached devices and settings outlive a single test, so the fixture clears both
// around each one. A test that writes settings calls zw::reset_port_devices before its first port
// access, and attaches devices only after that call.
class Registers : public zw::PortDevice {
public:
    std::map<std::uint32_t, std::uint32_t> values;
    std::vector<std::string> writes;
    std::uint32_t read(std::uint32_t offset, int width) override {
        // An offset without a value answers by width, 0xBEEF for a word and 0x42 for a byte, so
        // the result shows which width arrived.
        return values.count(offset) ? values[offset] : (width == 2 ? 0xBEEF : 0x42);
    }
    void write(std::uint32_t offset, int width, std::uint32_t value) override {
        writes.push_back(std::to_string(offset) + "/" + std::to_string(width) + "=" + std::to_string(value));
    }
};

class PortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null key deletes the whole section, with any range an earlier test left.
        WritePrivateProfileString("Ports", nullptr, nullptr, "PORTS.INI");
        zw::reset_port_devices();
    }
    void TearDown() override {
        zw::reset_port_devices();
        WritePrivateProfileString("Ports", nullptr, nullptr, "PORTS.INI");
    }
};

TEST_F(PortsTest, AttachedDeviceSeesOffsetsAndWidths) {
    auto device = std::make_shared<Registers>();
    device->values[1] = 0x7;
    // Two ports from 0x3E3, so 0x3E4 reaches the device as offset 1.
    zw::attach_port_device(0x3E3, 2, device);
    EXPECT_EQ(InPortByte(0x3E4), 0x7);
    // One read of width 2; two byte reads would have given 0x0742.
    EXPECT_EQ(InPortWord(0x3E3), 0xBEEF);
    OutPortByte(0x3E3, 85);
    // The word starts on the last port of the range and still arrives whole, as one write at
    // offset 1.
    OutPortWord(0x3E4, 0x1234);
    EXPECT_EQ(device->writes, (std::vector<std::string>{"0/1=85", "1/2=4660"}));
    // Around it nothing is attached.
    EXPECT_EQ(InPortByte(0x3E2), 0xFF);
    EXPECT_EQ(InPortWord(0x3E5), 0xFFFF);
    OutPortByte(0x3E5, 1); // dropped
    EXPECT_EQ(device->writes.size(), 2u);
}

TEST_F(PortsTest, SettingsFileAttachesLibrariesParallelPortsAndNothing) {
    // The first field is hexadecimal: "300" is port 0x300.
    WritePrivateProfileString("Ports", "dev", "300,4,ZWPORTDEV.DLL", "PORTS.INI");
    WritePrivateProfileString("Ports", "missing", "310,2,NOSUCHDEV.DLL", "PORTS.INI");
    WritePrivateProfileString("Ports", "printer", "378,3,parport97", "PORTS.INI");
    WritePrivateProfileString("Ports", "none", "320,4,", "PORTS.INI");
    zw::reset_port_devices();
    EXPECT_EQ(InPortByte(0x301), 0x22);
    EXPECT_EQ(InPortWord(0x302), 0x4433);
    OutPortByte(0x300, 0x99);
    EXPECT_EQ(InPortByte(0x300), 0x99);
    const struct {
        const char* what;
        WORD port;
    } nothing[] = {{"a missing library", 0x310}, {"a parallel port's data register", 0x378},
                   {"an empty range", 0x321}};
    for (const auto& c : nothing) {
        EXPECT_EQ(InPortByte(c.port), 0xFF) << c.what;
        EXPECT_EQ(InPortWord(c.port), 0xFFFF) << c.what;
        OutPortByte(c.port, 0); // dropped, no fault
    }
    // A parallel port that is not there reads off line, never ready.
    EXPECT_EQ(InPortByte(0x379) & 0x98, 0);
}

// A data register that counts up, wider than a word, read in one call.
class Counter : public zw::PortDevice {
public:
    std::uint32_t next = 0xFFFE;
    std::vector<std::uint32_t> offsets;
    std::uint32_t read(std::uint32_t offset, int) override {
        offsets.push_back(offset);
        // Not masked: the third read gives 0x10000, which the caller has to cut to 0x0000.
        return next++;
    }
    void write(std::uint32_t, int, std::uint32_t) override {}
};

TEST_F(PortsTest, BufferReadTakesEachWordFromTheSamePortInOrder) {
    auto device = std::make_shared<Counter>();
    zw::attach_port_device(0x3E3, 2, device);
    WORD words[4] = {1, 1, 1, 1};
    InPortWordBuffer(0x3E4, words, 3);
    EXPECT_EQ(words[0], 0xFFFE);
    EXPECT_EQ(words[1], 0xFFFF);
    EXPECT_EQ(words[2], 0x0000); // cut to a word
    EXPECT_EQ(words[3], 1);      // past the count: untouched
    EXPECT_EQ(device->offsets, (std::vector<std::uint32_t>{1, 1, 1}));
    // A count of zero must not read at all, since a read may change the device.
    InPortWordBuffer(0x3E4, words, 0);
    EXPECT_EQ(device->offsets.size(), 3u);
    InPortWordBuffer(0x3F0, words, 2); // nothing attached
    EXPECT_EQ(words[0], 0xFFFF);
    EXPECT_EQ(words[1], 0xFFFF);
}

TEST_F(PortsTest, AttachedDeviceComesBeforeTheSettings) {
    WritePrivateProfileString("Ports", "dev", "300,4,ZWPORTDEV.DLL", "PORTS.INI");
    zw::reset_port_devices();
    auto device = std::make_shared<Registers>();
    // Covers only the first port of the library's range; 0x301 still reaches the library.
    zw::attach_port_device(0x300, 1, device);
    EXPECT_EQ(InPortByte(0x300), 0x42);
    EXPECT_EQ(InPortByte(0x301), 0x22);
}

} // namespace
