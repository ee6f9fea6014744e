// plugprobe lists each RVG plug-in's entries as the workstation binds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peer_process.h"
#include "zw/module.h"

namespace {

using zw::desktop::test::PeerProcess;

// The first list matches the sixteen rows of this plug-in's export table.
TEST(RvgPlugprobe, EachPlugInExportsItsOrdinals) {
    zw::attach_linked_modules();
    const struct {
        const char* library;
        const char* ordinals;
    } cases[] = {
        {"trophy32klink.DLL", "ordinals: 2 3 4 5 6 8 9 10 14 15 16 17 18 19 41 42"},
        {"trophypclink.DLL", "ordinals: 2 3 4 5 6 10 14 18"},
        {"trophypcilink.DLL", "ordinals: 2 3 4 5 6 7 10 14 18"},
    };
    for (const auto& c : cases) {
        // Each library is probed in a process of its own, whose output is read to the end before
        // its exit code.
        PeerProcess probe({c.library}, {}, "plugprobe");
        std::vector<std::string> lines;
        while (auto line = probe.line()) lines.push_back(*line);
        // Comparing the whole list also fails on an extra line, not just on a wrong ordinal.
        EXPECT_EQ(lines, std::vector<std::string>{c.ordinals}) << c.library;
        EXPECT_EQ(probe.wait(), 0) << c.library;
    }
}

} // namespace
