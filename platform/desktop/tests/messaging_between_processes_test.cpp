// Messages between processes of one desktop: sends with their payloads and
// answers, a send answered by a send back, posts, and the receivers that
// end, stop or keep busy.
#include <signal.h>

#include <cstring>
#include <thread>

#include "desktop_fixture.h"
#include "packed_dib.h"
#include "win/errors.h"

namespace zw::desktop::test {
namespace {

using Messaging = DesktopTest;

std::uint32_t fnv(std::uint32_t seed, const std::vector<std::uint8_t>& bytes) {
    std::uint32_t h = 2166136261u ^ seed;
    for (std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h & 0x7FFFFFFF;
}

TEST_F(Messaging, SendsCarryTheirPayloadsAndAnswers) {
    PeerProcess peer({"serve", "PeerServer", "peer"});
    HWND b = peer.window();
    ASSERT_TRUE(IsWindow(b));

    // WM_SETTEXT: the text goes in, the receiver's answer comes back.
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("return:4711")), 4711);
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Dupont \xC9lise")), 12);

    // WM_GETTEXT: the buffer comes back, cut to its size and terminated.
    char text[2048];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(SendMessage(b, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 12);
    EXPECT_STREQ(text, "Dupont \xC9lise");
    char small[5];
    EXPECT_EQ(SendMessage(b, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 4);
    EXPECT_STREQ(small, "Dupo");
    EXPECT_EQ(GetWindowTextLength(b), 12);
    std::string long_title(2047, 'L');
    SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(long_title.c_str()));
    EXPECT_EQ(SendMessage(b, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 2047);
    EXPECT_EQ(std::string(text), long_title);

    // WM_COPYDATA: dwData and every byte of a whole packed bitmap.
    BITMAPINFOHEADER h = packed_dib::make_header(1024, 1024, 32);
    std::vector<std::uint8_t> image(packed_dib::total_size(h));
    std::memcpy(image.data(), &h, sizeof h);
    for (std::size_t i = sizeof h; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 31 >> 3);
    COPYDATASTRUCT cds{0x3412, static_cast<DWORD>(image.size()), image.data()};
    HWND me = local_window();
    EXPECT_EQ(
        SendMessage(b, WM_COPYDATA, static_cast<WPARAM>(me.value), reinterpret_cast<LPARAM>(&cds)),
        static_cast<LRESULT>(fnv(0x3412, image)));
    COPYDATASTRUCT none{7, 0, nullptr};
    EXPECT_EQ(SendMessage(b, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&none)),
              static_cast<LRESULT>(fnv(7, {})));

    // Plain numbers, registered message numbers included.
    UINT registered = RegisterWindowMessage("ZwDesktopTestMessage");
    SendMessage(b, registered, 12, -3);
    EXPECT_EQ(text_of(b), "got " + std::to_string(registered) + " 12 -3");
}

TEST_F(Messaging, AReceiverSendsBackInsideItsHandler) {
    HWND a = local_window();
    PeerProcess b_peer({"serve", "PeerB"});
    PeerProcess c_peer({"serve", "PeerC"});
    HWND b = b_peer.window();
    HWND c = c_peer.window();
    // A -> B, and B -> A while A waits for B's answer.
    std::string nested = "callback:" + std::to_string(a.value) + ":hello from B";
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(nested.c_str())), 42);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].text, "hello from B");
    // Three processes: A -> B -> C -> A.
    received().clear();
    std::string chain =
        "callback:" + std::to_string(c.value) + ":callback:" + std::to_string(a.value) + ":from C";
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chain.c_str())), 43);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].text, "from C");
}

TEST_F(Messaging, PostsCarryNumbersAndRefusePointers) {
    HWND a = local_window();
    PeerProcess peer({"serve", "PeerPost"});
    HWND b = peer.window();
    EXPECT_TRUE(PostMessage(b, WM_USER + 199, 0, 12345));
    EXPECT_TRUE(pump_until([&] { return text_of(b) == "got 1223 0 12345"; }));
    // The other way: B posts WM_USER 301 to us.
    std::string post = "post:" + std::to_string(a.value) + ":1024:301:77";
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(post.c_str())), 1);
    EXPECT_TRUE(pump_until([&] {
        return !received().empty() && received().back().message == WM_USER &&
               received().back().wParam == 301 && received().back().lParam == 77;
    }));
    // A pointer cannot wait in another process's queue.
    SetLastError(0);
    EXPECT_FALSE(PostMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("lost")));
    EXPECT_EQ(GetLastError(), 1159u);
    EXPECT_FALSE(SendNotifyMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("lost")));
    // Nor can an address a send does not carry.
    MINMAXINFO mmi{};
    EXPECT_EQ(SendMessage(b, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // WM_CLOSE ends it.
    EXPECT_TRUE(PostMessage(b, WM_CLOSE, 0, 0));
    EXPECT_EQ(peer.wait(), 0);
    EXPECT_FALSE(IsWindow(b));
}

TEST_F(Messaging, AReceiverThatEndsGivesZero) {
    PeerProcess peer({"serve", "PeerEnds"});
    HWND b = peer.window();
    // Ends inside the handler: the send comes back with 0.
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("exit")), 0);
    // Ended (not yet reaped): its windows are no windows any more.
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(FindWindow("PeerEnds", nullptr), HWND());
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("return:5")), 0);
    EXPECT_FALSE(PostMessage(b, WM_USER, 0, 0));
    EXPECT_EQ(peer.wait(), 3);
}

class HungReceivers : public DesktopTest {
  protected:
    void TearDown() override {
        zw::desktop::set_hung_timeout_ms(saved_);
        DesktopTest::TearDown();
    }
    std::uint32_t saved_ = zw::desktop::hung_timeout_ms();
};

TEST_F(HungReceivers, ABusyReceiverIsHungButAPumpingOneIsWaitedFor) {
    PeerProcess peer({"serve", "PeerBusy"}, {{"ZENLA_HUNG_TIMEOUT_MS", "300"}});
    HWND b = peer.window();
    // Runs a modal loop for three times its limit: answered in the end.
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("modal:900")), 8);
    // Does not look at its messages for five times its limit: reported hung.
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sleep:1500")), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    // Once it looks at its messages again it answers again.
    EXPECT_TRUE(pump_until(
        [&] { return SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("return:9")) == 9; }));
}

TEST_F(HungReceivers, AStoppedProcessGivesZeroAfterItsSilence) {
    zw::desktop::set_hung_timeout_ms(200);
    PeerProcess peer({"serve", "PeerStopped"});
    HWND b = peer.window();
    ASSERT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("return:1")), 1);
    ::kill(peer.pid(), SIGSTOP);
    EXPECT_EQ(SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("return:2")), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    ::kill(peer.pid(), SIGCONT);
}

} // namespace
} // namespace zw::desktop::test
