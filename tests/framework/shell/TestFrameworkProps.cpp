// The Framework's props, popup and notice commands and its quick phrases,
// over real loopback TCP with the scripted server peer on the test clock:
// the props request and its 30-second repeat, the popup notice, the
// prop-use notice to the game area, the chosen quick phrase, and the
// quick-phrase dialog opened from the chat panel's button with the phrases
// of the game pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrameworkTestSupport.h"
#include "PopupTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/gui/GuiKernel.h"
#include "engine/sound/Sound.h"
#include "framework/net/Commands.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/PropsLibrary.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiButton.h"
#include "framework/shell/uiEmoteDlg.h"
#include "framework/shell/uiItemList.h"
#include "framework/shell/uiItemViewPanel.h"
#include "platform/Files.h"
#include "platform/sound/SoundLibraryTestSupport.h"
#include "tools/peer/FrameworkMessages.h"
#include "tools/peer/ServerWire.h"

using fwtest::FrameworkFixture;
using Bytes = ScriptedPeer::Bytes;

namespace {

// Joins n copies of the text and gives an empty string for 0. Repeating one double-byte character
// gives texts whose byte length is known: 50 copies make 100 bytes.
std::string Repeated(const char* text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

// A game area that also writes down the prop-use notices and the chosen
// quick phrases it gets.
class PropsGameView : public seamtest::RecordingGameView {
public:
    int OnPropUsed(std::uint32_t giverAreaId, std::uint32_t giverAccountNumber, std::uint32_t receiverAreaId,
                   std::uint32_t receiverAccountNumber, int propId, int value, const char* text) override
    {
        // The call is kept as one string with the arguments in the order received, so a single
        // comparison checks values and order together. The text is appended as a C string and must
        // not be null.
        calls.push_back("OnPropUsed(" + std::to_string(giverAreaId) + ", " + std::to_string(giverAccountNumber) +
                        ", " + std::to_string(receiverAreaId) + ", " + std::to_string(receiverAccountNumber) + ", " +
                        std::to_string(propId) + ", " + std::to_string(value) + ", \"" + text + "\")");
        return 0;
    }
    int OnQuickPhrase(int group, int index) override
    {
        calls.push_back("OnQuickPhrase(" + std::to_string(group) + ", " + std::to_string(index) + ")");
        return 0;
    }
};

class FrameworkProps : public FrameworkFixture {
protected:
    FrameworkProps()
    {
        // Set before any test calls Start, because Build creates the game area through it and
        // Game() relies on the type made here.
        host.makeView = [] { return std::make_unique<PropsGameView>(); };
    }
    // Packs attached by WritePhrases would otherwise stay for the next test, and one of the tests
    // needs the phrase file to be absent.
    ~FrameworkProps() override { DetachAllPacks(); }

    // The game pack in the resource directory, with a quick-phrase file and
    // the effects it names.
    void WritePhrases(const std::string& file, const std::vector<std::pair<std::string, std::string>>& effects = {})
    {
        // Called before Start, since the dialog has its phrases as soon as the framework is built.
        // A failed ASSERT here leaves only this function, not the test that called it.
        const std::string system = GetResourceDirectory();
        ASSERT_EQ(popuptest::LoadGamePackWith(plat::ToNativePath(system.c_str()), system, "Game\\Emote.xml", file,
                                              effects),
                  1);
    }
    // Built with the standard layout and logged in.
    bool Start(bool withGameArea = true)
    {
        // The layout has to be written before Build reads it. The flag goes to both the layout and
        // the host, so that the two agree on whether there is a game area.
        WriteLayout(fwtest::StandardLayout(withGameArea));
        host.makeGameArea = withGameArea;
        if (!Build()) return false;
        return LogIn();
    }
    // The cast is unchecked. It holds because the constructor makes the host create this type, and
    // it is of use only when Start was asked for a game area.
    PropsGameView* Game() const { return static_cast<PropsGameView*>(host.gameArea); }

    // The next frame from the client that is not a keep-alive.
    bool NextFrame(ScriptedPeer::Frame& out, int ms = ScriptedPeer::kTimeoutMs)
    {
        // Success is carried out of the lambda in got, and the result also needs WithPeer to have
        // run. The time limit applies to each read, so a keep-alive starts the wait afresh. When
        // the answer is false, out may hold the last keep-alive.
        bool got = false;
        const bool ran = WithPeer([&] {
            while (peer->ReadFrame(out, ms))
                if (out.command != CMDT_CHECKACT) return got = true;
            return false;
        });
        return ran && got;
    }
    // Whether a props request arrives within ms (keep-alives skipped).
    bool PropsRequested(int ms)
    {
        ScriptedPeer::Frame f;
        // The next frame is used up whatever it is, and a different command also answers false. A
        // false answer for a short wait therefore means no request came first within that time.
        return NextFrame(f, ms) && f.command == CMDT_PLAYERPROPSDATA && f.payload == Bytes{0, 0, 0, 0};
    }
    // A user of the room (framework message 4), there once the framework
    // has entered him.
    bool Enter(std::uint32_t account, std::uint32_t area, const char* nickname, char sex)
    {
        // The record starts zeroed, so the fields not set here go out as 0. The parameters take
        // the account first, while the lookups by record elsewhere start with the area.
        fwmsg::UserRecord user{};
        user.areaId = static_cast<std::int32_t>(area);
        user.accountNumber = static_cast<std::int32_t>(account);
        // snprintf cuts a name that is too long for the field and still closes it with a zero.
        std::snprintf(user.nickname, sizeof user.nickname, "%s", nickname);
        user.sexCode = sex;
        Player* found = nullptr;
        return Deliver(CMDT_GAME_TOCLIENT, fwmsg::Carry(fwmsg::kUser, user),
                       [&] { return framework->GetPlayer(account, area, &found) && found; });
    }
    // The room information (framework message 2) with a room mode.
    bool EnterRoom(int mode)
    {
        fwmsg::RoomInfo room{};
        room.roomMode = static_cast<std::int16_t>(mode);
        // Only the mode is watched, so a second record with the same mode could not be told from
        // the first. Tests that enter more than once change the mode each time.
        return Deliver(CMDT_GAME_TOCLIENT, fwmsg::Carry(fwmsg::kRoomInfo, room),
                       [&] { return framework->GetRoomMode() == mode; });
    }
    // The chat lines with their prefixes: "colour prefix|prefix colour text".
    std::vector<std::string> PrefixedLines() const
    {
        std::vector<std::string> out;
        for (const auto& line : fwtest::RecordingChatWriter::Lines()) {
            char colours[32];
            // Two eight-digit colours, two spaces and the closing zero take 19 of the 32 bytes.
            // The prefix colour comes first.
            std::snprintf(colours, sizeof colours, "%08X %08X ", line.prefixColour, line.colour);
            out.push_back(colours + line.prefix + "|" + line.text);
        }
        return out;
    }
    // The peer sends a frame; the client pumps until pred holds.
    bool Deliver(uint16_t command, const Bytes& payload, const std::function<bool()>& pred)
    {
        // The condition should be false before the send, or the wait proves nothing about this
        // frame. False means that the send failed or that the condition did not come true in time.
        return peer->Send(command, payload) && Until(pred);
    }
};

} // namespace

TEST_F(FrameworkProps, an_unanswered_props_request_is_repeated_every_30_seconds)
{
    ASSERT_TRUE(Start());
    framework->RequestPropsData();
    EXPECT_TRUE(PropsRequested(2000)) << "sent at once, a 32-bit 0";
    // The test clock moves without real waiting. 29,999 ms is the last moment before the repeat is
    // due, and the single millisecond added below reaches 30,000.
    plat::AdvanceTestClock(29999);
    // Moving the clock sends nothing by itself; the repeat goes out from Update.
    framework->Update(0.033f);
    EXPECT_FALSE(PropsRequested(100));
    plat::AdvanceTestClock(1);
    framework->Update(0.033f);
    EXPECT_TRUE(PropsRequested(2000)) << "30 s after the first";

    // A props reply while the layout has no item view is ignored: the
    // request stays open and goes again 30 s after the last.
    ASSERT_TRUE(peer->Send(CMDT_RESPPLAYERPROPSDATA, serverrec::PropsData({{50, 3}})));
    (void)Until([] { return false; }, 100); // read and dropped meanwhile
    // The wait runs from the latest request and not from the first: the requests go out at 0,
    // 30,000 and 60,000 ms of test time.
    plat::AdvanceTestClock(30000);
    framework->Update(0.033f);
    EXPECT_TRUE(PropsRequested(2000));
    // Only once per expiry.
    framework->Update(0.033f);
    EXPECT_FALSE(PropsRequested(100));
}

TEST_F(FrameworkProps, a_popup_shows_its_two_texts_as_a_red_line_within_259_bytes)
{
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        std::string first, second;
        std::string shown;
    };
    // The first text is used before the second, and the limit covers both together: 100 bytes of
    // the first leave 159 for the second, so 91 of its 250 are lost.
    const Case cases[] = {
        {"short", "【公告】", "明天维护", "【公告】明天维护"},
        {"long", std::string(100, 'a'), std::string(250, 'b'), std::string(100, 'a') + std::string(159, 'b')},
        {"empty first", "", "only", "only"},
        // 175 double-byte characters: the cut at 259 bytes falls inside the
        // 130th, which goes whole.
        {"between characters", Repeated("中", 50), Repeated("中", 125), Repeated("中", 129)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines from earlier cases are still in the list, so the wait is for one more than before
        // and the check looks at the last.
        const size_t before = ChatLines().size();
        ASSERT_TRUE(Deliver(CMDT_POPUPMSGBOX, serverrec::PopupMessage(1, c.first, c.second, 7, 1, 8, "third", 1),
                            [&] { return ChatLines().size() > before; }));
        // The line is the colour and the two joined texts only. The numbers and the third text
        // sent along leave no trace in it.
        EXPECT_EQ(ChatLines().back(), "FFFF0000 " + c.shown);
    }
}

TEST_F(FrameworkProps, a_popup_the_game_filters_or_that_does_not_decode_shows_nothing)
{
    ASSERT_TRUE(Start());
    // Tells whether the game was asked about a chat line. rfind with position 0 matches only at
    // the start of the recorded call.
    auto filtered = [&] {
        return std::any_of(Game()->calls.begin(), Game()->calls.end(),
                           [](const std::string& c) { return c.rfind("FilterChatLine", 0) == 0; });
    };
    // An answer of 1 hides the line and 0 lets it through. Waiting for the filter call, and not
    // for a line, shows that the popup was read although nothing appears.
    Game()->filterAnswer = 1;
    ASSERT_TRUE(Deliver(CMDT_POPUPMSGBOX, serverrec::PopupMessage(0, "hidden", ""), filtered));
    EXPECT_TRUE(ChatLines().empty());

    Game()->filterAnswer = 0;
    // The call recorded for the hidden popup must go, or filtered() would still answer true at the
    // end.
    Game()->calls.clear();
    Bytes cut = serverrec::PopupMessage(0, "cut", "short");
    // Three bytes are taken off the end, so the last field cannot be read in full.
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(peer->Send(CMDT_POPUPMSGBOX, cut));
    // The next packet is still read; the cut one was dropped unseen.
    ASSERT_TRUE(Deliver(CMDT_HINTUSEPROPS, serverrec::PropUseNotice(1, 2, 3, 4, 5, 6, ""),
                        [&] { return !Game()->calls.empty(); }));
    // TCP keeps the order, so once the notice sent second has arrived the cut popup has been
    // handled. It was dropped before the game's filter was asked.
    EXPECT_FALSE(filtered());
    EXPECT_TRUE(ChatLines().empty());
}

TEST_F(FrameworkProps, a_prop_use_notice_reaches_the_game_area_with_the_giver_s_area_id_first)
{
    ASSERT_TRUE(Start());
    // The condition may run several times and collects the calls as it goes, so one found in an
    // early round is kept for the comparison.
    std::vector<std::string> seen;
    ASSERT_TRUE(Deliver(CMDT_HINTUSEPROPS, serverrec::PropUseNotice(7, 123, 8, 456, 50, 1, "rose for you"), [&] {
        for (const std::string& c : Game()->TakeCalls("OnPropUsed")) seen.push_back(c);
        return !seen.empty();
    }));
    // Comparing the whole list also shows that the notice was passed on once, with the giver's
    // area and account before the receiver's.
    EXPECT_EQ(seen, std::vector<std::string>{"OnPropUsed(7, 123, 8, 456, 50, 1, \"rose for you\")"});
}

TEST_F(FrameworkProps, a_prop_use_notice_without_a_game_area_has_no_effect)
{
    // Neither the layout nor the host provides a game area, so the notice has no receiver.
    ASSERT_TRUE(Start(false));
    ASSERT_TRUE(peer->Send(CMDT_HINTUSEPROPS, serverrec::PropUseNotice(7, 123, 8, 456, 50, 1, "x")));
    // The connection reads on: the next packet is handled.
    ASSERT_TRUE(Deliver(CMDT_POPUPMSGBOX, serverrec::PopupMessage(0, "after", ""),
                        [&] { return !ChatLines().empty(); }));
    EXPECT_EQ(ChatLines(), std::vector<std::string>{"FFFF0000 after"});
}

TEST_F(FrameworkProps, a_chosen_quick_phrase_hides_the_dialog_and_goes_to_the_game)
{
    // Only the man's table of the dialect group is filled, which is table 0. The mandarin group
    // stays empty, and so its button is hidden below.
    WritePhrases(popuptest::PhraseFile({{"dialect", {{"man", popuptest::Numbered("dm", 3)}}}}));
    ASSERT_TRUE(Start());
    uiEmoteDlg* dlg = framework->GetQuickPhraseDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetPhraseCount(0), 3) << "read from the game pack";
    EXPECT_TRUE(dlg->GetDialectButton()->IsVisible());
    EXPECT_FALSE(dlg->GetMandarinButton()->IsVisible());
    // Shown first, so that the hiding by the event can be seen.
    dlg->Show(1);
    EXPECT_EQ(framework->OnEvent(dlg, EV_QUICK_PHRASE_CHOSEN, 2, 9), 0);
    EXPECT_FALSE(dlg->IsVisible());
    // The two event values go through unchanged. Table 2 has no phrases here, so the framework
    // forwards the choice without checking it against the file.
    EXPECT_EQ(Game()->TakeCalls("OnQuickPhrase"), std::vector<std::string>{"OnQuickPhrase(2, 9)"});
}

TEST_F(FrameworkProps, the_emote_button_toggles_the_dialog_at_the_corner_with_the_current_page)
{
    // Twelve phrases are more than the nine rows, 0 to 8, that the test looks at, so row 8 has a
    // phrase to show.
    WritePhrases(popuptest::PhraseFile({{"dialect", {{"man", popuptest::Numbered("dm", 12)}}}}));
    ASSERT_TRUE(Start());
    uiEmoteDlg* dlg = framework->GetQuickPhraseDialog();
    // The same key serves for both clicks: the first opens the dialog, the second closes it.
    const ControlKey emote{"Button", 546, "KW_CHAT_PANEL_BTN_EMOTE"};
    // Without the own player the current table (0) stays; its page shows.
    EXPECT_EQ(framework->OnControlNotify(EV_BUTTON_CLICK, 0, 0, emote), 1);
    EXPECT_TRUE(dlg->IsVisible());
    EXPECT_EQ(dlg->GetTable(), 0);
    EXPECT_TRUE(dlg->GetRow(8)->IsVisible());
    EXPECT_STREQ(dlg->GetRow(0)->GetTextLabel()->GetText(), "dm1");
    // The dialog's right edge lies 230 pixels inside the framework's right edge, and its lower
    // edge 20 pixels above the bottom. A dialog 200 wide in a framework 1000 wide would start at
    // 570.
    EXPECT_EQ(dlg->GetX(), framework->GetWidth() - dlg->GetWidth() - 230);
    EXPECT_EQ(dlg->GetY(), framework->GetHeight() - dlg->GetHeight() - 20);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_POPUP), dlg);
    EXPECT_EQ(framework->OnControlNotify(EV_BUTTON_CLICK, 0, 0, emote), 1);
    EXPECT_FALSE(dlg->IsVisible());
}

TEST_F(FrameworkProps, without_the_phrase_file_the_dialog_has_no_table_buttons_and_the_framework_runs)
{
    // WritePhrases is left out on purpose, so the framework is built without a phrase file.
    ASSERT_TRUE(Start());
    uiEmoteDlg* dlg = framework->GetQuickPhraseDialog();
    ASSERT_NE(dlg, nullptr);
    for (int table = 0; table < kPhraseTables; ++table) EXPECT_EQ(dlg->GetPhraseCount(table), 0);
    EXPECT_FALSE(dlg->GetDialectButton()->IsVisible());
    EXPECT_FALSE(dlg->GetMandarinButton()->IsVisible());
    EXPECT_EQ(dlg->GetMandarinButton()->GetX(), 0);
    // A phrase of an unknown user shows nothing.
    EXPECT_EQ(framework->ShowQuickPhrase(1, 2, 0, 0), 0);
    EXPECT_TRUE(ChatLines().empty());
}

// The sound goes through the real sound module, whose disk output the test
// reads back; it plays before the user is looked up.
TEST_F(FrameworkProps, a_quick_phrase_plays_its_sound_through_the_sound_module)
{
    const std::string capture = soundtest::TempPath("phrase.raw");
    // The disk driver and its file are chosen before the sound module starts, so that everything
    // it plays ends up in the capture.
    soundtest::UseAudioDriver("disk", capture);
    ASSERT_EQ(InitSound(soundtest::LibraryPath().c_str(), 44100), 1);
    // 4,410 frames at 44,100 Hz are a tenth of a second of stereo sound, a length that can be
    // counted exactly in the capture.
    const std::vector<std::uint8_t> wav =
        soundtest::Encode(snd::SoundFileKind::Wav16, 2, 44100, soundtest::Square(4410, 2, 8000));
    // The phrase's sound "game.qp1" refers to the effect "qp1" stored in the game pack. The second
    // phrase has no sound at all.
    WritePhrases(popuptest::PhraseFile({{"dialect", {{"man", {{"with sound", "game.qp1", ""}, {"silent", nullptr, nullptr}}}}}}),
                 {{"qp1", std::string(wav.begin(), wav.end())}});
    ASSERT_TRUE(Start());
    // Started only now, so that log lines from building and logging in do not count.
    restest::LogWatch watch;
    // Nobody of that pair is in the room: the sound plays, no line follows.
    EXPECT_EQ(framework->ShowQuickPhrase(1001, 7, 0, 0), 0);
    EXPECT_EQ(framework->ShowQuickPhrase(1001, 7, 0, 1), 0);
    EXPECT_EQ(framework->ShowQuickPhrase(1001, 7, 4, 0), 0) << "no such table";
    EXPECT_TRUE(ChatLines().empty());
    // Playback runs in real time and not on the test clock. 400 ms leaves room for the 100 ms
    // sound to play out.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The module is shut down before the capture is read, so that it is no longer writing to the
    // file.
    ShutdownSound();
    const soundtest::Span span = soundtest::LoudFrames(soundtest::ReadCapture(capture));
    // Had the silent phrase or the absent table 4 played the sound too, there would be more loud
    // frames than these 4,410.
    EXPECT_EQ(span.loud, 4410u) << "the one sound, once";
    EXPECT_TRUE(watch.Lines().empty()) << "a phrase without a sound asks for none";
}

TEST_F(FrameworkProps, a_quick_phrase_of_a_user_in_the_room_is_written_after_his_name)
{
    // Kept in a named variable because the phrase list holds only a pointer to its characters.
    const std::string longSay(200, 'w');
    WritePhrases(popuptest::PhraseFile(
        {{"mandarin", {{"woman", {{"快点吧", "", ""}, {longSay.c_str(), "", ""}}}}}}));
    ASSERT_TRUE(Start());
    // The sex code '0' stands for a woman and '1' for a man, as the table cases further down show.
    ASSERT_TRUE(Enter(1001, 7, "小红", '0'));
    ASSERT_TRUE(Enter(1002, 7, std::string(40, 'n').c_str(), '1'));
    EXPECT_EQ(framework->ShowQuickPhrase(1001, 7, 3, 0), 1);
    // The text within 127 bytes, the prefix within 31.
    EXPECT_EQ(framework->ShowQuickPhrase(1002, 7, 3, 1), 1);
    EXPECT_EQ(framework->ShowQuickPhrase(1003, 7, 3, 0), 0) << "not in the room";
    // The first prefix is the nickname with "说:" behind it. For the second, 40 letters already
    // exceed 31 bytes, so the cut removes the ending as well.
    EXPECT_EQ(PrefixedLines(), (std::vector<std::string>{
                                   "00000000 FF015778 小红说:|快点吧",
                                   "00000000 FF015778 " + std::string(31, 'n') + "|" + std::string(127, 'w'),
                               }));
    // The game's filter may hide it.
    Game()->filterAnswer = 1;
    EXPECT_EQ(framework->ShowQuickPhrase(1001, 7, 3, 0), 0);
    EXPECT_EQ(PrefixedLines().size(), 2u);
}

TEST_F(FrameworkProps, a_quick_phrase_cut_to_its_bytes_keeps_whole_characters)
{
    // 100 double-byte characters of text and a 16-character nickname: the
    // cuts at 127 and 31 bytes fall inside a character, which goes whole.
    const std::string say = Repeated("中", 100), nickname = Repeated("名", 16);
    WritePhrases(popuptest::PhraseFile({{"mandarin", {{"woman", {{say.c_str(), "", ""}}}}}}));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Enter(1001, 7, nickname.c_str(), '1'));
    EXPECT_EQ(framework->ShowQuickPhrase(1001, 7, 3, 0), 1);
    // An ASSERT, because back() below needs a list that is not empty.
    ASSERT_EQ(fwtest::RecordingChatWriter::Lines().size(), 1u);
    const fwtest::RecordingChatWriter::Line& line = fwtest::RecordingChatWriter::Lines().back();
    EXPECT_EQ(line.prefix, nickname.substr(0, 30)) << "15 characters: the 16th does not fit whole";
    EXPECT_EQ(line.text, say.substr(0, 126)) << "63 characters";
}

namespace {

// One run of the button test: the phrase file to write, the sex code the own user enters with, and
// the table the dialog must then show.
struct SexCase {
    const char* name;
    std::vector<popuptest::GroupPhrases> file;
    char sex;
    int table;
};

// gtest finds this through the type's namespace and prints the case's name in messages instead of
// its raw bytes.
void PrintTo(const SexCase& c, std::ostream* os) { *os << c.name; }

// Fills every table. Their numbers follow the order here: 0 is the man's dialect, 1 the woman's
// dialect, 2 the man's mandarin and 3 the woman's mandarin.
std::vector<popuptest::GroupPhrases> FourTables()
{
    return {{"dialect", {{"man", popuptest::Numbered("dm", 2)}, {"woman", popuptest::Numbered("dw", 2)}}},
            {"mandarin", {{"man", popuptest::Numbered("mm", 2)}, {"woman", popuptest::Numbered("mw", 2)}}}};
}

// Adds the case to the props fixture, so that each case gets a framework and a connection of its
// own.
class EmoteButtonBySex : public FrameworkProps, public ::testing::WithParamInterface<SexCase> {};

} // namespace

TEST_P(EmoteButtonBySex, opens_the_table_of_the_own_player_s_sex)
{
    const SexCase& c = GetParam();
    WritePhrases(popuptest::PhraseFile(c.file));
    ASSERT_TRUE(Start());
    // The own user must be in the room before the click, because his sex is what chooses the
    // table.
    ASSERT_TRUE(Enter(900001, 17, "me", c.sex)); // the launch record's user
    uiEmoteDlg* dlg = framework->GetQuickPhraseDialog();
    EXPECT_EQ(framework->OnControlNotify(EV_BUTTON_CLICK, 0, 0, ControlKey{"Button", 546, "KW_CHAT_PANEL_BTN_EMOTE"}),
              1);
    EXPECT_TRUE(dlg->IsVisible());
    EXPECT_EQ(dlg->GetTable(), c.table);
    // In the last case the dialog opens on table 0, which has no phrases, so its first row has to
    // stay hidden.
    const bool shown = dlg->GetPhraseCount(c.table) > 0;
    EXPECT_EQ(dlg->GetRow(0)->IsVisible() != 0, shown);
}

// A man's tables are tried as 0 then 2, a woman's as 1 then 3. If both are empty the current table
// stays, which is 0 after the start. The names become part of the test names, so they must differ
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, EmoteButtonBySex,
    ::testing::Values(
        SexCase{"man_dialect", FourTables(), '1', 0}, SexCase{"woman_dialect", FourTables(), '0', 1},
        SexCase{"man_without_dialect_mandarin", {{"mandarin", {{"man", popuptest::Numbered("mm", 2)}}}}, '1', 2},
        SexCase{"woman_without_dialect_mandarin", {{"mandarin", {{"woman", popuptest::Numbered("mw", 2)}}}}, '0', 3},
        SexCase{"no_table_of_the_sex_keeps_the_current", {{"mandarin", {{"man", popuptest::Numbered("mm", 2)}}}}, '0',
                0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameworkProps, the_room_information_asks_for_the_own_props)
{
    ASSERT_TRUE(Start());
    // Logging in alone asks for nothing, so the request that follows comes from the room
    // information.
    EXPECT_FALSE(PropsRequested(100));
    ASSERT_TRUE(EnterRoom(1));
    EXPECT_TRUE(PropsRequested(2000));
    // Each room information asks again.
    ASSERT_TRUE(EnterRoom(2));
    EXPECT_TRUE(PropsRequested(2000));
}

TEST_F(FrameworkProps, attribute_updates_and_timed_props_land_in_the_store_under_the_user_they_name)
{
    ASSERT_TRUE(Start());
    // The wire holds the area id first: (7, 1001) is account 1001 of area 7.
    ASSERT_TRUE(Deliver(CMDT_RPTATTUPDATE, serverrec::AttributeUpdate(7, 1001, -3, 4, {70, 71, 72}),
                        [&] { return framework->GetUserProps().Find(UserId{1001, 7}) != nullptr; }));
    // The key takes the account first, the reverse of the wire. The pointer is used again after
    // the second message, which updates this same record.
    const UserPropsRecord* r = framework->GetUserProps().Find(UserId{1001, 7});
    EXPECT_EQ(r->areaId, 7u);
    EXPECT_EQ(r->accountNumber, 1001u);
    EXPECT_EQ(r->value1, -3);
    EXPECT_EQ(r->value2, 4);
    // The count comes from the number of values sent, three, with the last one at index 2.
    EXPECT_EQ(r->valueCount, 3);
    EXPECT_EQ(r->values[2], 72);
    // An attribute update carries neither money nor props, so in a new record both stay 0.
    EXPECT_EQ(r->money, 0);
    EXPECT_EQ(r->propCount, 0);
    // The swapped pair must find nothing, which shows that the two ids were not exchanged on the
    // way in.
    EXPECT_EQ(framework->GetUserProps().Find(UserId{7, 1001}), nullptr);

    ASSERT_TRUE(Deliver(CMDT_OTHERTIMEPROPS, serverrec::TimedProps(7, 1001, {{5, 6}, {7, 8}}),
                        [&] { return framework->GetUserProps().Find(UserId{1001, 7})->timedCount == 2; }));
    // Each pair is split over two arrays at the same index: {7, 8} is the second pair, so 7 and 8
    // both stand at index 1.
    EXPECT_EQ(r->timedFirst[1], 7);
    EXPECT_EQ(r->timedSecond[1], 8);
    EXPECT_EQ(r->value1, -3); // the attributes stay
    // Still one record: the timed props joined the one made by the attribute update.
    EXPECT_EQ(framework->GetUserProps().GetCount(), 1);
}

// [SECTION] Uses of props and the props replies, with an item view

namespace {

// Little-endian words and a short-form string, as the wire holds them.
void PutLe32(Bytes& out, std::uint32_t v)
{
    // The lowest byte goes out first, so 1024 becomes 0, 4, 0, 0.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Builds the expected payload by hand: the prop, the value, the text with its length in front, and
// a closing 32-bit 0.
Bytes UseRequest(std::int32_t prop, std::int32_t value, const std::string& text)
{
    Bytes b;
    PutLe32(b, static_cast<std::uint32_t>(prop));
    PutLe32(b, static_cast<std::uint32_t>(value));
    // Up to 254 the length is a single byte. From 255 on, the byte 255 announces a two-byte
    // length, low byte first: 501 is written as 255, 245, 1. Two bytes hold lengths up to 65,535,
    // far above the texts used here.
    if (text.size() < 255) {
        b.push_back(static_cast<std::uint8_t>(text.size()));
    } else {
        b.push_back(255);
        b.push_back(static_cast<std::uint8_t>(text.size()));
        b.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    }
    b.insert(b.end(), text.begin(), text.end());
    PutLe32(b, 0);
    return b;
}

// These two must equal the ids in the launch record, or entering this pair would not make the user
// the framework's own.
constexpr std::uint32_t kOwnAccount = 900001; // the launch record's user
constexpr std::uint32_t kOwnArea = 17;

class FrameworkPropsUse : public FrameworkProps {
protected:
    // The standard layout with an item view, logged in.
    bool StartWithItemView()
    {
        // The item view is added to the standard group before the document is written, so that
        // Build creates it with the other controls.
        kvtools::LayoutElement group = fwtest::StandardGroup(0, true);
        group.Add(kvtools::LayoutNode("CfgItemView", "78").Set("Caption", "道具栏").Set("Keyword", "KW_ITEM_VIEW"));
        WriteLayout(layouttest::Document({group}));
        host.makeGameArea = true;
        if (!Build() || !LogIn()) return false;
        // Checked last, so that a test which got true may call Library(), which follows these
        // pointers without a check.
        return framework->GetRootPanel()->GetItemView() != nullptr;
    }
    PropsLibrary& Library() { return framework->GetRootPanel()->GetItemView()->GetLibrary(); }
    // Null until something has been stored for the own user, which the tests use as the condition
    // to wait for.
    const UserPropsRecord* OwnRecord() { return framework->GetUserProps().Find(UserId{kOwnAccount, kOwnArea}); }
    // The next frame that is neither a keep-alive nor a props request.
    bool NextUse(ScriptedPeer::Frame& f, int ms = ScriptedPeer::kTimeoutMs)
    {
        // Room information makes the client ask for its props, and such requests may stand ahead
        // of the frame a test is looking for. They are read and thrown away, each one starting a
        // new wait.
        while (NextFrame(f, ms))
            if (f.command != CMDT_PLAYERPROPSDATA) return true;
        return false;
    }
};

} // namespace

TEST_F(FrameworkPropsUse, a_prop_without_a_text_names_its_target_without_a_closing_zero)
{
    ASSERT_TRUE(StartWithItemView());
    ScriptedPeer::Frame f;
    // Null and the empty string must act alike.
    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(framework->UseProps(50, 1, 7, 123, none), 1);
        ASSERT_TRUE(NextUse(f));
        EXPECT_EQ(f.command, CMDT_USEPROPS);
        // The target's text is 19 bytes long, and that is the length sent. A closing zero would
        // change both the length byte and the payload.
        EXPECT_EQ(f.payload, UseRequest(50, 1, "areaid=7;numid=123;"));
    }
    // A text of its own takes the target's place: the area and account do not appear in the
    // request.
    EXPECT_EQ(framework->UseProps(70, 3, 7, 123, "砸你"), 1);
    ASSERT_TRUE(NextUse(f));
    EXPECT_EQ(f.payload, UseRequest(70, 3, "砸你"));
}

TEST_F(FrameworkPropsUse, asking_a_user_to_leave_sends_his_ids_and_an_empty_string)
{
    ASSERT_TRUE(StartWithItemView());
    // This prop id leaves under another command, and the given text and value are not sent.
    EXPECT_EQ(framework->UseProps(1024, 1, 7, 123, "ignored"), 1);
    ScriptedPeer::Frame f;
    ASSERT_TRUE(NextUse(f));
    EXPECT_EQ(f.command, CMDT_VIPKICKUSER);
    // The area id 7, the account 123, then a single 0, the length of the empty string: nine bytes
    // with no closing word.
    EXPECT_EQ(f.payload, (Bytes{7, 0, 0, 0, 123, 0, 0, 0, 0}));

    // The reply has no visible effect, an empty one does not decode: the
    // connection reads on either way.
    ASSERT_TRUE(peer->Send(CMDT_RESPVIPKICKUSER, serverrec::VipKickReply(0)));
    ASSERT_TRUE(peer->Send(CMDT_RESPVIPKICKUSER, Bytes{}));
    ASSERT_TRUE(Deliver(CMDT_POPUPMSGBOX, serverrec::PopupMessage(0, "after", ""),
                        [&] { return !ChatLines().empty(); }));
    EXPECT_EQ(ChatLines(), std::vector<std::string>{"FFFF0000 after"});
}

TEST_F(FrameworkPropsUse, a_long_text_is_cut_to_what_the_frame_holds_and_still_sent)
{
    ASSERT_TRUE(StartWithItemView());
    struct Case {
        const char* name;
        std::string text, sent;
    };
    // With the two-byte character this makes 502 bytes, one over the limit. Cutting at 501 would
    // leave half of it, so 500 are sent.
    const std::string gbk500(500, 'x');
    // The largest text is 501 bytes. With 4 + 4 for prop and value, 3 for the length and 4 for the
    // closing zero, the payload is then 516 bytes.
    const Case cases[] = {
        {"501 whole", std::string(501, 'a'), std::string(501, 'a')},
        {"503 cut", std::string(503, 'b'), std::string(501, 'b')},
        {"4000 cut", std::string(4000, 'c'), std::string(501, 'c')},
        // A double-byte character across the limit goes whole.
        {"character at the limit", gbk500 + "码", gbk500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A cut text still returns 1, so the caller does not learn that it was shortened.
        EXPECT_EQ(framework->UseProps(51, 2, 7, 123, c.text.c_str()), 1);
        ScriptedPeer::Frame f;
        ASSERT_TRUE(NextUse(f));
        EXPECT_EQ(f.payload, UseRequest(51, 2, c.sent));
    }
}

TEST_F(FrameworkPropsUse, a_restricted_room_refuses_every_use_with_a_line_and_sends_nothing)
{
    ASSERT_TRUE(StartWithItemView());
    // 200 is beyond a signed byte and 300 beyond any byte, so the mode must be kept at its full
    // width to be recognised.
    for (int mode : {3, 200, 300}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(EnterRoom(mode));
        // Each entry makes the client ask for its props. Reading that request here keeps it apart
        // from the uses checked below.
        ASSERT_TRUE(PropsRequested(2000));
        const size_t before = ChatLines().size();
        EXPECT_EQ(framework->UseProps(50, 1, 7, 123, nullptr), 0);
        EXPECT_EQ(framework->UseProps(1024, 1, 7, 123, nullptr), 0);
        // Two refused uses give two lines: the request to leave is refused like an ordinary prop.
        ASSERT_EQ(ChatLines().size(), before + 2);
        EXPECT_EQ(ChatLines().back(), "000000FF 【系统消息】:本房间模式禁止使用道具！");
        ScriptedPeer::Frame f;
        // One wait after both calls is enough, as either one would have left a frame.
        EXPECT_FALSE(NextUse(f, 150));
    }
    // Another mode allows them again.
    ASSERT_TRUE(EnterRoom(1));
    EXPECT_EQ(framework->UseProps(50, 1, 7, 123, nullptr), 1);
    ScriptedPeer::Frame f;
    ASSERT_TRUE(NextUse(f));
    EXPECT_EQ(f.command, CMDT_USEPROPS);
}

TEST_F(FrameworkProps, without_an_item_view_no_prop_is_used)
{
    ASSERT_TRUE(Start());
    // Here the refusal is silent, while a restricted room writes a line for it.
    EXPECT_EQ(framework->UseProps(50, 1, 7, 123, nullptr), 0);
    EXPECT_EQ(framework->UseProps(1024, 1, 7, 123, nullptr), 0);
    ScriptedPeer::Frame f;
    // NextFrame and not NextUse, so a props request would fail this check too.
    EXPECT_FALSE(NextFrame(f, 150));
    EXPECT_TRUE(ChatLines().empty());
}

TEST_F(FrameworkPropsUse, a_chosen_item_of_the_player_menu_uses_the_prop_on_that_player)
{
    ASSERT_TRUE(StartWithItemView());
    ASSERT_TRUE(Enter(123, 7, "target", '1'));
    // The event carries only a pointer to this pair, so the array has to last as long as the call.
    // The order is the reverse of the wire's, where the area comes first.
    const std::uint32_t pair[2] = {123, 7}; // account number, area id
    const std::uint32_t stranger[2] = {124, 7};
    uiItemList* list = framework->GetItemList();
    EXPECT_EQ(framework->OnEvent(list, EV_ITEM_CHOSEN, 50, reinterpret_cast<plat::LPARAM>(pair)), 0);
    ScriptedPeer::Frame f;
    ASSERT_TRUE(NextUse(f));
    EXPECT_EQ(f.command, CMDT_USEPROPS);
    // A choice from the menu uses one piece and gives no text, so the request names the target
    // instead.
    EXPECT_EQ(f.payload, UseRequest(50, 1, "areaid=7;numid=123;"));
    EXPECT_EQ(framework->OnEvent(list, EV_ITEM_CHOSEN, 1024, reinterpret_cast<plat::LPARAM>(pair)), 0);
    ASSERT_TRUE(NextUse(f));
    EXPECT_EQ(f.command, CMDT_VIPKICKUSER);

    // Someone else's event, no pair, or a player not in the room: nothing.
    (void)framework->OnEvent(nullptr, EV_ITEM_CHOSEN, 50, reinterpret_cast<plat::LPARAM>(pair));
    (void)framework->OnEvent(list, EV_ITEM_CHOSEN, 50, 0);
    (void)framework->OnEvent(list, EV_ITEM_CHOSEN, 50, reinterpret_cast<plat::LPARAM>(stranger));
    // A single wait covers the three events above, none of which may send anything.
    EXPECT_FALSE(NextUse(f, 150));
}

TEST_F(FrameworkProps, a_props_reply_without_an_item_view_leaves_the_store_alone)
{
    ASSERT_TRUE(Start());
    // The own user is in the room, so the missing item view is what keeps the replies out of the
    // store.
    ASSERT_TRUE(Enter(kOwnAccount, kOwnArea, "me", '1'));
    ASSERT_TRUE(peer->Send(CMDT_RESPPLAYERPROPSDATA, serverrec::PropsData({{50, 3}})));
    ASSERT_TRUE(peer->Send(CMDT_RESPUSEPROPS, serverrec::UsePropsReply(0, 50, 1, 10)));
    ASSERT_TRUE(Deliver(CMDT_POPUPMSGBOX, serverrec::PopupMessage(0, "after", ""),
                        [&] { return !ChatLines().empty(); }));
    // The popup sent last has been shown, so both replies before it have already been handled.
    EXPECT_EQ(framework->GetUserProps().GetCount(), 0);
}

TEST_F(FrameworkPropsUse, the_props_reply_ends_the_request_and_fills_the_library_and_the_store)
{
    ASSERT_TRUE(StartWithItemView());
    ASSERT_TRUE(Enter(kOwnAccount, kOwnArea, "me", '1'));
    framework->RequestPropsData();
    ASSERT_TRUE(PropsRequested(2000));
    serverrec::PropsRecord record;
    record.money = 500;
    record.value1 = 6;
    // Prop 51 is sent with a count of 0 to tell the two receivers apart: the library lists only
    // the props owned, 50 and 70, while the store keeps all three entries.
    record.props = {{50, 3}, {51, 0}, {70, 2}};
    record.timed = {{9, 10}};
    restest::LogWatch log;
    // Waiting for the own record is enough to check the library as well, since one reply fills
    // both.
    ASSERT_TRUE(Deliver(CMDT_RESPPLAYERPROPSDATA, serverrec::PropsData(record),
                        [&] { return OwnRecord() != nullptr; }));
    EXPECT_TRUE(log.Saw("元宝:"));
    EXPECT_EQ(Library().GetOwnedProps(), (std::vector<int>{50, 70}));
    EXPECT_EQ(Library().GetPropCount(50), 3);
    EXPECT_EQ(Library().GetOwnProps().money, 500);
    const UserPropsRecord* own = OwnRecord();
    EXPECT_EQ(own->money, 500);
    EXPECT_EQ(own->value1, 6);
    EXPECT_EQ(own->propCount, 3);
    // The entry with count 0 keeps its place in the store, so 70 stands at index 2 and not at 1.
    EXPECT_EQ(own->propIds[2], 70);
    EXPECT_EQ(own->timedCount, 1);
    EXPECT_EQ(framework->GetUserProps().GetCount(), 1);

    // Answered: no repeat 30 s on.
    plat::AdvanceTestClock(30000);
    framework->Update(0.033f);
    // The same step of the clock that brings a repeat for an unanswered request brings none here.
    EXPECT_FALSE(PropsRequested(150));
}

TEST_F(FrameworkPropsUse, the_props_reply_before_the_own_user_is_in_fills_only_the_library)
{
    ASSERT_TRUE(StartWithItemView());
    // The own user is never entered in this test, so the wait watches the library; the own record
    // would not appear.
    ASSERT_TRUE(Deliver(CMDT_RESPPLAYERPROPSDATA, serverrec::PropsData({{50, 3}}),
                        [&] { return Library().GetPropCount(50) == 3; }));
    EXPECT_EQ(framework->GetUserProps().GetCount(), 0);
}

TEST_F(FrameworkPropsUse, a_done_use_is_deducted_and_shown_a_refused_one_changes_nothing)
{
    ASSERT_TRUE(StartWithItemView());
    ASSERT_TRUE(Enter(kOwnAccount, kOwnArea, "me", '1'));
    serverrec::PropsRecord record;
    record.money = 500;
    record.props = {{50, 3}, {70, 2}};
    ASSERT_TRUE(Deliver(CMDT_RESPPLAYERPROPSDATA, serverrec::PropsData(record),
                        [&] { return OwnRecord() != nullptr; }));

    // A refused use, then a popup that shows it has been read.
    ASSERT_TRUE(peer->Send(CMDT_RESPUSEPROPS, serverrec::UsePropsReply(1, 50, 1, 10)));
    ASSERT_TRUE(Deliver(CMDT_POPUPMSGBOX, serverrec::PopupMessage(0, "after", ""),
                        [&] { return !ChatLines().empty(); }));
    EXPECT_EQ(OwnRecord()->money, 500);
    EXPECT_EQ(Library().GetPropCount(50), 3);

    // The reply names prop 50, one piece and a price of 10, so money goes from 500 to 490 and the
    // count from 3 to 2.
    ASSERT_TRUE(Deliver(CMDT_RESPUSEPROPS, serverrec::UsePropsReply(0, 50, 1, 10),
                        [&] { return OwnRecord()->money == 490; }));
    EXPECT_EQ(OwnRecord()->propCounts[0], 2);
    // Index 1 is prop 70, which was not used and keeps its 2.
    EXPECT_EQ(OwnRecord()->propCounts[1], 2);
    // The item view's library follows the store.
    EXPECT_EQ(Library().GetPropCount(50), 2);
    EXPECT_EQ(Library().GetOwnProps().money, 490);
}

TEST_F(FrameworkProps, the_menu_s_pooled_entries_go_with_the_framework)
{
    ASSERT_TRUE(Start());
    uiItemList* list = framework->GetItemList();
    list->SetItem("rose", 50, 123, 7);
    list->SetItem("egg", 70, 123, 7);
    // Released entries are kept in the pool for later use, so both are still counted there.
    list->ReleaseItems();
    ASSERT_EQ(GetMenuItemPoolSize(), 2);
    DestroyAllKernels();
    // The framework was destroyed with its kernel, so the fixture's pointer is cleared and cannot
    // be used again.
    framework = nullptr;
    EXPECT_EQ(GetMenuItemPoolSize(), 0);
}

TEST_F(FrameworkPropsUse, a_props_reply_that_does_not_decode_leaves_the_request_open)
{
    ASSERT_TRUE(StartWithItemView());
    ASSERT_TRUE(Enter(kOwnAccount, kOwnArea, "me", '1'));
    framework->RequestPropsData();
    ASSERT_TRUE(PropsRequested(2000));
    Bytes cut = serverrec::PropsData({{50, 3}, {70, 2}});
    // Two bytes are missing at the end, so the first prop could still be read. Nothing of it may
    // be kept.
    cut.resize(cut.size() - 2);
    ASSERT_TRUE(peer->Send(CMDT_RESPPLAYERPROPSDATA, cut));
    ASSERT_TRUE(Deliver(CMDT_POPUPMSGBOX, serverrec::PopupMessage(0, "after", ""),
                        [&] { return !ChatLines().empty(); }));
    // The store and the library are both untouched, so the reply is decoded as a whole before any
    // of it is applied.
    EXPECT_EQ(OwnRecord(), nullptr);
    EXPECT_EQ(Library().GetPropCount(50), 0);
    // The request was never marked as answered, so the usual 30 seconds bring the repeat.
    plat::AdvanceTestClock(30000);
    framework->Update(0.033f);
    EXPECT_TRUE(PropsRequested(2000)) << "asked again";
}
