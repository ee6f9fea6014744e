// Control texts and their sending, against a simulator window of this
// process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simcontrol/sim_control.h"
#include "win/user.h"
#include "win/window.h"

namespace {

using Words = std::vector<std::string>;

// Checks both directions on the same cases, so joining and splitting have to agree on quotes:
// "Capteur chaud" contains a blank and must come back as one word. "-7" shows that a leading minus
// sign passes through as plain text.
TEST(SimControl, TextsAndTheirWordsRoundTrip) {
    const struct {
        Words arguments;
        const char* text;
    } cases[] = {
        {{"expose"}, "sim expose"},
        {{"status", "Capteur chaud"}, "sim status \"Capteur chaud\""},
        {{"expose", "3", "P", "0", "2", "1", "72", "10", "14500", "-7"}, "sim expose 3 P 0 2 1 72 10 14500 -7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(simcontrol::ControlText(c.arguments), c.text);
        EXPECT_EQ(simcontrol::ControlWords(c.text), c.arguments);
    }
    // Near misses: no text, the prefix without a blank, the prefix as the start of a longer word,
    // another command, and a capital letter.
    for (const char* not_control : {"", "sim", "simulate x", "XrayOpen 1 0", "Sim expose"})
        EXPECT_FALSE(simcontrol::ControlWords(not_control)) << not_control;
}

// Written by SimulatorProc and read by the test. Window and test share a thread, so SendMessage
// calls the procedure directly and the text is there when it returns.
std::string g_received;
LRESULT g_answer = 1;

LRESULT CALLBACK SimulatorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        g_received = reinterpret_cast<const char*>(lParam);
        // The window is destroyed while its message is still being handled, which is the case
        // ends_simulator exists for.
        if (g_received == "sim quit") DestroyWindow(window);
        return g_answer;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST(SimControl, SendingSaysDoneRefusedOrNoSimulator) {
    constexpr char kClass[] = "SimControlTestClass";
    const simcontrol::SendOptions options{.program = "simtest", .window_class = kClass};
    // Runs before the class is registered, so no window can be found.
    EXPECT_EQ(simcontrol::SendControlText(options, "sim expose"), simcontrol::kControlNoSimulator);

    WNDCLASS wc{};
    wc.lpfnWndProc = SimulatorProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    HWND simulator = CreateWindow(kClass, "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(simulator);
    // Starts null, so the later comparison proves that SendControlText filled it in.
    HWND found{};
    EXPECT_EQ(simcontrol::SendControlText(options, "sim expose", &found), simcontrol::kControlDone);
    EXPECT_EQ(found, simulator);
    EXPECT_EQ(g_received, "sim expose");
    // Stays 0 for the rest of the test, so the quit below can count as done only through the
    // window's disappearance, not through its answer.
    g_answer = 0;
    EXPECT_EQ(simcontrol::SendControlText(options, "sim expose"), simcontrol::kControlRefused);
    // A command that ends the simulator is done once it is gone, whatever it answered.
    simcontrol::SendOptions quit = options;
    quit.ends_simulator = true;
    EXPECT_EQ(simcontrol::SendControlText(quit, "sim quit"), simcontrol::kControlDone);
    EXPECT_FALSE(IsWindow(simulator));
}

} // namespace
