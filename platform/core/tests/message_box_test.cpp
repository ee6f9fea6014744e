/*
 * Runs message boxes with no window on screen. By default a headless sink answers each box from a
 * queue of scripted answers, or with the box's default button when none fits, and records what was
 * shown. Installing another sink hands the request to it instead. The script, the records and the
 * sink are global, so the order of tests would matter without the fixture's cleanup.
 */
#include <gtest/gtest.h>

#include "win/core.h"  // every core header together, so clashes show at compile time
#include "win/message_box.h"
#include "zw/message_box_sink.h"
#include "zw/ui_script.h"

namespace {

// Passing a null sink puts the headless one back, which the last test needs because it installs
// its own.
class MessageBoxes : public ::testing::Test {
  protected:
    void SetUp() override { zw::ui::clear(); }
    void TearDown() override {
        zw::set_message_box_sink(nullptr);
        zw::ui::clear();
    }
};

TEST_F(MessageBoxes, UnscriptedBoxesAnswerWithTheirDefaultButton) {
    struct Case {
        UINT flags;
        int answer;
    };
    // The default button counts from the left of the set: in MB_YESNOCANCEL the third is Cancel. A
    // number beyond the last button falls back to the first, so MB_YESNO with MB_DEFBUTTON4
    // answers Yes.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_OK | MB_DEFBUTTON3, IDOK},  // no third button: the first
        {MB_YESNO | MB_DEFBUTTON4, IDYES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBox(nullptr, "Texte", "Titre", c.flags), c.answer)
            << "flags 0x" << std::hex << c.flags;
}

TEST_F(MessageBoxes, ShowsAreRecordedWithCaptionTextOwnerAndFlags) {
    HWND owner(0x00010002u);
    MessageBox(owner, "Patient introuvable", "PELVAR - Lumoray",
               MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    MessageBox(nullptr, nullptr, nullptr, MB_YESNO);
    MessageBeep(MB_ICONASTERISK);
    // The records keep the order of the calls, with beeps in the same list as boxes. The size is
    // asserted because the lines below index into it.
    auto log = zw::ui::records();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, zw::ui::Kind::MessageBox);
    EXPECT_EQ(log[0].caption, "PELVAR - Lumoray");
    EXPECT_EQ(log[0].text, "Patient introuvable");
    EXPECT_EQ(log[0].owner, 0x00010002u);
    EXPECT_EQ(log[0].flags, static_cast<std::uint32_t>(MB_OK | MB_ICONSTOP | MB_TASKMODAL));
    EXPECT_EQ(log[0].result, IDOK);
    EXPECT_EQ(log[1].caption, "Error") << "no caption given";
    EXPECT_EQ(log[1].text, "");
    EXPECT_EQ(log[1].result, IDYES);
    EXPECT_EQ(log[2].kind, zw::ui::Kind::Beep);
    EXPECT_EQ(log[2].flags, static_cast<std::uint32_t>(MB_ICONASTERISK));
}

TEST_F(MessageBoxes, ScriptedAnswersAreTakenInOrderAndByMatch) {
    // The match text has to occur in the box's text. "Quitter ?" therefore passes over this
    // answer, then over the next one because of its kind, and takes IDNO; the skipped answers stay
    // queued.
    zw::ui::push_answer({.result = IDRETRY, .match = "verrouill"});
    zw::ui::push_answer(
        {.result = IDCANCEL, .kind = zw::ui::Kind::Dialog});  // not for message boxes
    zw::ui::push_answer({.result = IDNO});
    EXPECT_EQ(MessageBox(nullptr, "Quitter ?", "Lumoray", MB_YESNO), IDNO)
        << "the first answer that fits: the others wait for another text and a dialog";
    // The literal is split after \xE9 because the following e would be read as another hex digit.
    EXPECT_EQ(MessageBox(nullptr,
                         "Fiche verrouill\xE9"
                         "e",
                         "Btrieve", MB_RETRYCANCEL),
              IDRETRY);
    EXPECT_EQ(MessageBox(nullptr, "Encore ?", "Lumoray", MB_YESNO), IDYES)
        << "script used up: the default";
    EXPECT_EQ(zw::ui::pending_answers(), 1u) << "the dialog's answer waits for a dialog";
    auto dialog = zw::ui::take_answer(zw::ui::Kind::Dialog, "#120", "", "");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->result, IDCANCEL);
}

TEST_F(MessageBoxes, AnInstalledSinkReceivesTheRequest) {
    // Stands in for the headless sink: it keeps the last request and answers IDIGNORE, a value the
    // default button of this box (Abort) would not give.
    struct Recorder : zw::MessageBoxSink {
        zw::MessageBoxRequest last{};
        UINT beeped = 0;
        int show(const zw::MessageBoxRequest& r) override {
            last = r;
            return IDIGNORE;
        }
        void beep(UINT type) override { beeped = type; }
    };
    // The test keeps its own shared pointer, so it can read the recorder after handing it over.
    auto sink = std::make_shared<Recorder>();
    auto previous = zw::set_message_box_sink(sink);
    EXPECT_EQ(previous, zw::headless_message_box_sink());
    EXPECT_EQ(MessageBoxEx(HWND(7u), "t", nullptr, MB_ABORTRETRYIGNORE, 0), IDIGNORE);
    EXPECT_EQ(sink->last.caption, "Error");
    EXPECT_EQ(sink->last.owner, HWND(7u));
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    EXPECT_EQ(sink->beeped, 0xFFFFFFFFu);
    // The recorder writes no record itself, so the beep is logged outside the sink and appears
    // whichever sink is installed.
    EXPECT_EQ(zw::ui::records().back().kind, zw::ui::Kind::Beep);
}

}  // namespace
