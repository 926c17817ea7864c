// Game messages to their handlers, the server's chairs to the screen's views
// and back, and the players at the chairs.
#include "game/GameUI.h"

#include "framework/shell/FrameworkServices.h"
#include "framework/shell/Player.h"

// Decodes the message (exactly its length, or nothing) and hands the record
// to the handler.
template <typename Msg, int (GameUI::*Handler)(const Msg&)>
int DispatchDecoded(GameUI& area, const void* data, int length)
{
    Msg msg{};
    // A message that fails to decode answers 0, the same as a handler's refusal, so no handler
    // runs on a half-filled record.
    if (!DecodeGameMessage(data, length, msg)) return 0;
    return (area.*Handler)(msg);
}

namespace {

using Dispatcher = int (*)(GameUI&, const void*, int);

constexpr int kFirstId = GM_QUICK_PHRASE;
constexpr int kLastId = GM_START_PERMISSION;

// Non-negative remainder: chairs and views stay 0 to 3 whatever the server
// gave as the own chair.
int Mod4(int n) { return ((n % 4) + 4) % 4; }

} // namespace

int GameUI::DispatchGameMessage(std::uint16_t id, const void* data, int length)
{
    // An entry's position is its message id minus kFirstId, so the order must follow the ids and
    // an unused id keeps its place with a null. For example, 1039 - 1025 = 14 picks
    // HandleTableSnapshot; dropping a null would shift the later messages to the wrong handlers.
    static const Dispatcher kHandlers[kLastId - kFirstId + 1] = {
        &DispatchDecoded<QuickPhraseMsg, &GameUI::HandleQuickPhrase>,
        &DispatchDecoded<TableSettingsMsg, &GameUI::HandleTableSettings>,
        &DispatchDecoded<AdvertAddressMsg, &GameUI::HandleAdvertUrls>,
        &DispatchDecoded<HandCardsMsg, &GameUI::HandleHandCards>,
        &DispatchDecoded<SeeCardsRequestMsg, &GameUI::HandleShowCardsRequest>,
        &DispatchDecoded<SeeCardsAnswerMsg, &GameUI::HandleShowCardsRefused>,
        &DispatchDecoded<WatchedHandMsg, &GameUI::HandleWatchedHand>,
        &DispatchDecoded<TrustMsg, &GameUI::HandleTrustState>,
        &DispatchDecoded<StartCountdownMsg, &GameUI::HandleCountdownStart>,
        &DispatchDecoded<GameStartMsg, &GameUI::HandleGameStart>,
        &DispatchDecoded<TurnMsg, &GameUI::HandleTurn>,
        &DispatchDecoded<PlayMsg, &GameUI::HandlePlay>,
        &DispatchDecoded<RoarMsg, &GameUI::HandleRoar>,
        &DispatchDecoded<RoarOutcomeMsg, &GameUI::HandleCalledCard>,
        &DispatchDecoded<TableSnapshotMsg, &GameUI::HandleTableSnapshot>,
        &DispatchDecoded<NewRoundMsg, &GameUI::HandleNewDeal>,
        &DispatchDecoded<ShowHandMsg, &GameUI::HandleShownHand>,
        &DispatchDecoded<PointsCapturedMsg, &GameUI::HandleScores>,
        &DispatchDecoded<CardsLeftMsg, &GameUI::HandleCardsLeft>,
        &DispatchDecoded<RoundPointsMsg, &GameUI::HandleInfoValue>,
        &DispatchDecoded<FinishOrderMsg, &GameUI::HandleFinishOrder>,
        &DispatchDecoded<GameResultMsg, &GameUI::HandleGameResult>,
        nullptr, // 1047: not used
        nullptr, // 1048: not used
        &DispatchDecoded<OfflineStateMsg, &GameUI::HandleOffline>,
        &DispatchDecoded<NoticeTextMsg, &GameUI::HandleNotice>,
        &DispatchDecoded<CalledCardRevealedMsg, &GameUI::HandleChickShown>,
        &DispatchDecoded<SpecialVoiceMsg, &GameUI::HandleSpecialVoice>,
        &DispatchDecoded<StartPermissionMsg, &GameUI::HandleStartButton>,
    };
    // Must come before the table is indexed; an id outside it answers 0, like the null entries.
    if (id < kFirstId || id > kLastId) return 0;
    const Dispatcher handler = kHandlers[id - kFirstId];
    return handler ? handler(*this, data, length) : 0;
}

Player* GameUI::OwnPlayer() const
{
    // Holds the account number, then the area id, the order GetPlayer takes them in.
    std::uint32_t user[2] = {};
    Player* own = nullptr;
    if (!m_pServices || !m_pServices->GetOwnUserId(user)) return nullptr;
    if (!m_pServices->GetPlayer(user[0], user[1], &own)) return nullptr;
    return own;
}

// Without an own player this is chair 0, so the mapping between chairs and views still gives
// values from 0 to 3.
int GameUI::MyChair() const
{
    const Player* own = OwnPlayer();
    return own ? own->GetChair() : 0;
}

int GameUI::MyStatus() const
{
    const Player* own = OwnPlayer();
    return own ? own->GetStatus() : 0;
}

// Turns the table so that the own chair is view 1. With own chair 2, chair 3 gives (3 - 2 + 4) % 4
// = 1, plus 1 is view 2; chair 1 gives 3 + 1 = 4, wrapped to view 0. A chair out of range also
// answers 0, which is a real view, so a caller that must tell the two apart checks the chair
// first.
int GameUI::ChairToView(int chair) const
{
    if (chair < 0 || chair > 3) return 0;
    return Mod4(Mod4(chair - MyChair() + 4) + 1);
}

int GameUI::ChairToViewOf(std::uint8_t chair) const { return ChairToView(chair % 4); }

// The inverse of ChairToView: with own chair 2, view 2 gives (2 + 3 + 2) % 4 = chair 3, and view 1
// gives the own chair back.
int GameUI::ViewToChair(int view) const
{
    if (view < 0 || view > 3) return 0;
    return Mod4(view + 3 + MyChair());
}

Player* GameUI::UserAtChair(int chair) const
{
    Player* player = nullptr;
    if (!m_pServices || !m_pServices->FindMatchingPlayer(0, chair, 0, &player)) return nullptr;
    return player;
}

Player* GameUI::UserAtView(int view) const { return UserAtChair(ViewToChair(view)); }
