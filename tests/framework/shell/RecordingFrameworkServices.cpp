// The recording framework double: every operation writes a journal line;
// the ones the game relies on keep typed records and answer as the
// framework would.
#include "RecordingFrameworkServices.h"

#include <initializer_list>
#include <sstream>

namespace seamtest {

namespace {

// Stands in for the framework in tests by installing itself as the current services and putting
// the former ones back on destruction. Most operations first format a journal line through the
// helpers here, then check the state the test set up, then record what was accepted. The player
// lookups share one seated list, searched by user id or by chair. An attached game is called
// synchronously from inside the operation, so it can call back into the double before the first
// call returns; without a game, those hooks are skipped and the operation goes ahead.
std::string Quote(const char* text)
{
    // A null text prints as bare null, so the journal tells it apart from an empty string, which
    // prints as two quotes.
    if (!text)
        return "null";
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

// Builds one journal entry: Line("SetCountdown", {N(3), N(10)}) gives SetCountdown(3, 10), and an
// empty list gives just the name with (). Tests compare these strings, so a change of spacing or
// separator here changes every entry built with it.
std::string Line(const char* name, std::initializer_list<std::string> args)
{
    std::ostringstream out;
    out << name << '(';
    // Empty for the first argument and a comma from then on, so no separator leads or trails.
    const char* sep = "";
    for (const std::string& a : args) {
        out << sep << a;
        sep = ", ";
    }
    out << ')';
    return out.str();
}

// Takes long long so that 32-bit unsigned account and area numbers print as positive values:
// 4294967295 stays that and does not become -1.
std::string N(long long v) { return std::to_string(v); }

std::string KeyText(const ControlKey& key)
{
    return "{" + key.typeName + ", " + N(key.id) + ", " + key.keyword + "}";
}

} // namespace

// Installing the double returns the services that were current, which are kept for the destructor.
// m_previous is declared last, so every other member is already initialised when the double
// becomes reachable.
RecordingFrameworkServices::RecordingFrameworkServices() : m_previous(SetFrameworkServices(this)) {}

// Restores whatever was current at construction, so nested doubles have to be destroyed in reverse
// order of creation.
RecordingFrameworkServices::~RecordingFrameworkServices() { SetFrameworkServices(m_previous); }

void RecordingFrameworkServices::SetOwnUser(std::uint32_t accountNumber, std::uint32_t areaId)
{
    m_ownAccount = accountNumber;
    m_ownArea = areaId;
}

// Stores a copy, so later changes to the caller's struct have no effect. Duplicates are not
// rejected; the lookups answer with the first match.
void RecordingFrameworkServices::AddPlayer(const SeatedPlayer& seated) { m_players.push_back(seated); }

// Removes only the first entry with this id and does nothing when there is none. Erasing
// invalidates the iterator, hence the immediate return.
void RecordingFrameworkServices::RemovePlayer(std::uint32_t accountNumber, std::uint32_t areaId)
{
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if (it->accountNumber == accountNumber && it->areaId == areaId) {
            m_players.erase(it);
            return;
        }
    }
}

void RecordingFrameworkServices::AddControl(const ControlKey& key, GUI* control)
{
    m_controls.push_back(KeyedControl{key, control});
}

void RecordingFrameworkServices::TickCountdowns()
{
    // A copy: the game may set or stop countdowns from OnCountdown.
    const std::map<int, int> now = countdowns;
    // A countdown set to 2 is offered with 2, 1 and 0 on three ticks and is erased after the
    // third. One that the game adds during this loop is not in the copy and waits for the next
    // tick.
    for (const auto& [id, left] : now) {
        auto it = countdowns.find(id);
        if (it == countdowns.end() || it->second != left) continue; // changed by the game meanwhile
        // Without a game nothing asks to stop, so the countdown simply runs down to 0.
        const int stop = m_game ? m_game->OnCountdown(id, left) : 0;
        // The callback may have erased the entry, which would leave the old iterator dangling, so
        // it is looked up again.
        it = countdowns.find(id);
        if (it == countdowns.end() || it->second != left) continue; // re-armed or stopped in the call
        if (stop || left == 0)
            countdowns.erase(it);
        else
            it->second = left - 1;
    }
}

// The match is on the leading characters only: "GetPlayer" also collects GetPlayerByChair, while
// "GetPlayer(" does not. The default empty prefix matches every entry.
std::vector<std::string> RecordingFrameworkServices::TakeCalls(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    calls.clear();
    return out;
}

// Spectators are found here too, unlike in OnChair. The pointer refers into m_players and is good
// only until that list changes.
const SeatedPlayer* RecordingFrameworkServices::Find(std::uint32_t accountNumber, std::uint32_t areaId) const
{
    for (const SeatedPlayer& p : m_players)
        if (p.accountNumber == accountNumber && p.areaId == areaId) return &p;
    return nullptr;
}

// Chairs are compared as 16-bit values, so 65535 and -1 name the same chair. Users marked as
// lookers-on are skipped even if their chair number matches.
const SeatedPlayer* RecordingFrameworkServices::OnChair(int chair) const
{
    for (const SeatedPlayer& p : m_players)
        if (static_cast<std::int16_t>(p.chair) == static_cast<std::int16_t>(chair) && !p.lookerOn) return &p;
    return nullptr;
}

int RecordingFrameworkServices::SendGameMessage(std::uint16_t id, const void* data, int size)
{
    calls.push_back(Line("SendGameMessage", {N(id), N(size)}));
    // Only the low 16 bits count for the emptiness test, so a size of 65536 is treated as empty.
    const int size16 = size & 0xFFFF;
    // Ids up to and including 1024 are refused, so 1025 is the first one accepted. A refused
    // message still has its journal line but never enters sent.
    if (id <= 1024 || !data || size16 == 0 || size > kMaxGameMessageSize) {
        ++refusedSends;
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes are copied, so the caller may reuse its buffer. The message is recorded even when
    // the test has set sendAnswer to 0, and refusedSends does not count that case.
    sent.push_back(SentGameMessage{id, std::vector<std::uint8_t>(bytes, bytes + size)});
    return sendAnswer;
}

int RecordingFrameworkServices::OnControlNotify(int code, int wparam, int lparam, ControlKey key)
{
    calls.push_back(Line("OnControlNotify", {N(code), N(wparam), N(lparam), KeyText(key)}));
    // Recorded before the game is asked, so notifications also holds the ones the game consumes.
    // The answer is 0 for those and 1 for the rest.
    notifications.push_back(Notification{code, wparam, lparam, key});
    if (m_game && m_game->OnControlNotify(code, wparam, lparam, key)) return 0;
    return 1;
}

// Common path of both chat calls; the flag picks the journal name and is kept in the record. The
// attempt is journaled before any check, so a blocked line shows in calls but not in chats.
int RecordingFrameworkServices::SendChatLine(bool filtered, int colour, const char* text)
{
    calls.push_back(Line(filtered ? "SendFilteredChat" : "SendChat", {N(colour), Quote(text)}));
    if (RoomModeForbidsChat(m_roomMode)) return 0;
    // Only a negative answer blocks the line; 0 and positive values let it through. Null text
    // reaches the game as an empty string.
    if (m_game && m_game->OnBeforeSendChat(colour, text ? text : "") < 0) return 0;
    chats.push_back(SentChat{filtered, colour, text ? text : ""});
    return 1;
}

int RecordingFrameworkServices::SendFilteredChat(int colour, const char* text)
{
    return SendChatLine(true, colour, text);
}

int RecordingFrameworkServices::SendChat(int colour, const char* text) { return SendChatLine(false, colour, text); }

// Common path of system and chat lines. The game's filter sees the colour and text but not the
// prefix, and a non-zero answer keeps the line out of shown.
int RecordingFrameworkServices::Show(int colour, const char* text, int prefixColour, const char* prefix)
{
    if (m_game && m_game->FilterChatLine(colour, text ? text : "")) return 0;
    shown.push_back(ShownLine{colour, text ? text : "", prefixColour, prefix ? prefix : ""});
    return 1;
}

int RecordingFrameworkServices::ShowSystemMessage(int colour, const char* text)
{
    calls.push_back(Line("ShowSystemMessage", {N(colour), Quote(text)}));
    return Show(colour, text, 0, nullptr);
}

int RecordingFrameworkServices::ShowChatMessage(int colour, const char* text, int prefixColour, const char* prefix)
{
    calls.push_back(Line("ShowChatMessage", {N(colour), Quote(text), N(prefixColour), Quote(prefix)}));
    return Show(colour, text, prefixColour, prefix);
}

int RecordingFrameworkServices::FindMatchingPlayer(int kind, int chair, int extra, Player** out)
{
    calls.push_back(Line("FindMatchingPlayer", {N(kind), N(chair), N(extra)}));
    *out = nullptr;
    for (const SeatedPlayer& p : m_players) {
        // MatchPlayer answers 0 for a match. With no game attached the first seated player is
        // taken, whatever kind, chair and extra say.
        if (!m_game || m_game->MatchPlayer(kind, chair, extra, p.player) == 0) {
            *out = p.player;
            return 1;
        }
    }
    return 0;
}

int RecordingFrameworkServices::GetPlayer(std::uint32_t accountNumber, std::uint32_t areaId, Player** out)
{
    calls.push_back(Line("GetPlayer", {N(accountNumber), N(areaId)}));
    const SeatedPlayer* p = Find(accountNumber, areaId);
    *out = p ? p->player : nullptr;
    return p ? 1 : 0;
}

int RecordingFrameworkServices::GetOwnPlayer(Player** out)
{
    calls.push_back("GetOwnPlayer()");
    // An own id of 0 and 0 means that no own user is set, so the list is not searched even if a
    // player with that id is seated.
    const SeatedPlayer* p = (m_ownAccount || m_ownArea) ? Find(m_ownAccount, m_ownArea) : nullptr;
    *out = p ? p->player : nullptr;
    return p ? 1 : 0;
}

int RecordingFrameworkServices::GetPlayerByChair(int chair, Player** out)
{
    calls.push_back(Line("GetPlayerByChair", {N(chair)}));
    const SeatedPlayer* p = OnChair(chair);
    *out = p ? p->player : nullptr;
    return p ? 1 : 0;
}

int RecordingFrameworkServices::GetOwnUserId(std::uint32_t out[2])
{
    calls.push_back("GetOwnUserId()");
    out[0] = m_ownAccount;
    out[1] = m_ownArea;
    return (m_ownAccount || m_ownArea) ? 1 : 0;
}

int RecordingFrameworkServices::GetUserIdByChair(int chair, std::uint32_t out[2])
{
    calls.push_back(Line("GetUserIdByChair", {N(chair)}));
    const SeatedPlayer* p = OnChair(chair);
    // With nobody on the chair, out is left untouched, whereas an occupant with id 0 and 0 fills
    // it with zeros; both answer 0.
    if (!p) return 0;
    out[0] = p->accountNumber;
    out[1] = p->areaId;
    return (out[0] || out[1]) ? 1 : 0;
}

int RecordingFrameworkServices::SendReady()
{
    calls.push_back("SendReady()");
    ++readies;
    return 1;
}

// Setting an id that is already running replaces its remaining seconds.
int RecordingFrameworkServices::SetCountdown(int id, int seconds)
{
    calls.push_back(Line("SetCountdown", {N(id), N(seconds)}));
    // Zero stops the countdown and answers 1 only if it was running. It calls no game hook, unlike
    // a countdown that reaches 0 by ticking.
    if (seconds == 0) return countdowns.erase(id) ? 1 : 0;
    countdowns[id] = seconds;
    return 1;
}

// Leaves no journal line, so polling does not disturb the calls a test compares. seconds may be
// null to ask only whether the countdown runs, and is not written when it does not.
int RecordingFrameworkServices::GetCountdown(int id, int* seconds)
{
    const auto it = countdowns.find(id);
    if (it == countdowns.end()) return 0;
    if (seconds) *seconds = it->second;
    return 1;
}

int RecordingFrameworkServices::Close(int seconds)
{
    calls.push_back(Line("Close", {N(seconds)}));
    closes.push_back(seconds);
    return 1;
}

// The area comes before the account here, the reverse of the player lookups; the record and the
// journal keep this order.
int RecordingFrameworkServices::UseProps(int propId, int value, std::uint32_t areaId, std::uint32_t accountNumber,
                                         const char* text)
{
    calls.push_back(Line("UseProps", {N(propId), N(value), N(areaId), N(accountNumber), Quote(text)}));
    props.push_back(PropUse{propId, value, areaId, accountNumber, text ? text : ""});
    return propsAnswer;
}

int RecordingFrameworkServices::GetConfigGroupId() { return configGroup; }

int RecordingFrameworkServices::SwitchConfigGroup(int id)
{
    calls.push_back(Line("SwitchConfigGroup", {N(id)}));
    // Switching to the current group is journaled but answers 0 and does not notify the game.
    if (id == configGroup) return 0;
    // The framework applies it on the next frame; the double at once.
    configGroup = id;
    // The new group is already stored, so the game reads it back from GetConfigGroupId inside this
    // call.
    if (m_game) m_game->OnViewSwitched();
    return 1;
}

GUI* RecordingFrameworkServices::FindControl(ControlKey key)
{
    calls.push_back(Line("FindControl", {KeyText(key)}));
    // An exact match anywhere in the list wins over a match without the id, which is why there are
    // two full passes. With ids 1 and 2 registered under one type and keyword, asking for 2 finds
    // the second, and asking for 9 falls back to the first.
    for (const KeyedControl& c : m_controls)
        if (c.key.typeName == key.typeName && c.key.id == key.id && c.key.keyword == key.keyword) return c.control;
    for (const KeyedControl& c : m_controls)
        if (c.key.typeName == key.typeName && c.key.keyword == key.keyword) return c.control;
    return nullptr;
}

int RecordingFrameworkServices::NavigateHtmlView(int id, const std::string& keyword, const std::string& url)
{
    calls.push_back(Line("NavigateHtmlView", {N(id), keyword, Quote(url.c_str())}));
    // The lookup goes through the public call, so a navigation leaves two journal lines: its own,
    // then FindControl. It can also succeed on a view with another id.
    return FindControl(ControlKey{"HtmlView", id, keyword}) ? 1 : 0;
}

uiVideoPanel* RecordingFrameworkServices::GetVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId)
{
    // No panel object exists in the double, so the answer is null for every user, seated or not.
    calls.push_back(Line("GetVideoPanel", {N(accountNumber), N(areaId)}));
    return nullptr;
}

int RecordingFrameworkServices::SetVideoPanelName(std::uint32_t accountNumber, std::uint32_t areaId,
                                                  const std::string& name, int colour)
{
    calls.push_back(Line("SetVideoPanelName", {N(accountNumber), N(areaId), Quote(name.c_str()), N(colour)}));
    // The name is kept only in the journal; the answer tells whether the user is seated.
    return Find(accountNumber, areaId) ? 1 : 0;
}

int RecordingFrameworkServices::SetVideoPanelLogo(std::uint32_t accountNumber, std::uint32_t areaId,
                                                  const std::string& resource, int value)
{
    calls.push_back(Line("SetVideoPanelLogo", {N(accountNumber), N(areaId), Quote(resource.c_str()), N(value)}));
    return Find(accountNumber, areaId) ? 1 : 0;
}

int RecordingFrameworkServices::OnVideoPanelButton(int button, std::uint32_t accountNumber, std::uint32_t areaId)
{
    calls.push_back(Line("OnVideoPanelButton", {N(button), N(accountNumber), N(areaId)}));
    // A non-zero answer from the game means it handled the button, and the call then answers 0.
    if (m_game && m_game->OnBeforePropUse(button, accountNumber, areaId)) return 0;
    return 1;
}

// Shared by the two notices that name a pair of users; name becomes the journal entry's name. It
// answers 1 only when both users are seated, spectators included.
int RecordingFrameworkServices::SendNotice(const char* name, std::uint32_t accountNumberA, std::uint32_t areaIdA,
                                           std::uint32_t accountNumberB, std::uint32_t areaIdB, int first, int second)
{
    calls.push_back(Line(name, {N(accountNumberA), N(areaIdA), N(accountNumberB), N(areaIdB), N(first), N(second)}));
    return Find(accountNumberA, areaIdA) && Find(accountNumberB, areaIdB) ? 1 : 0;
}

int RecordingFrameworkServices::SendNotice12(std::uint32_t accountNumberA, std::uint32_t areaIdA,
                                             std::uint32_t accountNumberB, std::uint32_t areaIdB, int first,
                                             int second)
{
    return SendNotice("SendNotice12", accountNumberA, areaIdA, accountNumberB, areaIdB, first, second);
}

int RecordingFrameworkServices::SendNotice13(std::uint32_t accountNumberA, std::uint32_t areaIdA,
                                             std::uint32_t accountNumberB, std::uint32_t areaIdB, int first,
                                             int second)
{
    return SendNotice("SendNotice13", accountNumberA, areaIdA, accountNumberB, areaIdB, first, second);
}

int RecordingFrameworkServices::SendNotice14(int first, int second)
{
    calls.push_back(Line("SendNotice14", {N(first), N(second)}));
    return 1;
}

int RecordingFrameworkServices::SetChatTarget(std::uint32_t accountNumber, std::uint32_t areaId)
{
    calls.push_back(Line("SetChatTarget", {N(accountNumber), N(areaId)}));
    return 1;
}

int RecordingFrameworkServices::IsMaximized() { return maximized; }

int RecordingFrameworkServices::GetRoomFlag() { return roomFlag; }

void RecordingFrameworkServices::RelayoutVideoPanels() { calls.push_back("RelayoutVideoPanels()"); }

int RecordingFrameworkServices::ShowQuickPhrase(std::uint32_t accountNumber, std::uint32_t areaId, int table,
                                                int index)
{
    calls.push_back(Line("ShowQuickPhrase", {N(accountNumber), N(areaId), N(table), N(index)}));
    return Find(accountNumber, areaId) ? 1 : 0;
}

int RecordingFrameworkServices::GetRoomMode() { return m_roomMode; }

void RecordingFrameworkServices::HideVideoPanelButtons() { calls.push_back("HideVideoPanelButtons()"); }

} // namespace seamtest
