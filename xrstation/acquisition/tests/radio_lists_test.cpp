// Radiographs and stills of the tooth index in list and combo boxes (order
// by date and by number, restrictions, marks, panoramic records, the US
// English order, the position answered, item references) and their caption
// texts (deciduous teeth, panoramic exposure, trimming, the US English
// interface, the caption items).
#include <cstring>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "chart_state.h"
#include "language_code.h"
#include "list_item_refs.h"
#include "program_state.h"
#include "radio_lists.h"
#include "radio_records.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace {

// Fills a list box and a combo box from the records a test adds, then reads the order back through
// the references held as item data. Expected results are given as base names, so each record in a
// test needs a name of its own.
class RadioLists : public ChartFixture {
  protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // Neither window has a sorting style, so the order read back is the one the fill gave. The
        // two window classes answer different messages, and the fill has to serve both.
        list_ = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 100, 200,
                               mouth_, HMENU(300u), Modules.program, nullptr);
        combo_ = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 120, 0,
                                100, 200, mouth_, HMENU(301u), Modules.program, nullptr);
    }
    void TearDown() override {
        // Each item owns a reference block that the window does not free, so the blocks are
        // released through the windows before the base class tears down.
        FreeListItemRefs(list_);
        FreeListItemRefs(combo_);
        ChartFixture::TearDown();
    }

    // The base names of the listed records, in list order.
    static std::vector<std::string> names(HWND window, bool combo = false) {
        // Goes from the item to its reference block, from there to the record list and index, and
        // then to the locked record. A record that cannot be reached shows up as "?" and so fails
        // the comparison instead of shortening the list.
        std::vector<std::string> out;
        const LRESULT count = SendMessage(window, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            auto data = static_cast<std::uint32_t>(SendMessage(
                window, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            HGLOBAL list{};
            int index = -1;
            GetListItemRef(HGLOBAL(data), &list, &index);
            RadioInfo* r = radio_records::LockRecord(list, index);
            out.emplace_back(r ? std::string(r->base_name) : "?");
            // LockRecord locks the whole list block, so the unlock goes to the list, and only when
            // a record came back.
            if (r) GlobalUnlock(list);
        }
        return out;
    }

    HWND list_{}, combo_{};
};

using Names = std::vector<std::string>;

TEST_F(RadioLists, ByDateNewestFirstAndTheHigherNameFirstOnTheSameDay) {
    // Dates are day first, so comparing them as text would put 28/12/2023 on top. By year, month
    // and day the order is 5 March, 1 February twice, 2 January 2024, then December 2023. Names 8
    // and 7 share a day, and the higher one leads.
    add(-1, -1, {.name = "3", .date = "05/03/2024"});
    add(0, 0, {.tooth = "11", .name = "7", .date = "01/02/2024"});
    add(0, 0, {.tooth = "11", .name = "8", .date = "01/02/2024"});
    add(1, 0, {.tooth = "21", .name = "12", .date = "28/12/2023"});
    add(1, 0, {.tooth = "21", .name = "13", .date = "02/01/2024"});
    FillRadioList(list_, 0, 0, 0, 1);
    EXPECT_EQ(names(list_), (Names{"3", "8", "7", "13", "12"}));
    FillRadioList(combo_, 0, 0, 0, 1);
    EXPECT_EQ(names(combo_, true), (Names{"3", "8", "7", "13", "12"}));
    // Every item's text is empty: the owners draw them.
    char text[16] = "x";
    // The buffer starts as "x", so an empty result must have been written by the list box.
    SendMessage(list_, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "");
}

TEST_F(RadioLists, ByNumberToothThenFileNumberAscending) {
    // The first two arguments are quadrant and position counted from 0, so 0, 7 is tooth 18; -1,
    // -1 means no tooth. Numbers 12 and 5 on tooth 11 are added in the wrong order on purpose. As
    // text "12" would come before "5", as numbers 5 comes first.
    add(0, 1, {.tooth = "12", .name = "12/1", .number = 1});
    add(0, 0, {.tooth = "11", .name = "11/12", .number = 12});
    add(-1, -1, {.name = "none/3", .number = 3});
    add(0, 0, {.tooth = "11", .name = "11/5", .number = 5});
    add(0, 7, {.tooth = "18", .name = "18/1", .number = 1});
    FillRadioList(list_, 1, 0, 0, 1);
    EXPECT_EQ(names(list_), (Names{"none/3", "11/5", "11/12", "12/1", "18/1"}));

    // US English numbers the teeth 1-32 from the upper right third molar:
    // 18 is 1, 12 is 7, 11 is 8.
    std::strcpy(LanguageCode, "ENU");
    FillRadioList(list_, 1, 0, 0, 1);
    EXPECT_EQ(names(list_), (Names{"none/3", "18/1", "12/1", "11/5", "11/12"}));
}

TEST_F(RadioLists, RestrictionsMarksAndPanoramicRecords) {
    add(-1, -1, {.name = "loose", .date = "01/01/2024"});
    // One record has kind 6 without the panoramic field and the next has the field without that
    // kind. Either is enough to count as panoramic, since leaving out panoramic records drops
    // both.
    add(-1, -1, {.name = "pano6", .date = "02/01/2024", .kind = 6});
    add(-1, -1, {.name = "pano111", .date = "03/01/2024", .panoramic = 1});
    add(0, 0, {.tooth = "11", .name = "a", .date = "04/01/2024", .deleteMark = 1});
    add(2, 3, {.tooth = "34", .name = "b", .date = "05/01/2024"});

    struct Case {
        const char* what;
        int markedOnly, selectedOnly, withPanoramic;
        ToothSelection selected;
        Names expected;
    };
    // The tooth restriction with no tooth selected does not mean all records: it keeps those
    // without a tooth, panoramic ones included. The selection 2, 3 stands for tooth 34, and a
    // tooth without records gives an empty list.
    const Case cases[] = {
        {"all", 0, 0, 1, {-1, -1}, {"b", "a", "pano111", "pano6", "loose"}},
        {"without panoramic records", 0, 0, 0, {-1, -1}, {"b", "a", "loose"}},
        {"marked only", 1, 0, 1, {-1, -1}, {"a"}},
        {"selected tooth, none selected", 0, 1, 1, {-1, -1}, {"pano111", "pano6", "loose"}},
        {"selected tooth 34", 0, 1, 1, {2, 3}, {"b"}},
        {"selected tooth 12, which has none", 0, 1, 1, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill takes the tooth from this global and not from an argument, so it must be set
        // before the call.
        SelectedTooth = c.selected;
        FillRadioList(list_, 0, c.markedOnly, c.selectedOnly, c.withPanoramic);
        EXPECT_EQ(names(list_), c.expected);
    }
}

TEST_F(RadioLists, PositionOfTheCurrentRecordElseThePreviousSelection) {
    // Both records of tooth 11 share one list: "old" has index 0 and "new" index 1. By date the
    // items are new, mid, old, so the current record, index 0, is found at position 2.
    HGLOBAL tooth11 = add(0, 0, {.tooth = "11", .name = "old", .date = "01/01/2020"});
    add(0, 0, {.tooth = "11", .name = "new", .date = "01/01/2024"});
    add(1, 1, {.tooth = "22", .name = "mid", .date = "01/01/2022"});
    Context->currentRecordList = tooth11;
    Context->currentRecordIndex = 0;
    EXPECT_EQ(FillRadioList(list_, 0, 0, 0, 1), 2);
    EXPECT_EQ(FindListItemRef(list_, tooth11, 1), 0);
    EXPECT_EQ(FindListItemRef(list_, tooth11, 0), 2);

    Context->currentRecordList = HGLOBAL();
    // With no current record the fill answers the selection from before, here 1. It has to read
    // that before it empties the list, because emptying loses the selection.
    SendMessage(list_, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(FillRadioList(list_, 0, 0, 0, 1), 1);

    // Refilling frees the old references: no block is left behind.
    const std::size_t blocks = zw::global_block_count();
    // The count was taken with three items listed. Each refill makes three new references, so an
    // equal count means three old ones were freed, whichever order is asked for.
    FillRadioList(list_, 0, 0, 0, 1);
    FillRadioList(list_, 1, 0, 0, 1);
    EXPECT_EQ(zw::global_block_count(), blocks);
}

TEST_F(RadioLists, StillListsAnswerTheCurrentStillOrZero) {
    // The last argument of add puts the record among the stills. The radiograph added below is the
    // newest of all and must still not appear in the still list.
    HGLOBAL stills = add(1, 2, {.tooth = "23", .name = "s1", .date = "01/01/2023"}, true);
    add(1, 2, {.tooth = "23", .name = "s2", .date = "01/01/2024"}, true);
    add(0, 0, {.tooth = "11", .name = "x", .date = "01/01/2025"});
    Context->currentStillList = stills;
    Context->currentStillIndex = 0;
    EXPECT_EQ(FillImageList(list_, 0, 0, 0), 1);
    EXPECT_EQ(names(list_), (Names{"s2", "s1"}));
    // Index 5 lies beyond the two stills, so no item matches and the answer is 0, the first
    // position.
    Context->currentStillIndex = 5;
    EXPECT_EQ(FillImageList(list_, 0, 0, 0), 0);
    // Tooth 11 has a radiograph but no still, so restricting to it empties the still list.
    SelectedTooth = {0, 0};
    FillImageList(list_, 0, 0, 1);
    EXPECT_TRUE(names(list_).empty());
}

TEST_F(RadioLists, ArchiveMarksClearedOnOneKindOnly) {
    // The radiograph and the still sit on the same tooth, so a clear that went by tooth instead of
    // by kind would fail here. Argument 0 clears radiographs, those without a tooth included, and
    // 1 clears stills.
    HGLOBAL xrays = add(0, 0, {.tooth = "11", .deleteMark = 1});
    HGLOBAL untoothed = add(-1, -1, {.deleteMark = 1});
    HGLOBAL stills = add(0, 0, {.tooth = "11", .deleteMark = 1}, true);
    ClearAllArchiveMarks(0);
    auto mark = [](HGLOBAL list) {
        RadioInfo* r = radio_records::LockRecord(list, 0);
        // The mark is copied out before the unlock, after which the record pointer must not be
        // used.
        int m = r->delete_mark;
        GlobalUnlock(list);
        return m;
    };
    EXPECT_EQ(mark(xrays), 0);
    EXPECT_EQ(mark(untoothed), 0);
    EXPECT_EQ(mark(stills), 1);
    ClearAllArchiveMarks(1);
    EXPECT_EQ(mark(stills), 0);
}

class RadioCaptions : public ChartFixture {
  protected:
    struct Texts {
        std::string tooth, date, texts, name;
    };
    static Texts texts_of(HGLOBAL list, int index) {
        // Each buffer starts as "?", so a text the function failed to write can be told from one
        // it set to empty. The sizes are not passed on, so the function must keep within them.
        char tooth[8] = "?", date[13] = "?", texts[160] = "?", name[10] = "?";
        GetRadioCaptionTexts(list, index, tooth, date, texts, name);
        return {tooth, date, texts, name};
    }
};

TEST_F(RadioCaptions, ToothDateTextsAndName) {
    HGLOBAL list = add(0, 1,
                       {.tooth = "12",
                        .name = "0042",
                        .date = "03/04/2024",
                        .text1 = "  Mesial  ",
                        .text2 = "caries check"});
    // Both texts lose their outer blanks and are joined by a single one.
    Texts t = texts_of(list, 0);
    EXPECT_EQ(t.tooth, "12");
    EXPECT_EQ(t.date, "03/04/2024");
    EXPECT_EQ(t.texts, "Mesial caries check");
    EXPECT_EQ(t.name, "0042");

    // A deciduous 52 (the chart shows tooth 12 deciduous).
    SetToothDeciduous(0, 1);
    EXPECT_EQ(texts_of(list, 0).tooth, "52");

    // US English: Universal numbering and month first.
    std::strcpy(LanguageCode, "ENU");
    t = texts_of(list, 0);
    // Universal numbering gives deciduous teeth letters, counted from the upper right: 55 is A, 54
    // B, 53 C and 52 D. Once the tooth is permanent again, 12 becomes 7.
    EXPECT_EQ(t.tooth, "D");
    EXPECT_EQ(t.date, "04/03/2024");
    ClearToothDeciduous(0, 1);
    EXPECT_EQ(texts_of(list, 0).tooth, "7");
}

TEST_F(RadioCaptions, LongTextsAreCutToThirtyCharacters) {
    HGLOBAL list =
        add(0, 0, {.tooth = "11", .text1 = "ABCDEFGHIJKLMNO", .text2 = "abcdefghijklmno"});
    // Fifteen letters, a blank and fifteen more make 31 characters, so exactly the final "o" is
    // lost.
    EXPECT_EQ(texts_of(list, 0).texts, "ABCDEFGHIJKLMNO abcdefghijklmn");
}

TEST_F(RadioCaptions, PanoramicTextsEndWithTheExposure) {
    HGLOBAL list =
        add(-1, -1, {.text1 = "Panoramic", .kind = 6, .panoramic = 1, .exposureSource = 255});
    // This goes to the same list as the record above and becomes index 1. It differs by having no
    // text, which shows that the exposure is added to a text and never stands alone.
    add(-1, -1, {.kind = 6, .panoramic = 1, .exposureSource = 255});
    EXPECT_EQ(texts_of(list, 0).texts, "Panoramic - Pano Scanner");
    EXPECT_EQ(texts_of(list, 0).tooth, "  ");
    EXPECT_EQ(texts_of(list, 1).texts, "") << "an empty text gets no exposure";
}

TEST_F(RadioCaptions, WithoutListTheSelectedToothAlone) {
    // Quadrant 2 and position 6, counted from 0, are tooth 37. Without any selection the tooth
    // text is two blanks, not an empty string.
    SelectedTooth = {2, 6};
    Texts t = texts_of(HGLOBAL(), 0);
    EXPECT_EQ(t.tooth, "37");
    EXPECT_EQ(t.date, "");
    EXPECT_EQ(t.texts, "");
    SelectedTooth = {-1, -1};
    EXPECT_EQ(texts_of(HGLOBAL(), 0).tooth, "  ");
}

TEST_F(RadioCaptions, CaptionItemsWithAndWithoutToothItem) {
    HGLOBAL list = add(1, 0, {.tooth = "21", .name = "77", .date = "09/09/2021", .text1 = "Note"});
    // Builds a window with one child per item number. The children start with "old", so an item
    // that the caption leaves alone would be noticed.
    auto make = [&](std::vector<int> items) {
        HWND w = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, HWND(), HMENU(),
                                Modules.program, nullptr);
        for (int item : items)
            CreateWindowEx(0, "STATIC", "old", WS_CHILD, 0, 0, 10, 10, w,
                           HMENU(static_cast<std::uint32_t>(item)), Modules.program, nullptr);
        return w;
    };
    HWND with = make({406, 103, 104, 106, 105});
    ShowRadioCaption(with, list, 0);
    EXPECT_EQ(item_text(with, 406), "21");
    EXPECT_EQ(item_text(with, 106), "77");
    EXPECT_EQ(item_text(with, 105), "77");
    EXPECT_EQ(item_text(with, 103), "09/09/2021");
    EXPECT_EQ(item_text(with, 104), "Note");
    // Without item 406 the tooth has no place of its own, so item 106 shows the tooth here instead
    // of the name.
    HWND without = make({103, 104, 106});
    ShowRadioCaption(without, list, 0);
    EXPECT_EQ(item_text(without, 106), "21");
    HWND four = make({10, 11, 12, 13});
    // The four numbers are the items for tooth, date, texts and name, in that order.
    ShowRadioCaptionIn(four, list, 0, 10, 11, 12, 13);
    EXPECT_EQ(item_text(four, 10), "21");
    EXPECT_EQ(item_text(four, 13), "77");
    // A null list empties all four items, the tooth item too, although GetRadioCaptionTexts
    // answers the selected tooth for a null list.
    ShowRadioCaptionIn(four, HGLOBAL(), 0, 10, 11, 12, 13);
    for (int item : {10, 11, 12, 13}) EXPECT_EQ(item_text(four, item), "") << item;
    for (HWND w : {with, without, four}) DestroyWindow(w);
}

} // namespace
