// The minimal recording game area.
#include "RecordingGameView.h"

#include <initializer_list>
#include <sstream>

namespace seamtest {

std::string CallLine(const char* name, std::initializer_list<long long> args, const char* text)
{
    std::ostringstream out;
    out << name << '(';
    const char* sep = "";
    for (long long a : args) {
        out << sep << a;
        sep = ", ";
    }
    if (text) out << sep << '"' << text << '"';
    out << ')';
    return out.str();
}

RecordingGameView::RecordingGameView() = default;
RecordingGameView::~RecordingGameView() = default;

std::vector<std::string> RecordingGameView::TakeCalls(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    calls.clear();
    return out;
}

int RecordingGameView::OnGameMessage(std::uint16_t id, const void* data, std::uint16_t length)
{
    calls.push_back(CallLine("OnGameMessage", {id, length}));
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    messages.push_back(ReceivedGameMessage{id, bytes ? std::vector<std::uint8_t>(bytes, bytes + length)
                                                     : std::vector<std::uint8_t>()});
    return 1;
}

int RecordingGameView::Reserved1(int, int, int, int) { return 0; }

int RecordingGameView::OnControlNotify(int code, int wparam, int lparam, ControlKey key)
{
    calls.push_back(CallLine("OnControlNotify", {code, wparam, lparam, key.id}, key.keyword.c_str()));
    return notifyAnswer;
}

int RecordingGameView::OnBeforeSendChat(int colour, const char* text)
{
    calls.push_back(CallLine("OnBeforeSendChat", {colour}, text));
    return beforeChatAnswer;
}

int RecordingGameView::FilterChatLine(int colour, const char* text)
{
    calls.push_back(CallLine("FilterChatLine", {colour}, text));
    return filterAnswer;
}

int RecordingGameView::MatchPlayer(int kind, int chair, int extra, Player*)
{
    calls.push_back(CallLine("MatchPlayer", {kind, chair, extra}));
    return matchAnswer;
}

int RecordingGameView::OnUserInfo(std::uint32_t accountNumber, std::uint32_t areaId, int third)
{
    calls.push_back(CallLine("OnUserInfo", {accountNumber, areaId, third}));
    return 0;
}

int RecordingGameView::OnUserState(std::uint32_t accountNumber, std::uint32_t areaId, int state)
{
    calls.push_back(CallLine("OnUserState", {accountNumber, areaId, state}));
    return 0;
}

int RecordingGameView::OnUserLeave(std::uint32_t accountNumber, std::uint32_t areaId, int third)
{
    calls.push_back(CallLine("OnUserLeave", {accountNumber, areaId, third}));
    return 0;
}

int RecordingGameView::OnUserReady(std::uint32_t accountNumber, std::uint32_t areaId, int third)
{
    calls.push_back(CallLine("OnUserReady", {accountNumber, areaId, third}));
    return 0;
}

int RecordingGameView::OnUserUpdate(std::uint32_t accountNumber, std::uint32_t areaId, int third, int fourth)
{
    calls.push_back(CallLine("OnUserUpdate", {accountNumber, areaId, third, fourth}));
    return 0;
}

int RecordingGameView::OnCountdown(int id, int secondsLeft)
{
    calls.push_back(CallLine("OnCountdown", {id, secondsLeft}));
    return countdownAnswer;
}

int RecordingGameView::Reserved2(int, int, int) { return 0; }

int RecordingGameView::GetVideoPlacement(std::uint32_t accountNumber, std::uint32_t areaId, VideoPlacement* out)
{
    calls.push_back(CallLine("GetVideoPlacement", {accountNumber, areaId}));
    *out = placement;
    return 0;
}

int RecordingGameView::OnBeforePropUse(int button, std::uint32_t accountNumber, std::uint32_t areaId)
{
    calls.push_back(CallLine("OnBeforePropUse", {button, accountNumber, areaId}));
    return propUseAnswer;
}

int RecordingGameView::GetGameId(int* out)
{
    calls.push_back("GetGameId()");
    if (!gameId) return 0;
    *out = gameId;
    return 1;
}

void RecordingGameView::OnViewSwitched() { calls.push_back("OnViewSwitched()"); }

} // namespace seamtest
