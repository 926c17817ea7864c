// The quick-phrase dialog on the real kernel's headless window, its
// animations and its file in real packs: reading the file, paging, the
// table buttons by the own player's sex, a table switch that would leave
// the old rows on screen, the rows' hover and press, and the cut of a long
// row.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "RecordingFrameworkServices.h"
#include "RecordingGameView.h"
#include "engine/core/FileLayer.h"
#include "engine/core/XmlDepth.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/uiStyleCtrl.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/Player.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiButton.h"
#include "engine/resource/ResourceManager.h"
#include "framework/shell/uiEmoteDlg.h"
#include "tools/packbuilder/PackBuilder.h"

using namespace popuptest;

namespace {

// [SECTION] TruncateDbcs

TEST(TruncateDbcs, cuts_whole_characters_and_marks_the_cut)
{
    const std::string gbk14 = [] {
        std::string s;
        for (int i = 0; i < 14; ++i) s += "\xC4\xE3"; // 你
        return s;
    }();
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // With the limit 26, a character is kept when it starts before byte 25. The 13th double-byte
    // character starts at 24 and fills bytes 24 and 25, so 26 bytes stay; the 26th single byte
    // starts at 25 and is cut, so only 25 stay. A lone lead byte at 25 falls under the same rule.
    const Case cases[] = {
        {"40 single-byte characters keep 25", std::string(40, 'a'), std::string(25, 'a') + "..."},
        {"25 stay whole", std::string(25, 'b'), std::string(25, 'b')},
        {"26 are cut to 25", std::string(26, 'c'), std::string(25, 'c') + "..."},
        {"14 double-byte characters keep 13", gbk14, gbk14.substr(0, 26) + "..."},
        {"13 double-byte characters stay whole", gbk14.substr(0, 26), gbk14.substr(0, 26)},
        {"a lead byte at the limit takes its trail byte", std::string(24, 'd') + "\xC4\xE3" + "e",
         std::string(24, 'd') + "\xC4\xE3" + "..."},
        {"a lead byte before the end counts alone", std::string(25, 'f') + "\xC4",
         std::string(25, 'f') + "..."},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TruncateDbcs(c.text.c_str(), 26), c.expected);
    }
    EXPECT_EQ(TruncateDbcs(nullptr, 26), "");
}

// [SECTION] The file

struct Tables {
    // The first index is the table: 0 dialect man, 1 dialect woman, 2 mandarin man, 3 mandarin
    // woman. The tests below use these numbers bare.
    QuickPhrase phrases[kPhraseTables][kPhrasesPerTable];
    int counts[kPhraseTables] = {-1, -1, -1, -1};
};

// Runs the reader over text and returns the tables it left behind. A failed read is folded into
// counts[0] as -100, which sets it apart from a good file whose first table is empty, where
// counts[0] is 0.
std::unique_ptr<Tables> Read(const std::string& text)
{
    auto t = std::make_unique<Tables>();
    // The slots start as 0x55 bytes, so a zero found later was written by the reader and was not
    // there from the start.
    std::memset(t->phrases, 0x55, sizeof t->phrases);
    t->counts[0] = ReadQuickPhrases(text.c_str(), t->phrases, t->counts) ? t->counts[0] : -100;
    return t;
}

// Builds a file whose elements nest exactly depth levels: dialect and man are the first two, and
// the loops add depth - 2 more. Nested(3) holds one x inside man. For depth 3 or more, man has two
// children, words and the outermost x, which the reader counts as two phrases.
std::string Nested(int depth)
{
    std::string text = "<dialect><man><words say=\"deep\"/>";
    for (int i = 2; i < depth; ++i) text += "<x>";
    for (int i = 2; i < depth; ++i) text += "</x>";
    return text + "</man></dialect>";
}

TEST(QuickPhraseFile, reads_the_four_tables_of_top_level_groups_without_a_root)
{
    // The mandarin group lists woman before man, yet man lands in table 2 and woman in table 3:
    // the names pick the table, not the order in the file.
    const std::string file = PhraseFile({
        {"dialect", {{"man", Numbered("dm", 3)}, {"woman", Numbered("dw", 2)}}},
        {"mandarin", {{"woman", Numbered("mw", 4)}, {"man", Numbered("mm", 1)}}},
        // Only the first of each name is read.
        {"dialect", {{"man", Numbered("again", 5)}}},
    });
    auto t = Read(file);
    // The second dialect group has five phrases; taking it, or adding it to the first, would make
    // the first count 5 or 8.
    EXPECT_EQ(std::vector<int>(t->counts, t->counts + 4), (std::vector<int>{3, 2, 1, 4}));
    EXPECT_STREQ(t->phrases[0][2].say, "dm3");
    EXPECT_STREQ(t->phrases[0][2].ogg_res, "game.dm3");
    EXPECT_STREQ(t->phrases[1][1].say, "dw2");
    EXPECT_STREQ(t->phrases[2][0].say, "mm1");
    EXPECT_STREQ(t->phrases[3][3].say, "mw4");
    // Slots beyond a table's count are zero.
    EXPECT_EQ(t->phrases[0][3].say[0], 0);
    EXPECT_EQ(t->phrases[3][99].ogg_res[0], 0);
}

TEST(QuickPhraseFile, takes_the_first_words_and_every_following_sibling)
{
    // Elements before the first words, here intro, are skipped, and the comment takes no slot.
    // From there on the siblings count whatever their name, so line becomes the second phrase.
    const std::string file = "<dialect><man><intro say=\"before\"/><!-- c --><words say=\"one\"/>"
                             "<line say=\"two\" ogg_res=\"game.two\"/><words say=\"three\"/></man>"
                             "<man><words say=\"second man\"/></man></dialect>";
    auto t = Read(file);
    ASSERT_EQ(t->counts[0], 3);
    EXPECT_STREQ(t->phrases[0][0].say, "one");
    EXPECT_STREQ(t->phrases[0][1].say, "two");
    EXPECT_STREQ(t->phrases[0][1].ogg_res, "game.two");
    EXPECT_STREQ(t->phrases[0][2].say, "three");
    EXPECT_EQ(t->counts[1], 0);
}

TEST(QuickPhraseFile, fields_are_cut_missing_ones_are_empty_and_a_table_holds_100)
{
    const std::string longSay(300, 'L');
    std::vector<PhraseAttrs> many = Numbered("p", 101);
    many[0] = {longSay.c_str(), nullptr, nullptr};
    auto t = Read(PhraseFile({{"mandarin", {{"man", many}}}}));
    EXPECT_EQ(t->counts[2], 100);
    // 300 characters are cut to 255. The two absent attributes come out as empty texts, not as
    // leftovers of the 0x55 fill.
    EXPECT_EQ(std::string(t->phrases[2][0].say), std::string(255, 'L'));
    EXPECT_STREQ(t->phrases[2][0].ogg_res, "");
    EXPECT_STREQ(t->phrases[2][0].ani_res, "");
    EXPECT_STREQ(t->phrases[2][99].say, "p100");
}

TEST(QuickPhraseFile, a_malformed_or_too_deep_file_leaves_every_table_empty)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // The unclosed and the nested case have a good phrase ahead of the error, so keeping what was
    // parsed so far would show as a filled table.
    const Case cases[] = {
        {"unclosed", "<dialect><man><words say=\"a\"/></man>"},
        {"bad attribute", "<dialect><man><words say=a/></man></dialect>"},
        {"nested past the engine's limit", Nested(kMaxXmlDepth + 1)},
        {"instruction holding '>'", "<?pi <b>?><dialect><man><words say=\"a\"/></man></dialect>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Read(c.text);
        EXPECT_EQ(t->counts[0], -100);
        // On failure the reader has still set the counts to 0 and cleared the first slot of each
        // table, despite the -1 and 0x55 they started with. Only counts[0] differs, as Read
        // overwrote it with -100.
        for (int table = 0; table < kPhraseTables; ++table) {
            EXPECT_EQ(t->counts[table], table == 0 ? -100 : 0);
            EXPECT_EQ(t->phrases[table][0].say[0], 0);
        }
    }
    // At the limit it is read: the words and the sibling that nests.
    EXPECT_EQ(Read(Nested(kMaxXmlDepth))->counts[0], 2);
}

// [SECTION] The dialog

class QuickPhraseDialog : public PopupFixture {
protected:
    // The animations have to be attached before a dialog is:
    // a_missing_animation_fails_the_attachment shows that AdoptChild answers null without them.
    void SetUp() override { ASSERT_EQ(LoadAnimations(), 1); }

    // The dialog under the sink (its receiver), at (0, 0), shown.
    uiEmoteDlg* Make()
    {
        EXPECT_EQ(sink.Create("sink", 640, 480, nullptr, 0), 1);
        EXPECT_EQ(kernel.AppendChild(&sink, 0, 0), 1);
        auto dlg = std::make_unique<uiEmoteDlg>();
        EXPECT_EQ(dlg->Create("俏皮话面板", 0, 0, nullptr, 0), 1);
        uiEmoteDlg* out = AdoptChild(&sink, std::move(dlg), 0, 0);
        EXPECT_NE(out, nullptr);
        return out;
    }
    // Writes the pack first, since LoadPhrases reads the entry from it. The dialog comes back with
    // its phrases read but no row shown; a test calls SetTable and then ShowPage for that. The
    // result can be null, because the checks in Make do not stop the test.
    uiEmoteDlg* Loaded(const std::string& file)
    {
        WriteGamePack("Game\\Emote.xml", file);
        uiEmoteDlg* dlg = Make();
        if (dlg) {
            EXPECT_EQ(dlg->LoadPhrases("Game\\Emote.xml", "Game.Dat"), 1);
        }
        return dlg;
    }
    static int ShownRows(const uiEmoteDlg* dlg)
    {
        int n = 0;
        for (int j = 0; j < kPhraseRows; ++j) n += dlg->GetRow(j)->IsVisible();
        return n;
    }
    static std::string RowText(const uiEmoteDlg* dlg, int j)
    {
        const char* text = dlg->GetRow(j)->GetTextLabel()->GetText();
        return text ? text : "";
    }

    EventSink sink;
};

TEST_F(QuickPhraseDialog, builds_its_children_around_the_buttons_heights)
{
    uiEmoteDlg* dlg = Make();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetWidth(), 180);
    EXPECT_EQ(dlg->GetHeight(), kMandarinH + 200);
    EXPECT_EQ(dlg->GetBackground()->GetX(), 0);
    EXPECT_EQ(dlg->GetBackground()->GetY(), kMandarinH);
    EXPECT_EQ(dlg->GetBackground()->GetWidth(), 180);
    EXPECT_EQ(dlg->GetBackground()->GetHeight(), 200);
    EXPECT_FALSE(dlg->GetBackground()->IsEnabled());
    EXPECT_EQ(dlg->GetPrevButton()->GetX(), 10);
    EXPECT_EQ(dlg->GetPrevButton()->GetY(), kMandarinH + 200 - kPrevH - 2);
    EXPECT_EQ(dlg->GetNextButton()->GetX(), 180 - kNextW - 10);
    EXPECT_EQ(dlg->GetNextButton()->GetY(), kMandarinH + 200 - kNextH - 2);
    EXPECT_EQ(dlg->GetMandarinButton()->GetX(), kDialectW);
    for (uiButton* b : {dlg->GetDialectButton(), dlg->GetMandarinButton()}) {
        EXPECT_FALSE(b->IsVisible());
        EXPECT_FALSE(b->IsEnabled());
    }
    for (int j = 0; j < kPhraseRows; ++j) {
        uiEmoteLabel* row = dlg->GetRow(j);
        SCOPED_TRACE(j);
        EXPECT_EQ(row->GetX(), 4);
        // Rows are 14 high at a pitch of 20, which leaves 6 between them. Row 8 starts at
        // kDialectH + 164 and ends at kDialectH + 178. The base is the dialect button's height,
        // while the background above starts at the mandarin button's.
        EXPECT_EQ(row->GetY(), kDialectH + 4 + 20 * j);
        EXPECT_EQ(row->GetWidth(), 180);
        EXPECT_EQ(row->GetHeight(), 14);
        EXPECT_FALSE(row->IsVisible());
        EXPECT_EQ(row->GetTextLabel()->GetTextColor(), 0xff000000u);
        EXPECT_EQ(row->GetSecondLabel()->GetTextColor(), 0xffff0000u);
        EXPECT_EQ(row->GetSecondLabel()->GetX(), 50);
        EXPECT_EQ(row->GetSecondLabel()->GetY(), 5);
        EXPECT_FALSE(row->GetHighlight()->IsVisible());
        EXPECT_TRUE(row->GetHighlight()->IsFitToControl());
    }
}

TEST_F(QuickPhraseDialog, a_missing_animation_fails_the_attachment)
{
    for (const char* missing : {"Back", "ButtonNext", "ButtonMandarin", "MoveBack"}) {
        SCOPED_TRACE(missing);
        // SetUp and the previous round have loaded the full set or most of it. Both the loaded
        // resources and the packs have to go, or the missing animation could still be found.
        if (ResourceManager* manager = GetResourceManager()) manager->ReleaseResources();
        DetachAllPacks();
        ASSERT_EQ(LoadAnimations({missing}), 1);
        auto dlg = std::make_unique<uiEmoteDlg>();
        // Create succeeds without the animation; the failure comes out only when the dialog is
        // attached.
        ASSERT_EQ(dlg->Create("俏皮话面板", 0, 0, nullptr, 0), 1);
        EXPECT_EQ(AdoptChild(static_cast<GUI*>(&kernel), std::move(dlg), 0, 0), nullptr);
    }
}

TEST_F(QuickPhraseDialog, the_file_shows_the_table_buttons_of_the_groups_it_has)
{
    struct Case {
        const char* name;
        std::string entry; // empty: the pack lacks it
        std::string file;
        bool dialect, mandarin;
        // Where the mandarin button ends up: right of the dialect button when that one is shown,
        // else at 0 in its place. A failed load moves it to 0 too, although a new dialog has it at
        // kDialectW.
        int mandarinX;
        // A file that parses but holds no phrase still answers 1; 0 means the entry is missing or
        // malformed.
        int answer;
    };
    const Case cases[] = {
        {"both groups", "Game\\Emote.xml",
         PhraseFile({{"dialect", {{"woman", Numbered("dw", 1)}}}, {"mandarin", {{"man", Numbered("mm", 1)}}}}), true,
         true, kDialectW, 1},
        {"only mandarin", "Game\\Emote.xml", PhraseFile({{"mandarin", {{"woman", Numbered("mw", 2)}}}}), false, true,
         0, 1},
        {"only dialect", "Game\\Emote.xml", PhraseFile({{"dialect", {{"man", Numbered("dm", 2)}}}}), true, false,
         kDialectW, 1},
        {"groups without phrases", "Game\\Emote.xml", PhraseFile({{"dialect", {{"man", {}}}}, {"mandarin", {}}}),
         false, false, 0, 1},
        {"missing entry", "", "", false, false, 0, 0},
        {"parse error", "Game\\Emote.xml", "<dialect><man><words say=\"x\"></man></dialect>", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Detaching drops the previous case's Game pack, whose entry would otherwise serve the
        // missing-entry case, but takes the animations with it, so they are loaded again before
        // the dialog is attached.
        DetachAllPacks();
        ASSERT_EQ(LoadAnimations(), 1);
        WriteGamePack(c.entry, c.file);
        auto dlg = std::make_unique<uiEmoteDlg>();
        ASSERT_EQ(dlg->Create("俏皮话面板", 0, 0, nullptr, 0), 1);
        uiEmoteDlg* d = AdoptChild(static_cast<GUI*>(&kernel), std::move(dlg), 0, 0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->LoadPhrases("Game\\Emote.xml", "Game.Dat"), c.answer);
        EXPECT_EQ(d->GetDialectButton()->IsVisible() != 0, c.dialect);
        EXPECT_EQ(d->GetDialectButton()->IsEnabled() != 0, c.dialect);
        EXPECT_EQ(d->GetMandarinButton()->IsVisible() != 0, c.mandarin);
        EXPECT_EQ(d->GetMandarinButton()->IsEnabled() != 0, c.mandarin);
        EXPECT_EQ(d->GetMandarinButton()->GetX(), c.mandarinX);
        EXPECT_EQ(d->GetMandarinButton()->GetY(), 0);
        for (int table = 0; table < kPhraseTables && !c.answer; ++table) {
            EXPECT_EQ(d->GetPhraseCount(table), 0);
        }
        // The rows stay hidden until a table is chosen.
        EXPECT_EQ(ShownRows(d), 0);
        kernel.RemoveChild(d, 1);
        kernel.Frame();
    }
}

TEST_F(QuickPhraseDialog, the_entry_is_read_from_the_named_pack_only)
{
    // Another pack with the same entry name does not count.
    kvtools::PackBuilder other;
    other.Add("Game\\Emote.xml", PhraseFile({{"dialect", {{"man", Numbered("x", 1)}}}}));
    ASSERT_TRUE(other.WriteTo((dir.Native() / "Other.Dat").string()));
    ASSERT_EQ(AttachPack(dir.SystemPath("Other.Dat").c_str(), nullptr, 0), 1);
    // Game.Dat exists here but lacks the entry. A lookup by entry name over the attached packs
    // would find the one in Other.Dat and answer 1.
    WriteGamePack("", "");
    uiEmoteDlg* dlg = Make();
    EXPECT_EQ(dlg->LoadPhrases("Game\\Emote.xml", "Game.Dat"), 0);
    EXPECT_EQ(dlg->GetPhraseCount(0), 0);
}

TEST_F(QuickPhraseDialog, get_phrase_copies_a_slot_and_answers_zero_outside_the_tables)
{
    uiEmoteDlg* dlg = Loaded(PhraseFile({{"dialect", {{"man", Numbered("dm", 3)}}}}));
    EXPECT_STREQ(dlg->GetPhrase(0, 1).say, "dm2");
    // 258 & 0xFF is 2, the third phrase.
    EXPECT_STREQ(dlg->GetPhrase(0, 256 + 2).say, "dm3"); // the low 8 bits
    const QuickPhrase zero{};
    struct Case {
        int table, index;
    };
    // Tables 4 and -1 are out of range. Index 356 is 100 in its low 8 bits, one past the last
    // slot. {0, 3} and {1, 0} are valid slots behind the count of their table.
    for (Case c : {Case{4, 0}, Case{-1, 0}, Case{0, 100}, Case{0, 356}, Case{0, 3}, Case{1, 0}}) {
        SCOPED_TRACE(std::to_string(c.table) + "," + std::to_string(c.index));
        const QuickPhrase got = dlg->GetPhrase(c.table, c.index);
        EXPECT_EQ(std::memcmp(&got, &zero, sizeof zero), 0);
    }
}

TEST_F(QuickPhraseDialog, pages_of_nine_rows_with_the_page_buttons)
{
    // 9 phrases fill one page exactly, so neither page button is enabled; 20 make pages of 9, 9
    // and 2.
    uiEmoteDlg* dlg = Loaded(PhraseFile({{"dialect", {{"man", Numbered("dm", 9)}, {"woman", Numbered("dw", 20)}}}}));
    ASSERT_EQ(dlg->SetTable(0), 1);
    dlg->ShowPage();
    EXPECT_EQ(ShownRows(dlg), 9);
    EXPECT_EQ(RowText(dlg, 8), "dm9");
    EXPECT_FALSE(dlg->GetPrevButton()->IsEnabled());
    EXPECT_FALSE(dlg->GetNextButton()->IsEnabled());

    ASSERT_EQ(dlg->SetTable(1), 1);
    dlg->ShowPage();
    struct Step {
        int rows;
        const char* first;
        bool prev, next;
    };
    const Step steps[] = {{9, "dw1", false, true}, {9, "dw10", true, true}, {2, "dw19", true, false}};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        if (page > 0) dlg->OnEvent(dlg->GetNextButton(), EV_BUTTON_CLICK, 1, 0);
        EXPECT_EQ(dlg->GetPage(), page);
        EXPECT_EQ(ShownRows(dlg), steps[page].rows);
        EXPECT_EQ(RowText(dlg, 0), steps[page].first);
        EXPECT_EQ(dlg->GetPrevButton()->IsEnabled() != 0, steps[page].prev);
        EXPECT_EQ(dlg->GetNextButton()->IsEnabled() != 0, steps[page].next);
    }
    dlg->OnEvent(dlg->GetPrevButton(), EV_BUTTON_CLICK, 1, 0);
    EXPECT_EQ(dlg->GetPage(), 1);
    EXPECT_EQ(RowText(dlg, 0), "dw10");
    // The rows keep their width: the phrase font handle 0 measures nothing.
    EXPECT_EQ(dlg->GetRow(0)->GetWidth(), 180);
}

TEST_F(QuickPhraseDialog, a_switch_to_a_table_without_the_page_shows_its_first_page)
{
    // At nine rows a page the tables have 3, 1 and 2 pages, which gives one switch to a table
    // without the current page and one to a table that has it.
    uiEmoteDlg* dlg = Loaded(PhraseFile({{"dialect", {{"man", Numbered("dm", 20)}, {"woman", Numbered("dw", 9)}}},
                                         {"mandarin", {{"man", Numbered("mm", 12)}}}}));
    ASSERT_EQ(dlg->SetTable(0), 1);
    dlg->ShowPage();
    dlg->OnEvent(dlg->GetNextButton(), EV_BUTTON_CLICK, 1, 0);
    dlg->OnEvent(dlg->GetNextButton(), EV_BUTTON_CLICK, 1, 0);
    ASSERT_EQ(dlg->GetPage(), 2);
    ASSERT_EQ(RowText(dlg, 0), "dm19");

    // Table 1 has no page 2: its page 0 is shown, and a press names what is
    // on screen.
    ASSERT_EQ(dlg->SetTable(1), 1);
    dlg->ShowPage();
    EXPECT_EQ(dlg->GetPage(), 0);
    EXPECT_EQ(ShownRows(dlg), 9);
    EXPECT_EQ(RowText(dlg, 1), "dw2");
    // The phrase number is page * 9 + row. On page 0, row 1 names phrase 1; had the page stayed at
    // 2 it would name 19, which table 1 does not have.
    dlg->OnEvent(dlg->GetRow(1), EV_LBUTTON, BTN_DOWN, 0);
    ASSERT_EQ(sink.Of(EV_QUICK_PHRASE_CHOSEN).size(), 1u);
    EXPECT_EQ(sink.Of(EV_QUICK_PHRASE_CHOSEN)[0].wparam, 1u);
    EXPECT_EQ(sink.Of(EV_QUICK_PHRASE_CHOSEN)[0].lparam, 1);
    EXPECT_STREQ(dlg->GetPhrase(1, 1).say, "dw2");

    // A page the new table has is kept.
    ASSERT_EQ(dlg->SetTable(0), 1);
    dlg->ShowPage();
    // The switch to table 1 reset the page to 0 and going back did not restore 2, so one click
    // leads to page 1.
    dlg->OnEvent(dlg->GetNextButton(), EV_BUTTON_CLICK, 1, 0);
    ASSERT_EQ(dlg->GetPage(), 1);
    ASSERT_EQ(dlg->SetTable(2), 1);
    dlg->ShowPage();
    EXPECT_EQ(dlg->GetPage(), 1);
    EXPECT_EQ(ShownRows(dlg), 3);
    EXPECT_EQ(RowText(dlg, 0), "mm10");
    // A table out of range is refused, and the chosen one stays.
    EXPECT_EQ(dlg->SetTable(4), 0);
    EXPECT_EQ(dlg->GetTable(), 2);
}

TEST_F(QuickPhraseDialog, a_press_on_a_row_names_the_table_and_the_phrase)
{
    uiEmoteDlg* dlg = Loaded(PhraseFile({{"mandarin", {{"woman", Numbered("mw", 20)}}}}));
    ASSERT_EQ(dlg->SetTable(3), 1);
    dlg->ShowPage();
    dlg->OnEvent(dlg->GetNextButton(), EV_BUTTON_CLICK, 1, 0);
    kernel.Frame();
    // Page 1, row 3, through the kernel's mouse routing.
    uiEmoteLabel* row = dlg->GetRow(3);
    const int x = row->GetAbsX() + 20, y = row->GetAbsY() + 5;
    MoveTo(x, y);
    kernel.Mouse(plat::WM_LBUTTONDOWN, x, y, plat::MK_LBUTTON);
    auto chosen = sink.Of(EV_QUICK_PHRASE_CHOSEN);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].sender, dlg);
    EXPECT_EQ(chosen[0].wparam, 3u);
    // 1 * 9 + 3 is 12, counted from 0, hence the thirteenth phrase. wparam is the table.
    EXPECT_EQ(chosen[0].lparam, 12);
    EXPECT_STREQ(dlg->GetPhrase(3, 12).say, "mw13");
    // The release and the click send nothing more.
    kernel.Mouse(plat::WM_LBUTTONUP, x, y);
    EXPECT_EQ(sink.Of(EV_QUICK_PHRASE_CHOSEN).size(), 1u);
}

TEST_F(QuickPhraseDialog, hovering_a_row_with_text_moves_the_highlight)
{
    uiEmoteDlg* dlg = Loaded(PhraseFile({{"dialect", {{"man", Numbered("dm", 2)}}}}));
    ASSERT_EQ(dlg->SetTable(0), 1);
    dlg->ShowPage();
    kernel.Frame();
    uiEmoteLabel* first = dlg->GetRow(0);
    uiEmoteLabel* second = dlg->GetRow(1);
    MoveTo(first->GetAbsX() + 5, first->GetAbsY() + 5);
    EXPECT_EQ(dlg->GetHoveredRow(), first);
    EXPECT_TRUE(first->IsHovered());
    EXPECT_TRUE(first->GetHighlight()->IsVisible());
    EXPECT_EQ(first->GetHighlight()->GetWidth(), 180 - 8);
    EXPECT_EQ(first->GetHighlight()->GetHeight(), 14);

    MoveTo(second->GetAbsX() + 5, second->GetAbsY() + 5);
    EXPECT_EQ(dlg->GetHoveredRow(), second);
    EXPECT_FALSE(first->IsHovered());
    EXPECT_FALSE(first->GetHighlight()->IsVisible());
    EXPECT_TRUE(second->GetHighlight()->IsVisible());
    // Leaving a row empties and hides its second label and tells the dialog.
    second->GetSecondLabel()->SetText("x", 0);
    second->GetSecondLabel()->Show(1);
    MoveTo(600, 400);
    EXPECT_FALSE(second->GetSecondLabel()->IsVisible());
    EXPECT_EQ(second->GetSecondLabel()->GetTextLength(), 0);

    // A row without text is not highlighted.
    dlg->OnEvent(dlg->GetRow(5), EV_MOUSE_ENTER, 0, 0);
    // Two phrases leave row 5 empty, so the dialog ignores the enter. The hovered row is still
    // second, which also shows that leaving a row does not clear it.
    EXPECT_EQ(dlg->GetHoveredRow(), second);
}

TEST_F(QuickPhraseDialog, a_long_phrase_is_cut_on_its_row)
{
    const std::string longSay(40, 'a');
    uiEmoteDlg* dlg = Loaded(PhraseFile({{"dialect", {{"man", {{longSay.c_str(), "", ""}}}}}}));
    ASSERT_EQ(dlg->SetTable(0), 1);
    dlg->ShowPage();
    EXPECT_EQ(RowText(dlg, 0), std::string(25, 'a') + "...");
    // The cut affects only the label; the row keeps the full phrase.
    EXPECT_EQ(std::string(dlg->GetRow(0)->GetPhraseText()), longSay);
}

// The table buttons pick by the own player's sex.
TEST_F(QuickPhraseDialog, the_table_buttons_follow_the_own_player_s_sex)
{
    uiEmoteDlg* dlg = Loaded(PhraseFile({{"dialect", {{"man", Numbered("dm", 2)}, {"woman", Numbered("dw", 2)}}},
                                         {"mandarin", {{"man", Numbered("mm", 2)}, {"woman", Numbered("mw", 2)}}}}));
    seamtest::RecordingFrameworkServices services;
    seamtest::RecordingGameView game;
    // Player asks the game area for the sex, so without one neither a man nor a woman would be
    // found.
    SetGameArea(&game);
    Player own;
    std::vector<std::uint8_t> record(Player::kUserRecordSize, 0);
    // These two numbers have to match the ones given to AddPlayer below; until that call the own
    // player is not found and the click is ignored.
    services.SetOwnUser(1001, 7);

    // Without the own player nothing changes.
    dlg->OnEvent(dlg->GetMandarinButton(), EV_BUTTON_CLICK, 1, 0);
    EXPECT_EQ(dlg->GetTable(), 0);
    EXPECT_EQ(ShownRows(dlg), 0);

    services.AddPlayer({1001, 7, 0, false, &own});
    struct Case {
        char sex;
        uiButton* button;
        int table;
        const char* first;
    };
    const Case cases[] = {
        {'1', dlg->GetDialectButton(), 0, "dm1"},
        {'0', dlg->GetDialectButton(), 1, "dw1"},
        {'1', dlg->GetMandarinButton(), 2, "mm1"},
        {'0', dlg->GetMandarinButton(), 3, "mw1"},
    };
    // The table is 2 for mandarin plus 1 for a woman: '0' on the mandarin button gives 3. The sex
    // is looked up at the click, so a changed record counts at once. The click also fills the
    // rows, without a ShowPage from the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        record[Player::kSexCode] = static_cast<std::uint8_t>(c.sex);
        own.SetUserRecord(record.data());
        dlg->OnEvent(c.button, EV_BUTTON_CLICK, 1, 0);
        EXPECT_EQ(dlg->GetTable(), c.table);
        EXPECT_EQ(RowText(dlg, 0), c.first);
        EXPECT_EQ(ShownRows(dlg), 2);
    }
    // game is a local, so the global must not keep pointing at it after the test.
    SetGameArea(nullptr);
}

} // namespace
