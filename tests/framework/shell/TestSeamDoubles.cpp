// The seam between the framework and the game, through its test doubles:
// the game area's defaults, and the recording framework answering and
// refusing as the framework does toward a game area.
#include <gtest/gtest.h>

#include "RecordingFrameworkServices.h"
#include "RecordingGameView.h"

namespace {

using seamtest::RecordingFrameworkServices;
using seamtest::RecordingGameView;
using seamtest::SeatedPlayer;

// Gives the address of byte n in one static array, so equal numbers yield equal pointers and
// different numbers different ones, none of them null. n has to stay within 0 to 7, the bounds of
// the array.
Player* FakePlayer(int n)
{
    // Only compared, never read: Player is the framework's record.
    static char storage[8];
    return reinterpret_cast<Player*>(&storage[n]);
}

TEST(GameViewBaseDefaults, sex_codes_mean_male_for_1_female_for_0_and_neither_otherwise)
{
    struct Case {
        char code;
        bool male;
        bool female;
    };
    // The codes are characters, not numbers: '\0' is a different value from '0' and has to count
    // as neither sex, as does the letter 'M'.
    const Case cases[] = {{'1', true, false}, {'0', false, true}, {'2', false, false}, {'\0', false, false},
                          {'M', false, false}};
    RecordingGameView game;
    for (const Case& c : cases) {
        // The code is printed as a number on failure, because '\0' has no visible form as a
        // character.
        EXPECT_EQ(game.IsMaleSexCode(c.code), c.male) << int(c.code);
        EXPECT_EQ(game.IsFemaleSexCode(c.code), c.female) << int(c.code);
    }
}

TEST(GameViewBaseDefaults, the_optional_operations_answer_zero_and_red_and_keep_the_label)
{
    RecordingGameView game;
    EXPECT_EQ(game.OnBeforeMediaMessage(), 0);
    EXPECT_EQ(game.OnServerNotice12(1, 2, 3, 4, 5, 6), 0);
    EXPECT_EQ(game.OnServerNotice13(1, 2, 3, 4, 5, 6), 0);
    EXPECT_EQ(game.GetNameColour(), 0xFFFF0000u);
    EXPECT_EQ(game.OnPropUsed(1, 2, 3, 4, 5, 6, "x"), 0);
    EXPECT_EQ(game.OnCharmChange(1, 2, 3, 4, 5, 6), 0);
    // The label starts with a text of its own, so a default that cleared or overwrote it would
    // show up; the answer 0 alone would not reveal that.
    std::string label = "own";
    EXPECT_EQ(game.GetChatTargetLabel(1, 2, &label), 0);
    EXPECT_EQ(label, "own");
    EXPECT_EQ(game.OnMediaState(1, 2, 1, 0), 0);
    EXPECT_EQ(game.OnQuickPhrase(0, 3), 0);
    game.OnBeforeLayout();
    game.OnAfterLayout();
    // None of the calls above, the two layout hooks included, may leave an entry in the double's
    // log.
    EXPECT_TRUE(game.calls.empty());
    // The run-time class chain has to lead from the double through GameViewBase up to GUI.
    EXPECT_TRUE(game.IsKindOf(&GameViewBase::kClass));
    EXPECT_TRUE(game.IsKindOf(&GUI::kClass));
}

TEST(RecordingFramework, game_messages_with_framework_ids_no_data_or_a_bad_size_are_refused)
{
    struct Case {
        const char* name;
        std::uint16_t id;
        bool data;
        int size;
        int answer;
    };
    // The limits are tested in pairs: id 1024 is refused and 1025 accepted, size 3072 is accepted
    // and 3073 refused. 65536 is 0x10000, whose low 16 bits are 0, so it would look like an empty
    // message if the size were cut to 16 bits.
    const Case cases[] = {
        {"framework id 1024", 1024, true, 17, 0}, {"first game id", 1025, true, 17, 1},
        {"no data", 1036, false, 42, 0},          {"empty", 1036, true, 0, 0},
        {"low 16 bits zero", 1036, true, 65536, 0}, {"largest", 1036, true, 3072, 1},
        {"too large", 1036, true, 3073, 0},
    };
    // As large as the biggest accepted message, so the 3072 case reads within bounds. The sizes
    // 3073 and 65536 go beyond it and depend on being refused before the data is copied.
    static std::uint8_t payload[3072];
    for (const Case& c : cases) {
        // A new framework for each case keeps the count in sent at 0 or 1.
        RecordingFrameworkServices fw;
        EXPECT_EQ(fw.SendGameMessage(c.id, c.data ? payload : nullptr, c.size), c.answer) << c.name;
        // A refused message must leave no record, not just answer 0.
        EXPECT_EQ(fw.sent.size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            EXPECT_EQ(fw.sent[0].id, c.id);
            EXPECT_EQ(fw.sent[0].data.size(), static_cast<size_t>(c.size));
        }
    }
}

TEST(RecordingFramework, a_notification_the_game_handles_answers_0_and_otherwise_1)
{
    RecordingFrameworkServices fw;
    RecordingGameView game;
    fw.AttachGame(&game);
    const ControlKey close{"Button", 500, "KW_TITLE_BAR_BTN_CLOSE"};
    // The framework's answer is the reverse of the game's: it is 1 while notifyAnswer is
    // untouched, and 0 once the game answers 1 for handled.
    EXPECT_EQ(fw.OnControlNotify(528, 0, 0, close), 1);
    game.notifyAnswer = 1;
    EXPECT_EQ(fw.OnControlNotify(528, 0, 0, close), 0);
    // Both notifications are recorded, whatever the game answered.
    EXPECT_EQ(fw.notifications.size(), 2u);
    // Of the control key, the id 500 and the keyword reach the game's log; the type "Button" does
    // not appear there.
    EXPECT_EQ(game.TakeCalls("OnControlNotify"),
              (std::vector<std::string>{"OnControlNotify(528, 0, 0, 500, \"KW_TITLE_BAR_BTN_CLOSE\")",
                                        "OnControlNotify(528, 0, 0, 500, \"KW_TITLE_BAR_BTN_CLOSE\")"}));
}

TEST(RecordingFramework, a_countdown_of_n_seconds_reaches_the_game_n_plus_1_times)
{
    RecordingFrameworkServices fw;
    RecordingGameView game;
    fw.AttachGame(&game);
    EXPECT_EQ(fw.SetCountdown(9, 2), 1);
    // Five ticks for a countdown that needs three: the first three deliver 2, 1 and 0, and the
    // last two must find nothing left to deliver.
    for (int i = 0; i < 5; ++i) fw.TickCountdowns();
    EXPECT_EQ(game.TakeCalls("OnCountdown"),
              (std::vector<std::string>{"OnCountdown(9, 2)", "OnCountdown(9, 1)", "OnCountdown(9, 0)"}));
    // The lookup accepts null for the seconds when the caller just wants to know whether the
    // countdown runs. It answers 0 here because the countdown removed itself after delivering 0.
    EXPECT_EQ(fw.GetCountdown(9, nullptr), 0);
}

TEST(RecordingFramework, a_non_zero_answer_stops_the_countdown_before_the_next_second)
{
    RecordingFrameworkServices fw;
    RecordingGameView game;
    fw.AttachGame(&game);
    fw.SetCountdown(1, 10);
    // Set before the first tick, so the very first call, which carries the full 10 seconds,
    // already gets the stopping answer. The second tick then has no countdown to deliver.
    game.countdownAnswer = 1;
    fw.TickCountdowns();
    fw.TickCountdowns();
    EXPECT_EQ(game.TakeCalls("OnCountdown"), (std::vector<std::string>{"OnCountdown(1, 10)"}));
    // -1 marks the variable as untouched: a lookup that fails must not write to it.
    int left = -1;
    EXPECT_EQ(fw.GetCountdown(1, &left), 0);
    EXPECT_EQ(left, -1);
}

TEST(RecordingFramework, stopping_a_countdown_that_never_existed_answers_0)
{
    RecordingFrameworkServices fw;
    // Zero seconds is a request to stop. It answers 0 here because countdown 7 is not running, and
    // 1 at the end of the test, when it is.
    EXPECT_EQ(fw.SetCountdown(7, 0), 0);
    EXPECT_EQ(fw.SetCountdown(7, 3), 1);
    int left = 0;
    EXPECT_EQ(fw.GetCountdown(7, &left), 1);
    // Still the full 3, because the time moves on with TickCountdowns and no tick has come.
    EXPECT_EQ(left, 3);
    EXPECT_EQ(fw.SetCountdown(7, 0), 1);
}

TEST(RecordingFramework, chair_lookups_skip_lookers_on_and_pairs_come_account_number_first)
{
    RecordingFrameworkServices fw;
    fw.SetOwnUser(1001, 7);
    // The values are account number, area id, chair, the looker-on flag and the record. The
    // looker-on is added first and given chair 1 to itself, so a chair lookup that ignored the
    // flag would find it.
    fw.AddPlayer(SeatedPlayer{2002, 7, 1, true, FakePlayer(0)});
    fw.AddPlayer(SeatedPlayer{1001, 7, 2, false, FakePlayer(1)});
    Player* p = nullptr;
    EXPECT_EQ(fw.GetPlayerByChair(1, &p), 0);
    EXPECT_EQ(p, nullptr);
    // Filled with 9s so that the 1001 and 7 expected below must have been written by the
    // successful lookup.
    std::uint32_t pair[2] = {9, 9};
    EXPECT_EQ(fw.GetUserIdByChair(1, pair), 0) << "only a looker-on sits there";
    EXPECT_EQ(fw.GetUserIdByChair(2, pair), 1);
    EXPECT_EQ(pair[0], 1001u);
    EXPECT_EQ(pair[1], 7u);
    EXPECT_EQ(fw.GetOwnPlayer(&p), 1);
    EXPECT_EQ(p, FakePlayer(1));
    // A lookup by account and area does find the looker-on that the chair lookup passed over.
    EXPECT_EQ(fw.GetPlayer(2002, 7, &p), 1);
    EXPECT_EQ(p, FakePlayer(0));
    EXPECT_EQ(fw.GetPlayer(7, 2002, &p), 0) << "the pair's halves swapped";
}

TEST(RecordingFramework, find_matching_player_takes_the_first_the_game_accepts)
{
    RecordingFrameworkServices fw;
    RecordingGameView game;
    fw.AddPlayer(SeatedPlayer{1, 1, 0, false, FakePlayer(2)});
    fw.AddPlayer(SeatedPlayer{2, 1, 1, false, FakePlayer(3)});
    Player* p = nullptr;
    EXPECT_EQ(fw.FindMatchingPlayer(0, 1, 0, &p), 1) << "without a game area the first player";
    EXPECT_EQ(p, FakePlayer(2));
    fw.AttachGame(&game);
    // Here a non-zero answer turns a candidate down. Both players are refused, so the search
    // answers 0 and sets p back to null, although it still held the first player from the call
    // before.
    game.matchAnswer = 1;
    EXPECT_EQ(fw.FindMatchingPlayer(0, 1, 0, &p), 0);
    EXPECT_EQ(p, nullptr);
}

TEST(RecordingFramework, chat_is_refused_in_the_read_only_room_modes_and_when_the_game_says_so)
{
    struct Case {
        int mode;
        int beforeChat;
        int answer;
    };
    // Modes 3, 200 and 300 refuse although the game has no objection. In mode 1 the game decides:
    // -1 refuses, while 0 and 1 let the line through, so a non-zero answer is not enough to stop
    // it.
    const Case cases[] = {{1, 0, 1}, {3, 0, 0}, {200, 0, 0}, {300, 0, 0}, {1, -1, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        RecordingFrameworkServices fw;
        RecordingGameView game;
        fw.AttachGame(&game);
        fw.SetRoomMode(c.mode);
        game.beforeChatAnswer = c.beforeChat;
        EXPECT_EQ(fw.SendChat(-1, "hello"), c.answer) << c.mode << " " << c.beforeChat;
        EXPECT_EQ(fw.chats.size(), c.answer ? 1u : 0u);
    }
}

TEST(RecordingFramework, a_line_the_game_filters_is_not_shown)
{
    RecordingFrameworkServices fw;
    RecordingGameView game;
    fw.AttachGame(&game);
    EXPECT_EQ(fw.ShowSystemMessage(0x7FFF0000, "a"), 1);
    // From here on the game filters lines: the chat message answers 0 and is not added, so shown
    // still holds just the earlier "a".
    game.filterAnswer = 1;
    EXPECT_EQ(fw.ShowChatMessage(1, "b", 2, "c"), 0);
    // Has to stop the test on failure, since the next line indexes the first element.
    ASSERT_EQ(fw.shown.size(), 1u);
    EXPECT_EQ(fw.shown[0].text, "a");
}

TEST(RecordingFramework, props_take_the_area_id_first)
{
    RecordingFrameworkServices fw;
    // Third comes the area 7 and fourth the account 1001, the opposite order to GetPlayer, which
    // takes the account first. Both are plain numbers, so the compiler would not notice a swap.
    EXPECT_EQ(fw.UseProps(3, 1, 7, 1001, nullptr), 1);
    ASSERT_EQ(fw.props.size(), 1u);
    EXPECT_EQ(fw.props[0].areaId, 7u);
    EXPECT_EQ(fw.props[0].accountNumber, 1001u);
    EXPECT_EQ(fw.TakeCalls("UseProps"), (std::vector<std::string>{"UseProps(3, 1, 7, 1001, null)"}));
}

TEST(RecordingFramework, switching_to_the_current_layout_group_is_refused)
{
    RecordingFrameworkServices fw;
    RecordingGameView game;
    fw.AttachGame(&game);
    // Group 0 is current from the start, so asking for it changes nothing and answers 0.
    EXPECT_EQ(fw.SwitchConfigGroup(0), 0);
    EXPECT_EQ(fw.SwitchConfigGroup(2), 1);
    EXPECT_EQ(fw.GetConfigGroupId(), 2);
    // The whole log is taken, so the single entry also proves that the refused switch never
    // reached the game.
    EXPECT_EQ(game.TakeCalls(), (std::vector<std::string>{"OnViewSwitched()"}));
}

TEST(RecordingFramework, while_it_lives_get_framework_services_answers_it)
{
    FrameworkServices* found = nullptr;
    // The answer is the other way round from the double's own methods: 0 means found and non-zero
    // means there is none.
    EXPECT_NE(GetFrameworkServices(&found), 0);
    EXPECT_EQ(found, nullptr);
    {
        // The double makes itself the current framework when constructed and withdraws when this
        // block ends, so its lifetime alone decides what the lookup finds.
        RecordingFrameworkServices fw;
        EXPECT_EQ(GetFrameworkServices(&found), 0);
        EXPECT_EQ(found, &fw);
    }
    EXPECT_NE(GetFrameworkServices(&found), 0);
    // found still pointed at the destroyed double, so the failing lookup has to reset it to null
    // rather than leave a dangling pointer.
    EXPECT_EQ(found, nullptr);
}

} // namespace
