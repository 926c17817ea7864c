// The handlers of the server's messages. DispatchGameMessage has checked
// the message's exact length and decoded it before a handler runs; a
// handler answers 1 when it took the message and 0 when it refuses it (a
// chair out of range, a message not meant for this client).
//
// Each handler below takes its message and changes nothing yet: the table's
// handling of the deal, turns, plays and the other messages comes here.
#include "game/GameUI.h"

// 1025 quick phrase: the framework plays the phrase of the user at the chair.
int GameUI::HandleQuickPhrase(const QuickPhraseMsg&) { return 1; }

// 1026 table settings: trust allowance, history mode, base score, award link, hotline, date.
int GameUI::HandleTableSettings(const TableSettingsMsg&) { return 1; }

// 1027 addresses: help, pay, shop and the two adverts.
int GameUI::HandleAdvertUrls(const AdvertAddressMsg&) { return 1; }

// 1029 an onlooker asks to see the own cards (OpenShowCardsPrompt).
int GameUI::HandleShowCardsRequest(const SeeCardsRequestMsg&) { return 1; }

// 1030 the answer to the own request to see cards.
int GameUI::HandleShowCardsRefused(const SeeCardsAnswerMsg&) { return 1; }

// 1033 the start countdown.
int GameUI::HandleCountdownStart(const StartCountdownMsg&) { return 1; }

// 1039 the table of a client (re)entering a running game.
int GameUI::HandleTableSnapshot(const TableSnapshotMsg&) { return 1; }

// 1042 points captured per chair.
int GameUI::HandleScores(const PointsCapturedMsg&) { return 1; }

// 1043 cards left per chair.
int GameUI::HandleCardsLeft(const CardsLeftMsg&) { return 1; }

// 1044 the round's points.
int GameUI::HandleInfoValue(const RoundPointsMsg&) { return 1; }

// 1045 the finishing order.
int GameUI::HandleFinishOrder(const FinishOrderMsg&) { return 1; }

// 1046 the game's result.
int GameUI::HandleGameResult(const GameResultMsg&) { return 1; }

// 1049 a player offline or back.
int GameUI::HandleOffline(const OfflineStateMsg&) { return 1; }

// 1050 the notice text.
int GameUI::HandleNotice(const NoticeTextMsg&) { return 1; }

// 1051 the called card revealed.
int GameUI::HandleChickShown(const CalledCardRevealedMsg&) { return 1; }

// 1053 the start button's permission.
int GameUI::HandleStartButton(const StartPermissionMsg&) { return 1; }
