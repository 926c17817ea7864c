// The game messages 1025 to 1053 that travel inside the game-carrying
// commands, each with its fixed length.
//
// [SECTION] Ids and lengths
// [SECTION] Message records
// [SECTION] Decoding and encoding
//
// Decoding accepts only a payload of the message's exact length, so a
// handler never sees a short or padded message. Card counts are clamped to
// the 27 slots of a card array, and every text ends inside its field.
#pragma once

#include <cstddef>
#include <cstdint>

// [SECTION] Ids and lengths

enum GameMessageId : uint16_t
{
    GM_QUICK_PHRASE = 1025,
    GM_TABLE_SETTINGS = 1026,
    GM_ADVERT_ADDRESS = 1027,
    GM_HAND_CARDS = 1028,
    GM_SEE_CARDS_REQUEST = 1029,
    GM_SEE_CARDS_ANSWER = 1030,
    GM_WATCHED_HAND = 1031,
    GM_TRUST = 1032,
    GM_START_COUNTDOWN = 1033,
    GM_GAME_START = 1034,
    GM_TURN = 1035,
    GM_PLAY = 1036,
    GM_ROAR = 1037,
    GM_ROAR_OUTCOME = 1038,
    GM_TABLE_SNAPSHOT = 1039,
    GM_NEW_ROUND = 1040,
    GM_SHOW_HAND = 1041,
    GM_POINTS_CAPTURED = 1042,
    GM_CARDS_LEFT = 1043,
    GM_ROUND_POINTS = 1044,
    GM_FINISH_ORDER = 1045,
    GM_GAME_RESULT = 1046,
    GM_UNUSED_1047 = 1047,
    GM_UNUSED_1048 = 1048,
    GM_OFFLINE_STATE = 1049,
    GM_NOTICE_TEXT = 1050,
    GM_CALLED_CARD_REVEALED = 1051,
    GM_SPECIAL_VOICE = 1052,
    GM_START_PERMISSION = 1053,
};

inline constexpr size_t kCardArraySize = 27;
inline constexpr int kChairCount = 4;

// The fixed length of a game message, or -1 for 1047, 1048 and any id
// outside the game protocol.
int GameMessageLength(uint16_t id);

// [SECTION] Message records
// Chairs are 0 to 3; "PlusOne" fields hold a chair + 1 with 0 for none.
// Text fields hold their wire width plus a terminating zero.

struct QuickPhraseMsg // 1025, both ways
{
    static constexpr uint16_t kId = GM_QUICK_PHRASE;
    static constexpr int kLength = 17;
    int32_t group;
    int32_t index;
    uint8_t chair;
    uint32_t accountNumber;
    uint32_t areaId;
};

struct TableSettingsMsg // 1026
{
    static constexpr uint16_t kId = GM_TABLE_SETTINGS;
    static constexpr int kLength = 116;
    uint8_t historyMode;
    uint8_t awardFlag;
    uint8_t trustAllowance;
    uint8_t unused;
    int32_t baseScore;
    int32_t reserved[3];
    char awardLink[64 + 1];
    char hotline[32 + 1];
};

struct AdvertAddressMsg // 1027
{
    static constexpr uint16_t kId = GM_ADVERT_ADDRESS;
    static constexpr int kLength = 260;
    int32_t kind; // 0 help, 1 pay, 2 shop, 3 right bar, 4 bottom
    char address[256 + 1];
};

struct HandCardsMsg // 1028
{
    static constexpr uint16_t kId = GM_HAND_CARDS;
    static constexpr int kLength = 30;
    uint8_t kind; // 0 add, 1 remove, 2 deal, 3 set
    uint8_t chair; // 4 all
    uint8_t count;
    uint8_t cards[kCardArraySize];
};

struct SeeCardsRequestMsg // 1029, both ways
{
    static constexpr uint16_t kId = GM_SEE_CARDS_REQUEST;
    static constexpr int kLength = 40;
    int32_t chair;
    char nickname[32 + 1];
    int32_t requestValue;
};

struct SeeCardsAnswerMsg // 1030, both ways
{
    static constexpr uint16_t kId = GM_SEE_CARDS_ANSWER;
    static constexpr int kLength = 37;
    uint8_t reserved[32];
    uint8_t answer; // 1 allowed
    int32_t requestValue;
};

struct WatchedHandMsg // 1031
{
    static constexpr uint16_t kId = GM_WATCHED_HAND;
    static constexpr int kLength = 28;
    uint8_t count;
    uint8_t cards[kCardArraySize];
};

struct TrustMsg // 1032, both ways
{
    static constexpr uint16_t kId = GM_TRUST;
    static constexpr int kLength = 2;
    uint8_t chair;
    uint8_t state; // 1 on, 2 off
};

struct StartCountdownMsg // 1033
{
    static constexpr uint16_t kId = GM_START_COUNTDOWN;
    static constexpr int kLength = 5;
    uint8_t flag;
    int32_t seconds;
};

struct GameStartMsg // 1034; the payload is not read
{
    static constexpr uint16_t kId = GM_GAME_START;
    static constexpr int kLength = 2;
    uint8_t raw[2];
};

struct TurnMsg // 1035
{
    static constexpr uint16_t kId = GM_TURN;
    static constexpr int kLength = 9;
    uint8_t chairPlusOne;
    int32_t seconds;
    int32_t phase; // 1 roar decision, 2 play
};

struct PlayMsg // 1036, both ways
{
    static constexpr uint16_t kId = GM_PLAY;
    static constexpr int kLength = 42;
    uint8_t chair;
    uint8_t count; // 0 is a pass
    uint8_t noVoice;
    int32_t handType;
    uint8_t cards[kCardArraySize];
    uint8_t jokerMap[8]; // four pairs {joker, card it stands for}
};

struct RoarMsg // 1037, both ways
{
    static constexpr uint16_t kId = GM_ROAR;
    static constexpr int kLength = 2;
    uint8_t chair;
    uint8_t roared;
};

struct RoarOutcomeMsg // 1038
{
    static constexpr uint16_t kId = GM_ROAR_OUTCOME;
    static constexpr int kLength = 3;
    uint8_t roarerPlusOne;
    uint8_t hostPlusOne;
    uint8_t calledCard;
};

struct TableSnapshotMsg // 1039
{
    static constexpr uint16_t kId = GM_TABLE_SNAPSHOT;
    static constexpr int kLength = 296;
    int32_t phase; // 0 none, 1 roar, 2 play
    uint8_t hostPlusOne;
    uint8_t secondsLeft;
    uint8_t turnPlusOne;
    uint8_t lastPlayerPlusOne;
    uint8_t trustUsed;
    uint8_t calledCard;
    uint8_t roarerPlusOne;
    uint8_t revealedPlusOne;
    uint8_t passed[kChairCount];
    uint8_t offline[kChairCount];
    uint8_t trusted[kChairCount];
    uint8_t previousPlays[kChairCount][kCardArraySize];
    uint8_t currentPlays[kChairCount][kCardArraySize];
    uint8_t declinedRoar[kChairCount];
    int32_t lastScores[kChairCount];
    int32_t totalScores[kChairCount];
    int32_t roundPoints;
    int32_t lastHandType;
    int32_t reserved[3];
};

struct NewRoundMsg // 1040
{
    static constexpr uint16_t kId = GM_NEW_ROUND;
    static constexpr int kLength = 1;
    uint8_t leaderPlusOne;
};

struct ShowHandMsg // 1041
{
    static constexpr uint16_t kId = GM_SHOW_HAND;
    static constexpr int kLength = 29;
    uint8_t chair;
    uint8_t count;
    uint8_t cards[kCardArraySize];
};

struct PointsCapturedMsg // 1042
{
    static constexpr uint16_t kId = GM_POINTS_CAPTURED;
    static constexpr int kLength = 4;
    uint8_t points[kChairCount];
};

struct CardsLeftMsg // 1043
{
    static constexpr uint16_t kId = GM_CARDS_LEFT;
    static constexpr int kLength = 16;
    int32_t counts[kChairCount];
};

struct RoundPointsMsg // 1044
{
    static constexpr uint16_t kId = GM_ROUND_POINTS;
    static constexpr int kLength = 4;
    int32_t points;
};

struct FinishOrderMsg // 1045
{
    static constexpr uint16_t kId = GM_FINISH_ORDER;
    static constexpr int kLength = 16;
    int32_t places[kChairCount];
};

struct GameResultMsg // 1046
{
    static constexpr uint16_t kId = GM_GAME_RESULT;
    static constexpr int kLength = 161;
    uint8_t kind; // 1, 2 or 3
    uint8_t bind;
    uint8_t clear;
    uint8_t bald;
    uint8_t jokerHolderPlusOne;
    int32_t multiple;
    uint8_t cards[kChairCount][kCardArraySize];
    uint8_t won[kChairCount];
    uint8_t sevens[kChairCount];
    uint8_t eights[kChairCount];
    int64_t scores[kChairCount];
};

struct OfflineStateMsg // 1049
{
    static constexpr uint16_t kId = GM_OFFLINE_STATE;
    static constexpr int kLength = 2;
    uint8_t chair;
    uint8_t offline;
};

struct NoticeTextMsg // 1050
{
    static constexpr uint16_t kId = GM_NOTICE_TEXT;
    static constexpr int kLength = 64;
    char text[64 + 1];
};

struct CalledCardRevealedMsg // 1051
{
    static constexpr uint16_t kId = GM_CALLED_CARD_REVEALED;
    static constexpr int kLength = 3;
    uint8_t kind; // 2 revealed
    uint8_t unused;
    uint8_t chair;
};

struct SpecialVoiceMsg // 1052
{
    static constexpr uint16_t kId = GM_SPECIAL_VOICE;
    static constexpr int kLength = 2;
    uint8_t kind;
    uint8_t chair;
};

struct StartPermissionMsg // 1053
{
    static constexpr uint16_t kId = GM_START_PERMISSION;
    static constexpr int kLength = 16;
    int32_t reserved[2];
    int32_t flagsA;
    int32_t flagsB;
};

// [SECTION] Decoding and encoding

// Every message record, for code that handles them all alike.
#define KV_FOR_EACH_GAME_MESSAGE(X) \
    X(QuickPhraseMsg) \
    X(TableSettingsMsg) \
    X(AdvertAddressMsg) \
    X(HandCardsMsg) \
    X(SeeCardsRequestMsg) \
    X(SeeCardsAnswerMsg) \
    X(WatchedHandMsg) \
    X(TrustMsg) \
    X(StartCountdownMsg) \
    X(GameStartMsg) \
    X(TurnMsg) \
    X(PlayMsg) \
    X(RoarMsg) \
    X(RoarOutcomeMsg) \
    X(TableSnapshotMsg) \
    X(NewRoundMsg) \
    X(ShowHandMsg) \
    X(PointsCapturedMsg) \
    X(CardsLeftMsg) \
    X(RoundPointsMsg) \
    X(FinishOrderMsg) \
    X(GameResultMsg) \
    X(OfflineStateMsg) \
    X(NoticeTextMsg) \
    X(CalledCardRevealedMsg) \
    X(SpecialVoiceMsg) \
    X(StartPermissionMsg)

// Decode: true only for a non-null payload of exactly Msg::kLength bytes;
// otherwise out is left zeroed and the answer is false.
// Encode: writes exactly Msg::kLength bytes to out (which must hold them)
// and returns that length.
#define KV_DECLARE_GAME_MESSAGE_CODEC(Msg)                                                                \
    [[nodiscard]] bool DecodeGameMessage(const void* data, int length, Msg& out);                                       \
    int EncodeGameMessage(const Msg& msg, void* out);

KV_FOR_EACH_GAME_MESSAGE(KV_DECLARE_GAME_MESSAGE_CODEC)

#undef KV_DECLARE_GAME_MESSAGE_CODEC
