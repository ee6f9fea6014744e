// A program started as a process, driven and looked into through its test
// control: start-up settings, scripted answers from a file and their log,
// input, idle waits, pictures, and clients that misbehave.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "control_demo/control_demo_ids.h"
#include "control_wire.h"
#include "desktop_paths.h"
#include "peer_process.h"
#include "win/user.h"
#include "zw/desktop.h"
#include "zw/folders.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using zw::control::Client;
using zw::control::Reply;
using zw::control::Status;
using zw::control::Target;
using zw::control::WindowInfo;
using zw::desktop::test::PeerProcess;

const fs::path kExpected = CONTROL_EXPECTED_DIR;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const fs::path& file, const std::string& text) {
    // Written beside and renamed over, as a test script should.
    fs::path tmp = file.string() + ".new";
    std::ofstream(tmp, std::ios::binary) << text;
    fs::rename(tmp, file);
}

class ControlledProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(zw::desktop::attached());
        folder_ = zw::desktop_folder().parent_path() /
                  ("control-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    // Starts the demonstration program with the control and these settings.
    void start(std::map<std::string, std::string> env = {}, std::vector<std::string> args = {}) {
        std::map<std::string, std::string> all = {
            {"ZENLA_TEST_CONTROL", "1"},
            {"ZENLA_TEST_FONT", "1"},
            {"ZENLA_TEST_SCREEN", "640x480x32"},
            {"ZENLA_TEST_ANSWERS", (folder_ / "answers.txt").string()},
            {"ZENLA_TEST_LOG", (folder_ / "shown.log").string()},
            {"ZENLA_TEST_WALL_TIME", "2026-03-14 09:30:00Z"},
        };
        for (auto& [k, v] : env) all[k] = v;
        program_.emplace(args, all, "control_demo");
        client_.emplace(static_cast<std::uint32_t>(program_->pid()));
        // Idle once it waits for input: its window is there by then.
        ASSERT_EQ(client_->wait_idle({}, 20, 10000).status, Status::Ok);
        auto main = client_->wait_for_window("CtlDemoMain", "Demo", 0);
        ASSERT_TRUE(main) << "the program's window did not show";
        main_ = main->handle;
    }

    // Generous: a loaded machine may leave the program busy for seconds.
    void idle() { ASSERT_EQ(client_->wait_idle({}, 50, 20000).status, Status::Ok); }

    std::optional<WindowInfo> find(const std::string& class_name, const std::string& text) {
        auto list = client_->windows();
        if (!list) return std::nullopt;
        for (const auto& w : *list)
            if (w.class_name == class_name && w.text == text) return w;
        return std::nullopt;
    }

    std::vector<std::string> log_lines() {
        std::vector<std::string> out;
        std::istringstream in(read_text(folder_ / "shown.log"));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    fs::path folder_;
    std::optional<PeerProcess> program_;
    std::optional<Client> client_;
    std::uint32_t main_ = 0;
};

TEST_F(ControlledProgram, DrivenThroughADialogEndToEnd) {
    write_text(folder_ / "answers.txt", "box IDYES Enregistrer\n");
    start();
    Client& c = *client_;
    ASSERT_TRUE(c.click({main_, IDC_OPEN_CARD}).ok());
    idle();

    // The card is up, modal, owned by the main window; nothing answers it.
    auto card = find("#32770", "Fiche");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->owner, main_);
    EXPECT_TRUE(card->visible);
    auto list = c.windows({card->handle});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->front().handle, card->handle);
    EXPECT_TRUE(std::any_of(list->begin(), list->end(), [](const WindowInfo& w) {
        return w.class_name == "Edit" && w.id == IDC_NAME && w.parent != 0;
    }));
    auto main_info = c.windows({main_});
    ASSERT_TRUE(main_info);
    EXPECT_FALSE(main_info->front().enabled);

    ASSERT_TRUE(c.click({card->handle, IDC_NAME}).ok());
    ASSERT_TRUE(c.type({card->handle, IDC_NAME}, "Dupont").ok());
    ASSERT_TRUE(c.key({card->handle, IDC_KIND}, {"HOME", "DOWN"}).ok());
    ASSERT_TRUE(c.key({card->handle}, {"RETURN"}).ok());
    idle();

    EXPECT_EQ(c.text({main_, IDC_SUMMARY}).message, "Dupont / Deux");
    EXPECT_FALSE(find("#32770", "Fiche"));
    auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "MessageBox\tMessageBox\tFiche\tEnregistrer Dupont ?\t0x00000024\t6");
    EXPECT_EQ(lines[1].substr(0, 19), "Dialog\t#300\tFiche\t\t");
    EXPECT_EQ(lines[1].substr(lines[1].rfind('\t')), "\t1");

    // A new version of the file answers the next card on its own: fields,
    // the help button (its box answered too), then OK.
    write_text(folder_ / "answers.txt",
               "dialog #300 101=Martin 102=Trois 103=1 IDC_HELP 104 IDOK\n");
    EXPECT_EQ(c.click({main_, IDC_OPEN_CARD}).status, Status::Ok);
    idle();
    EXPECT_EQ(c.text({main_, IDC_SUMMARY}).message, "Dupont / Deux")
        << "IDC_HELP is no button: the file is refused";
    EXPECT_EQ(log_lines().back().substr(0, 6), "error\t");
    EXPECT_EQ(c.key({}, {"ESCAPE"}).status, Status::BadRequest); // keys go to a window
    auto stuck = find("#32770", "Fiche");
    ASSERT_TRUE(stuck);
    ASSERT_TRUE(c.click({stuck->handle, IDCANCEL}).ok());
    idle();

    write_text(folder_ / "answers.txt", "dialog #300 101=Martin 102=Trois 103=1 104 IDOK\n"
                                        "box IDOK Aide\n"
                                        "box IDYES Enregistrer\n");
    ASSERT_TRUE(c.click({main_, IDC_OPEN_CARD}).ok());
    idle();
    EXPECT_EQ(c.text({main_, IDC_SUMMARY}).message, "Martin / Trois / urgent");
    lines = log_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3],
              "MessageBox\tMessageBox\tFiche\tAide de la fiche\t0x00000040\t1");
    EXPECT_EQ(lines[lines.size() - 2],
              "MessageBox\tMessageBox\tFiche\tEnregistrer Martin ?\t0x00000024\t6");

    // The main window as a picture, at 32 bits per pixel.
    auto dump = zw::test::picture_dump_path("control_demo_32");
    ASSERT_TRUE(c.dump({main_}, dump).ok());
    EXPECT_TRUE(zw::test::picture_matches(dump, kExpected / "control_demo_32.png"));
}

TEST_F(ControlledProgram, PictureAtEightBitsPerPixelAndStandingClock) {
    write_text(folder_ / "answers.txt", "dialog #300 101=Petit 102=Un IDOK\nbox IDYES\n");
    start({{"ZENLA_TEST_SCREEN", "800x600x8"}, {"ZENLA_TEST_WALL_TIME", "2027-01-02 03:04:05Z"}});
    Client& c = *client_;
    ASSERT_TRUE(c.click({main_, IDC_OPEN_CARD}).ok());
    idle();
    EXPECT_EQ(c.text({main_, IDC_SUMMARY}).message, "Petit / Un");
    EXPECT_EQ(c.text({main_, IDC_CLOCK}).message, "2027-01-02 03:04:05");
    auto dump = zw::test::picture_dump_path("control_demo_8");
    ASSERT_TRUE(c.dump({main_}, dump).ok());
    EXPECT_TRUE(zw::test::picture_matches(dump, kExpected / "control_demo_8.png"));

    // The whole screen is the size asked for.
    auto screen = zw::test::picture_dump_path("control_demo_screen");
    ASSERT_TRUE(c.dump({}, screen).ok());
    std::string png = read_text(screen);
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 600u);
}

TEST_F(ControlledProgram, FrenchKeysAndTypedText) {
    start({{"ZENLA_KEYBOARD", "fr"}});
    Client& c = *client_;
    Target note{main_, IDC_NOTE};
    // On the French layout "é" is the unshifted 2 key, "A" is Shift with
    // the A key, "ç" the unshifted 9; "€" (AltGr+E) and "µ" come as typed.
    ASSERT_TRUE(c.key(note, {"\xc3\xa9", "Shift+a", "2"}).ok());
    ASSERT_TRUE(c.type(note, " \xc3\xa7\xe2\x82\xac\xc2\xb5").ok());
    idle();
    EXPECT_EQ(c.text(note).message, "\xc3\xa9"
                                    "A2 \xc3\xa7\xe2\x82\xac\xc2\xb5");
    EXPECT_EQ(c.key(note, {"Hyper+X"}).status, Status::BadRequest);
}

// A click or drag at a point of the window that another window covers
// would reach that one: refused, naming it, and nothing happens.
TEST_F(ControlledProgram, PointsCoveredByAnotherWindowAreRefused) {
    start();
    Client& c = *client_;
    ASSERT_TRUE(c.click({main_, IDC_OPEN_CARD}).ok());
    idle();
    auto card = find("#32770", "Fiche");
    auto main = find("CtlDemoMain", "Demo");
    ASSERT_TRUE(card && main);
    // The card's centre, in the main window's client (its frame shifts it
    // a few pixels, well inside the card).
    const int x = (card->left + card->right) / 2 - main->left;
    const int y = (card->top + card->bottom) / 2 - main->top;
    auto r = c.click({main_}, std::pair{x, y});
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_NE(r.message.find("covered by window " + std::to_string(card->handle)),
              std::string::npos)
        << r.message;
    EXPECT_EQ(c.drag({main_}, {x, y}, {x + 5, y}).status, Status::Failed);
    ASSERT_TRUE(c.click({card->handle, IDCANCEL}).ok());
    idle();
    EXPECT_FALSE(find("#32770", "Fiche"));
    EXPECT_EQ(c.click({main_}, std::pair{x, y}).status, Status::Ok) << "uncovered again";
}

TEST_F(ControlledProgram, ClearStatusesForWhatCannotBeDone) {
    start({{"ZENLA_HUNG_TIMEOUT_MS", "500"}}, {"--ticking"});
    Client& c = *client_;
    // A timer every 40 ms, never 100 ms without one due: idle between its
    // ticks all the same.
    EXPECT_EQ(c.wait_idle({}, 100, 5000).status, Status::Ok);
    EXPECT_EQ(c.wait_idle({main_}, 5, 5000).status, Status::Ok);

    EXPECT_EQ(c.click({main_, 999}).status, Status::NoWindow);
    EXPECT_EQ(c.text({0x7FFF0001}).status, Status::NoWindow);
    EXPECT_EQ(c.request({"shout"}).status, Status::BadRequest);
    EXPECT_EQ(c.request({"click", "1", "2"}).status, Status::BadRequest);

    // A window whose thread stops looking at its messages: the command
    // says so within the hung limit, and the program comes back.
    ASSERT_TRUE(c.key({main_}, {"F9"}).ok());
    auto busy = c.wait_idle({main_}, 5, 200);
    EXPECT_EQ(busy.status, Status::NotIdle);
    EXPECT_NE(busy.message.find("200 ms"), std::string::npos);
    auto started = std::chrono::steady_clock::now();
    auto r = c.text({main_});
    EXPECT_EQ(r.status, Status::NotAnswering) << r.message;
    // The 500 ms limit, not the 5 s one used without it (room for a loaded
    // machine between the two).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3500));
    EXPECT_EQ(c.wait_idle({main_}, 5, 5000).status, Status::Ok);
    EXPECT_EQ(c.text({main_}).message, "Demo");
    EXPECT_EQ(c.drag({main_, IDC_NOTE}, {2, 2}, {40, 4}).status, Status::Ok);
    // A drag on through further points; a point needs both coordinates.
    EXPECT_EQ(c.drag_path({main_, IDC_NOTE}, {{2, 2}, {40, 4}, {20, 6}, {2, 2}}).status,
              Status::Ok);
    const std::string note = std::to_string(main_) + ":" + std::to_string(IDC_NOTE);
    EXPECT_EQ(c.request({"drag", note, "2", "2", "40", "4", "3", "20"}).status, Status::BadRequest);
}

// A timer that has not ticked yet and is due within the quiet time is an
// action about to run: idle waits for its handler, one-shot or periodic.
TEST_F(ControlledProgram, IdleWaitsForATimerDueThatHasNotTickedYet) {
    for (const char* timer : {"--deferred", "--periodic"}) {
        SCOPED_TRACE(timer);
        start({}, {timer});
        Client& c = *client_;
        EXPECT_EQ(c.wait_idle({}, 1000, 10000).status, Status::Ok);
        EXPECT_EQ(c.text({main_, IDC_SUMMARY}).message.rfind("Ticks ", 0), 0u)
            << "its handler ran first";
        client_.reset();
        program_.reset();
    }
}

// A drag holds the button asked for from the press through every move to
// the release; the program says which button, where, and how many moves
// carried that button alone.
TEST_F(ControlledProgram, DragsHoldTheButtonAskedFor) {
    start();
    Client& c = *client_;
    using zw::control::Button;
    const struct {
        Button button;
        std::vector<std::pair<int, int>> path;
        int steps;
        const char* said;
    } cases[] = {
        {Button::Left, {{230, 20}, {300, 30}}, 8, "left 230,20 -> 300,30, 8 moves"},
        {Button::Right, {{230, 20}, {300, 30}}, 8, "right 230,20 -> 300,30, 8 moves"},
        {Button::Middle, {{240, 10}, {232, 24}}, 3, "middle 240,10 -> 232,24, 3 moves"},
        {Button::Right, {{230, 20}, {300, 30}, {250, 12}}, 4, "right 230,20 -> 250,12, 8 moves"},
    };
    for (const auto& k : cases) {
        const Reply r = k.path.size() == 2
                            ? c.drag({main_}, k.path[0], k.path[1], k.steps, k.button)
                            : c.drag_path({main_}, k.path, k.steps, k.button);
        ASSERT_EQ(r.status, Status::Ok) << k.said << ": " << r.message;
        idle();
        EXPECT_EQ(c.text({main_, IDC_SUMMARY}).message, k.said);
    }
    const std::string main = std::to_string(main_);
    EXPECT_EQ(c.request({"drag", main, "230", "20", "300", "30", "3", "sideways"}).status,
              Status::BadRequest);
    EXPECT_EQ(
        c.request({"drag", main, "230", "20", "300", "30", "3", "1", "2", "3", "right"}).status,
        Status::BadRequest);
}

// A press alone leaves the button down for the program (GetAsyncKeyState
// included) until the release.
TEST_F(ControlledProgram, PressHoldsTheButtonUntilTheRelease) {
    start();
    Client& c = *client_;
    using zw::control::Button;
    ASSERT_EQ(c.press({main_}, std::pair(230, 20), Button::Right).status, Status::Ok);
    idle();
    EXPECT_EQ(c.text({main_, IDC_SUMMARY}).message, "right held at 230,20");
    ASSERT_EQ(c.release({main_}, std::pair(230, 20), Button::Right).status, Status::Ok);
    idle();
    EXPECT_EQ(c.text({main_, IDC_SUMMARY}).message, "right 230,20 -> 230,20, 0 moves");
    const std::string main = std::to_string(main_);
    EXPECT_EQ(c.request({"press", main, "230", "20"}).status, Status::BadRequest);
    EXPECT_EQ(c.request({"release", main, "230", "20", "sideways"}).status, Status::BadRequest);
}

TEST_F(ControlledProgram, AbsentWithoutTheVariable) {
    PeerProcess plain({}, {{"ZENLA_TEST_CONTROL", ""}}, "control_demo");
    Client c(static_cast<std::uint32_t>(plain.pid()));
    // Joined the desktop (its window is found) but listens to nothing new.
    HWND found;
    for (int i = 0; i < 500 && !(found = FindWindow("CtlDemoMain", "Demo")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(found);
    EXPECT_EQ(c.ping().status, Status::NotEnabled);
    EXPECT_FALSE(fs::exists(zw::desktop_folder() / "processes" /
                            (std::to_string(plain.pid()) + ".control")));
    EXPECT_EQ(zw::control::process_of_window(found.value), static_cast<std::uint32_t>(plain.pid()));
}

// Raw connections to the program's channel.
class RawPeer {
  public:
    explicit RawPeer(pid_t pid) {
        auto path = zw::desktop_folder() / "processes" / (std::to_string(pid) + ".control");
        sockaddr_un a{};
        socklen_t length = 0;
        EXPECT_TRUE(zw::desktop::socket_address(path, a, length));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&a), length), 0);
        timeval tv{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawPeer() { ::close(fd_); }
    void send(const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The status of the reply.
    std::optional<std::uint32_t> reply() {
        zw::control::wire::ReplyHeader h{};
        if (::recv(fd_, &h, sizeof h, MSG_WAITALL) != static_cast<ssize_t>(sizeof h))
            return std::nullopt;
        std::vector<char> rest(h.message_size + h.data_size);
        if (!rest.empty()) ::recv(fd_, rest.data(), rest.size(), MSG_WAITALL);
        return h.status;
    }
    // Whether the program hangs up (rather than waiting for more).
    bool closed() {
        char probe;
        return ::recv(fd_, &probe, 1, 0) == 0;
    }

  private:
    int fd_ = -1;
};

std::vector<std::uint8_t> raw_header(std::uint32_t magic, std::uint32_t version,
                                     std::uint32_t size) {
    zw::control::wire::RequestHeader h{magic, version, size};
    std::vector<std::uint8_t> b(sizeof h);
    std::memcpy(b.data(), &h, sizeof h);
    return b;
}

TEST_F(ControlledProgram, HostileClientsGetErrorsAndTheProgramRuns) {
    start();
    using namespace zw::control::wire;
    const std::uint32_t bad = static_cast<std::uint32_t>(Status::BadRequest);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"garbage", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1'}},
        {"huge length", raw_header(kRequestMagic, kVersion, 0xFFFFFFF0)},
        {"other version", raw_header(kRequestMagic, 9, 0)},
    };
    for (auto& c : cases) {
        RawPeer p(program_->pid());
        p.send(c.bytes);
        EXPECT_EQ(p.reply(), bad) << c.what;
        EXPECT_TRUE(p.closed()) << c.what;
    }
    {
        // A body whose word runs past its end.
        RawPeer p(program_->pid());
        auto frame = raw_header(kRequestMagic, kVersion, 6);
        frame.insert(frame.end(), {200, 0, 0, 0, 'p', 'i'});
        p.send(frame);
        EXPECT_EQ(p.reply(), bad);
    }
    {
        // Good requests one after the other on one connection.
        RawPeer p(program_->pid());
        p.send(encode_request({"ping"}));
        p.send(encode_request({"text", std::to_string(main_)}));
        EXPECT_EQ(p.reply(), 0u);
        EXPECT_EQ(p.reply(), 0u);
    }
    // Dead peers: half a header, a body promised and never sent, a peer
    // that goes away before reading its answer.
    { RawPeer(program_->pid()).send({'Z', 'W'}); }
    {
        RawPeer p(program_->pid());
        p.send(raw_header(kRequestMagic, kVersion, 1000));
    }
    { RawPeer(program_->pid()).send(encode_request({"dump", "0"})); }

    EXPECT_TRUE(client_->ping().ok());
    EXPECT_EQ(client_->text({main_}).message, "Demo");
    EXPECT_EQ(::kill(program_->pid(), 0), 0);
}

} // namespace
