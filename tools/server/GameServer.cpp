// The local game server: links, the room and the table.
//
// [SECTION] Users and links
// [SECTION] The loop
// [SECTION] The handshake
// [SECTION] The room
// [SECTION] What clients send
// [SECTION] The table's messages
// [SECTION] The hostile mode
#include "tools/server/GameServer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "framework/net/Commands.h"
#include "framework/net/CommandRecords.h"
#include "framework/net/PacketStream.h"
#include "game/GameMessages.h"
#include "platform/Threads.h"
#include "tools/peer/FrameworkMessages.h"
#include "tools/peer/ServerWire.h"

// [SECTION] Users and links

struct GameServer::Link
{
    // The values rise with progress, so handlers can test with < and raise with std::max. A link
    // already logged in that asks for a key again keeps its state.
    enum : int
    {
        kNew = 0,
        kVersionAgreed = 1, // the encryption version
        kKeySent = 2,
        kClientChecked = 3,
        // Set by LogIn alone; messages meant for the whole room go to links in this state.
        kLoggedIn = 4,
    };
    // Drop puts -1 back once the socket is closed.
    plat::TcpHandle socket = -1;
    // Keys and half-received frames belong to one connection, so they go away with the link and
    // not with the user.
    ServerFrameCodec codec;
    int state = kNew;
    // In milliseconds of Now(), stamped at accept and at every successful read; the idle limit
    // counts from here.
    uint64_t lastHeard = 0;
    // Null before the login, and again after the same user has logged in over another link.
    User* user = nullptr;
    // Marks the link for RemoveClosed. Nothing deletes a link on the spot, because callers up the
    // stack may still hold a reference to it or be walking m_links.
    bool closing = false;
};

// Somebody in the room, kept apart from his Link so that a person who loses the connection during
// a game can take up the same seat at his next login. m_users owns it; links and watch requests
// hold plain pointers to it.
struct GameServer::User
{
    // The area id and account number in it identify the user in the messages; score, wins and
    // losses grow in OnGameOver.
    fwmsg::UserRecord record{};
    // The last state told to the clients. Whoever changes it must also send a kState message,
    // since newcomers are told this value.
    int16_t gameState = fwmsg::kWaiting;
    bool computer = false;
    bool onlooker = false;
    int chair = 0;        // the chair he sits at, or the one an onlooker watches
    Link* link = nullptr; // null for a computer and for a person gone offline
    bool mayWatch = false; // an onlooker allowed to see the watched hand
    // Stops the neighbour's greeting from being repeated when the same person reconnects.
    bool greeted = false;
    int32_t mediaId = 0;   // his id at the media server (message 16), 0 until told
};

namespace {

// The chair is added to it, so the four possible accounts are 900001 to 900004.
constexpr uint32_t kComputerAccount = 900001;
constexpr uint32_t kAreaId = 1;
constexpr uint32_t kNoticeColour = 0xFF0000FF;
constexpr int kGreetingPhrase = 4; // "大家好，很高兴见到各位！"
constexpr int kWinPhrase = 7;      // "承让承让。"
constexpr int32_t kMediaRoom = 1;  // the table's room at the media server

struct ComputerName
{
    const char* name;
    // Goes into the user record, and SayPhrase chooses the phrase table by it.
    char sexCode;
};
// One a chair; the person's chair leaves its name unused.
constexpr ComputerName kComputers[4] = {{"阿强", '1'}, {"小红", '0'}, {"老王", '1'}, {"阿芳", '0'}};

// Fills a fixed-size field. Clearing it first ends the text with a zero and leaves no old bytes
// behind it. A field of 16 keeps at most 15 bytes of a longer text; room must be at least 1.
void CopyText(char* out, size_t room, const char* text, size_t length)
{
    std::memset(out, 0, room);
    std::memcpy(out, text, std::min(length, room - 1));
}

fwmsg::UserRecord MakeRecord(uint32_t areaId, uint32_t account, const char* name, size_t nameLength, char sexCode,
                             int chair, bool onlooker, bool robot)
{
    // Starts from all zeros, so fields not set here, such as score, wins and losses, begin at 0.
    fwmsg::UserRecord r{};
    r.areaId = static_cast<int32_t>(areaId);
    r.accountNumber = static_cast<int32_t>(account);
    CopyText(r.nickname, sizeof r.nickname, name, nameLength);
    r.sexCode = sexCode;
    r.wealth = 1000;
    r.experience = 100;
    r.status = onlooker ? fwmsg::kLookerOnStatus : 0;
    r.chair = static_cast<int16_t>(chair);
    // The same address as ipText below: 0x7F000001 is 127.0.0.1.
    r.ip = 0x7F000001;
    CopyText(r.ipText, sizeof r.ipText, "127.0.0.1", 9);
    r.robot = robot;
    return r;
}

std::vector<uint8_t> RandomKey()
{
    std::random_device source;
    // 32 is a length the cipher accepts. The loop fills four bytes per draw, so the size must stay
    // a multiple of 4.
    std::vector<uint8_t> key(32);
    for (size_t i = 0; i < key.size(); i += 4)
    {
        const uint32_t v = source();
        for (size_t k = 0; k < 4; ++k)
            key[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    return key;
}

// Message 15 for one user: the media server, his login there (the account
// number, no password: the local media server admits anyone) and the room.
fwmsg::MediaServer MediaServerFor(const ServerSettings& settings, const fwmsg::UserRecord& record)
{
    fwmsg::MediaServer m{};
    CopyText(m.address, sizeof m.address, settings.mediaHost.data(), settings.mediaHost.size());
    m.port = settings.mediaPort;
    // The record holds the account as a signed number; the cast keeps accounts above 2147483647
    // from being printed with a minus sign.
    const std::string user = std::to_string(static_cast<uint32_t>(record.accountNumber));
    CopyText(m.user, sizeof m.user, user.data(), user.size());
    m.room = kMediaRoom;
    return m;
}

// The buffer size comes from the message type, so the bytes produced match the kLength that
// senders pass along.
template <typename Msg> std::vector<uint8_t> EncodeMsg(const Msg& msg)
{
    std::vector<uint8_t> data(Msg::kLength);
    EncodeGameMessage(msg, data.data());
    return data;
}

// The packet cards of a hand with every face hidden (55).
HandCardsMsg Hidden(HandCardsMsg msg)
{
    // msg is a copy, so the caller's cards stay as they are. The count is kept: a watcher still
    // sees how many cards are held. The loop stops at 27 cards whatever the count says.
    for (int i = 0; i < msg.count && i < 27; ++i)
        msg.cards[i] = 55;
    return msg;
}

} // namespace

// Fills the room before anyone connects. Every chair gets a computer user, except the person's,
// which is only marked in the table and has no user until LogIn; with computersOnly all four are
// computers.
GameServer::GameServer(const ServerSettings& settings)
    : m_settings(settings), m_table(settings.table, *this)
{
    // The zero point of Now(), and so of every time the server compares.
    plat::QueryPerformanceCounter(&m_start);
    for (int chair = 0; chair < 4; ++chair)
    {
        if (!m_settings.computersOnly && chair == m_settings.personChair)
        {
            m_table.SetChairKind(chair, Table::ChairKind::Person);
            continue;
        }
        auto user = std::make_unique<User>();
        const ComputerName& c = kComputers[chair];
        user->record = MakeRecord(kAreaId, kComputerAccount + static_cast<uint32_t>(chair), c.name,
                                  std::strlen(c.name), c.sexCode, chair, false, true);
        user->computer = true;
        user->chair = chair;
        // Users are held by unique_ptr, so pointers to them survive when the list grows.
        m_users.push_back(std::move(user));
    }
}

// Closes the sockets directly instead of going through Drop, so no leave messages are sent while
// the server is going down.
GameServer::~GameServer()
{
    for (auto& link : m_links)
        plat::TcpClose(link->socket);
    plat::TcpClose(m_listener);
}

// Has to succeed before Port or Poll is used, since both work on this listener. A negative handle
// means failure.
bool GameServer::Listen()
{
    m_listener = plat::TcpListenLoopback(m_settings.port);
    return m_listener >= 0;
}

uint16_t GameServer::Port() const { return plat::TcpLocalPort(m_listener); }

// Milliseconds since construction. Multiplying before dividing keeps the fraction of a second:
// 2,500,000 ticks at 10,000,000 a second give 250. The lower bound of 1 rules out a division by
// zero.
uint64_t GameServer::Now() const
{
    int64_t counter = 0, frequency = 1;
    plat::QueryPerformanceCounter(&counter);
    plat::QueryPerformanceFrequency(&frequency);
    return static_cast<uint64_t>((counter - m_start) * 1000 / std::max<int64_t>(frequency, 1));
}

// The game limit counts only when computers play alone and games is above 0; otherwise only m_stop
// ends the run.
bool GameServer::Done() const
{
    return m_stop || (m_settings.computersOnly && m_settings.games > 0 && m_table.GamesPlayed() >= m_settings.games);
}

// An onlooker carries the number of the chair he watches, so he must be skipped or he could be
// taken for its player. Null means the chair is empty.
GameServer::User* GameServer::SeatedAt(int chair)
{
    for (auto& u : m_users)
        if (!u->onlooker && u->chair == chair)
            return u.get();
    return nullptr;
}

GameServer::User* GameServer::PersonAt(int chair)
{
    User* u = SeatedAt(chair);
    return u && !u->computer ? u : nullptr;
}

// [SECTION] The loop

void GameServer::Run()
{
    // A pass waits at most 50 ms, which bounds how long a quiet server takes to notice that it is
    // done.
    while (!Done())
        Poll(50);
}

// One pass: let the table act, wait for input, read it, run the hostile mode, then drop dead
// links. Links are merely marked on the way and removed near the end, so the pointers in
// m_pollLinks stay good through the pass.
void GameServer::Poll(int maxWaitMs)
{
    // Once the computers have played the games asked for, nothing more
    // starts; the clients are still served until the server stops.
    if (!Done())
        m_table.Advance(Now());
    const uint64_t now = Now();
    const uint64_t due = m_table.NextDue();
    // The wait ends at the table's next event or at the caller's limit, whichever is sooner: due
    // in 30 ms with a limit of 50 waits 30. The test for a past time comes first because the
    // unsigned difference would wrap.
    const int wait = due <= now ? 0 : static_cast<int>(std::min<uint64_t>(due - now, static_cast<uint64_t>(maxWaitMs)));

    // A stalled link is not even looked at, and the wait ends with the
    // stall at the latest; a trickle goes on between short waits. The
    // lists are the server's own, refilled on every pass.
    m_pollSockets.assign(1, m_listener);
    // Slot 0 of the sockets is the listener, so the link at index i here belongs to slot i + 1.
    m_pollLinks.clear();
    for (auto& link : m_links)
        if (!(m_stalling && link.get() == m_hostileLink))
            m_pollSockets.push_back(link->socket), m_pollLinks.push_back(link.get());
    // The array only grows, and is reused between passes. It is a plain bool array because
    // vector<bool> cannot hand out a bool pointer.
    if (m_pollReadableSize < m_pollSockets.size())
    {
        m_pollReadable.reset(new bool[m_pollSockets.size()]);
        m_pollReadableSize = m_pollSockets.size();
    }
    // ServeHostile sends one byte a pass while trickling, so this wait sets the trickle's pace.
    int passWait = wait;
    if (m_trickling)
        passWait = std::min(passWait, 1);
    else if (m_stalling)
        passWait = m_stallUntil <= now
                       ? 0
                       : static_cast<int>(std::min<uint64_t>(m_stallUntil - now, static_cast<uint64_t>(passWait)));
    if (plat::TcpWaitAny(m_pollSockets.data(), m_pollSockets.size(), passWait, m_pollReadable.get()) > 0)
    {
        // Accepting adds to m_links but not to m_pollLinks, so a new link is first read in the
        // next pass.
        if (m_pollReadable[0])
            Accept();
        // closing is tested here because an earlier Receive in this loop can have closed a later
        // link, as when a user logs in again.
        for (size_t i = 0; i < m_pollLinks.size(); ++i)
            if (m_pollReadable[i + 1] && !m_pollLinks[i]->closing)
                Receive(*m_pollLinks[i]);
    }
    ServeHostile();
    // No callback reports this step, so it is looked for in every pass. The first logged-in link
    // becomes the target.
    if (m_settings.hostile.step == HostileStep::Game && !m_hostileDone && m_table.InGame())
        for (auto& link : m_links)
            if (link->state == Link::kLoggedIn && !link->closing)
            {
                StepReached(*link, HostileStep::Game);
                break;
            }
    // Read afresh, since Receive may have stamped lastHeard after now was taken, and the unsigned
    // difference would then wrap to a huge idle time.
    const uint64_t later = Now();
    // 0 switches the limit off; 30 closes a link after more than 30000 ms of silence.
    for (auto& link : m_links)
        if (m_settings.idleSeconds > 0 && later - link->lastHeard > static_cast<uint64_t>(m_settings.idleSeconds) * 1000)
            link->closing = true;
    // Done before the table moves on, so it already knows which players have gone offline.
    RemoveClosed();
    if (!Done())
        m_table.Advance(Now());
    // The messages sent by Advance may have failed on some link, so there can be new ones to
    // remove.
    RemoveClosed();
}

void GameServer::Accept()
{
    const plat::TcpHandle socket = plat::TcpAccept(m_listener, 0);
    if (socket < 0)
        return;
    if (m_refusing)
    {
        // The connection is taken from the queue and closed at once, so the client sees it open
        // and end.
        plat::TcpClose(socket);
        ++m_hostileReport.refused;
        Note("connection refused");
        return;
    }
    auto link = std::make_unique<Link>();
    link->socket = socket;
    // Left at 0, the idle check would count from the server's start and could close the new link
    // in this very pass.
    link->lastHeard = Now();
    m_links.push_back(std::move(link));
    StepReached(*m_links.back(), HostileStep::Connect);
}

// Reads once, up to 4096 bytes, then handles all the frames that are now whole. The rest of a
// split frame waits in the codec for a later pass.
void GameServer::Receive(Link& link)
{
    uint8_t chunk[4096];
    const long got = plat::TcpReceive(link.socket, chunk, sizeof chunk, 0);
    // An ended connection and a failed read are treated alike.
    if (got <= 0)
    {
        link.closing = true;
        return;
    }
    link.lastHeard = Now();
    link.codec.Append(chunk, static_cast<size_t>(got));
    WireFrame frame;
    // Frames behind the one that closed the link are left unread.
    while (!link.closing && link.codec.Next(frame))
    {
        // The hostile mode sees the frame first; true means it has used it up.
        if (HostileFrame(link, frame))
            continue;
        // The try stands inside the loop, so a bad record costs its own frame and the following
        // ones are still handled.
        try
        {
            HandleFrame(link, frame);
        }
        catch (const biosexception&)
        {
            // A record that does not decode is dropped, as the client does.
        }
        catch (const tqproexception&)
        {
        }
    }
}

// Frames the payload under the link's present key. A link marked closing gets nothing more, so a
// last answer must be sent before closing is set.
void GameServer::Send(Link& link, uint16_t command, const std::vector<uint8_t>& payload)
{
    if (link.closing)
        return;
    Write(link, link.codec.Encode(command, payload));
}

void GameServer::SendGame(Link& link, uint16_t id, const uint8_t* data, int length)
{
    Send(link, CMDT_GAME_TOCLIENT, serverrec::GameToClient(id, data, static_cast<size_t>(length)));
}

template <typename Msg> void GameServer::SendGame(Link& link, const Msg& msg)
{
    const std::vector<uint8_t> data = EncodeMsg(msg);
    SendGame(link, Msg::kId, data.data(), Msg::kLength);
}

// Framework and game messages travel under the same command; their id tells them apart.
void GameServer::SendFramework(Link& link, uint16_t id, const std::vector<uint8_t>& data)
{
    Send(link, CMDT_GAME_TOCLIENT, fwmsg::Carry(id, data));
}

// Links still in the handshake are left out. A null except leaves out nobody.
void GameServer::ToEveryLink(uint16_t id, const std::vector<uint8_t>& data, const Link* except)
{
    for (auto& link : m_links)
        if (link->state == Link::kLoggedIn && link.get() != except)
            SendFramework(*link, id, data);
}

// Finishes a link that RemoveClosed has already taken out of m_links, so the messages sent from
// here cannot go to it.
void GameServer::Drop(Link& link)
{
    if (&link == m_hostileLink)
    {
        // The link is destroyed soon after, so the pointer to it must go now, along with the modes
        // that use it.
        m_hostileLink = nullptr;
        m_trickling = m_stalling = m_probePending = false;
        m_hostileReport.linkEnded = true;
        m_hostileReport.linkEndedMs = Now();
        if (!m_hostileReport.endedByServer)
            Note("link ended by the client");
    }
    plat::TcpClose(link.socket);
    link.socket = -1;
    User* user = link.user;
    link.user = nullptr;
    // No user means the link never logged in, or that a newer link has taken him over; in that
    // case his seat must not be touched.
    if (user == nullptr)
        return;
    user->link = nullptr;
    // During a game a seated person keeps his user record, and with it his hand and chair.
    // Onlookers, and anybody between games, are removed at once.
    if (!user->onlooker && m_table.InGame())
        m_table.SetOffline(user->chair, true); // played for him until he is back or the game ends
    else
        RemoveUser(user);
}

void GameServer::RemoveClosed()
{
    // Dropping a user can close nothing else, but it sends to the others,
    // which may find their own link broken: repeat until none is closing.
    for (bool again = true; again;)
    {
        again = false;
        for (size_t i = 0; i < m_links.size(); ++i)
        {
            if (!m_links[i]->closing)
                continue;
            std::unique_ptr<Link> link = std::move(m_links[i]);
            // Taken out before Drop, whose messages walk m_links. The scan then starts again,
            // because the indexes have shifted and further links may be closing.
            m_links.erase(m_links.begin() + static_cast<long>(i));
            Drop(*link);
            again = true;
            break;
        }
    }
}

// [SECTION] The handshake

void GameServer::HandleFrame(Link& link, const WireFrame& frame)
{
    PacketStream ps;
    ps.InitRead(frame.payload.data(), frame.payload.size());
    // The first switch serves the handshake and commands allowed in any state. What it does not
    // know goes on to the second switch, which needs a logged-in user.
    switch (frame.command)
    {
    case CMDT_ENCRYPTVER:
    {
        uint32_t version = 0;
        ps.ReadU32(version);
        // The answer goes out before closing is set, as Send would skip it afterwards.
        Send(link, CMDT_ENCRYPTVER, serverrec::U32(version == 1 ? 1 : 0));
        if (version == 1)
            link.state = std::max(link.state, static_cast<int>(Link::kVersionAgreed));
        else
            link.closing = true;
        return;
    }
    case CMDT_REQKEY:
    {
        // A step out of order ends the connection; the later steps rely on the earlier ones.
        if (link.state < Link::kVersionAgreed)
        {
            link.closing = true;
            return;
        }
        // A key of its own for every connection, sent under the default key.
        const std::vector<uint8_t> key = RandomKey();
        // Must precede SetKey: the client can read this reply only with the key it already has.
        // Frames after it, in both directions, use the new key.
        Send(link, CMDT_RESPKEY, serverrec::KeyReply(key));
        (void)link.codec.SetKey(key); // 32 bytes: always a key
        link.state = std::max(link.state, static_cast<int>(Link::kKeySent));
        // Comes after SetKey, so that what the hostile mode writes here is built with the new key.
        StepReached(link, HostileStep::Handshake);
        return;
    }
    case CMDT_CHECKCLIENTVER:
    {
        if (link.state < Link::kKeySent)
        {
            link.closing = true;
            return;
        }
        int32_t version = 0;
        ps.ReadI32(version);
        // A configured version of 0 accepts any client.
        const bool known = m_settings.clientVersion == 0 || version == m_settings.clientVersion;
        // 2: the client must be updated.
        Send(link, CMDT_RESPCHECKCLIENTVER, serverrec::VersionReply(known ? 0 : 2));
        // A refused client keeps its connection and may ask again, but a login from this state
        // closes it.
        if (known)
            link.state = std::max(link.state, static_cast<int>(Link::kClientChecked));
        return;
    }
    case CMDT_PLAYERCONNECT:
        // Tested for equality, so a second login on a link that is already in ends it.
        if (link.state == Link::kClientChecked)
            LogIn(link, frame.payload);
        else
            link.closing = true;
        return;
    case CMDT_CHECKACT:
        // The client only traces the answer; it tells it the link is up.
        Send(link, CMDT_CHECKACT, frame.payload);
        return;
    case CMDT_PLAYERLEAVE:
        link.closing = true;
        return;
    default:
        break;
    }
    // Both are tested because a takeover clears user and leaves the state as it was.
    if (link.state != Link::kLoggedIn || link.user == nullptr)
        return;
    User& user = *link.user;
    switch (frame.command)
    {
    case CMDT_CHATMSG:
        HandleChat(user, frame.payload);
        break;
    case CMDT_GAME_TOSERVER:
        HandleToServer(user, frame.payload);
        break;
    case CMDT_PLAYERPROPSDATA:
        // A fixed stock of four props, 99 of each; using one takes nothing off it. The record is
        // 16 + 4 * 8 = 48 bytes.
        Send(link, CMDT_RESPPLAYERPROPSDATA, serverrec::PropsData({{50, 99}, {51, 99}, {70, 99}, {71, 99}}));
        break;
    case CMDT_USEPROPS:
        HandleUseProps(user, frame.payload);
        break;
    case CMDT_VIPKICKUSER:
        Send(link, CMDT_RESPVIPKICKUSER, {0}); // nobody is asked to leave a table of computers
        break;
    default:
        break; // face frames and the rest: nothing to answer
    }
}

// [SECTION] The room

void GameServer::LogIn(Link& link, const std::vector<uint8_t>& payload)
{
    // Admits a person as a returning user, as the player of the free seat or as an onlooker, then
    // brings his client up to date. The record's fields are read in wire order.
    LoginInfo info{};
    PacketStream ps;
    ps.InitRead(payload.data(), payload.size());
    ps.Read(info.name, sizeof info.name);
    ps.ReadU32(info.areaId);
    ps.ReadU32(info.accountNumber);
    ps.ReadI32(info.loginValue);
    // A configured value of 0 admits any login value.
    if (m_settings.loginValue != 0 && info.loginValue != m_settings.loginValue)
    {
        Send(link, CMDT_RESP_PLAYERCONNECT, {1});
        link.closing = true;
        return;
    }
    User* user = nullptr;
    // A user is known by area id and account together. Computers are passed over, so nobody can
    // log in as one of them.
    for (auto& u : m_users)
        if (!u->computer && static_cast<uint32_t>(u->record.areaId) == info.areaId &&
            static_cast<uint32_t>(u->record.accountNumber) == info.accountNumber)
            user = u.get();
    const bool returning = user != nullptr;
    if (returning)
    {
        // The same user again: the new link takes over from the old one.
        if (user->link)
        {
            // Cutting the old link loose first matters: when it is dropped later it finds no user,
            // and so neither marks him offline nor removes him.
            user->link->user = nullptr;
            user->link->closing = true;
        }
    }
    else
    {
        // The first person gets the seat. Later ones watch his chair, and with computersOnly
        // everybody watches chair 0.
        const bool seat = !m_settings.computersOnly && SeatedAt(m_settings.personChair) == nullptr;
        auto fresh = std::make_unique<User>();
        fresh->onlooker = !seat;
        fresh->chair = m_settings.computersOnly ? 0 : m_settings.personChair;
        // The name field need not end with a zero, so its length is looked for within the field.
        fresh->record = MakeRecord(info.areaId, info.accountNumber, info.name, strnlen(info.name, sizeof info.name), '1',
                                   fresh->chair, fresh->onlooker, false);
        user = fresh.get();
        m_users.push_back(std::move(fresh));
        if (seat)
            m_table.SetSeated(user->chair, true);
    }
    // The two pointers are set together; Drop and the takeover above rely on them matching.
    user->link = &link;
    link.user = user;
    link.state = Link::kLoggedIn;
    Send(link, CMDT_RESP_PLAYERCONNECT, {0});
    // The newcomer is left out because Introduce tells him about himself. A returning user is
    // already known to the others.
    if (!returning)
        Announce(*user, &link);
    Introduce(link);
    if (m_table.InGame())
    {
        // The table stops playing for him before the snapshot is taken.
        if (!user->onlooker)
            m_table.SetOffline(user->chair, false);
        ShowTable(*user);
    }
    else if (!user->onlooker)
    {
        OfferStart(*user);
    }
    if (!user->onlooker && !user->greeted)
    {
        user->greeted = true;
        // The next chair greets him, with chair 3 wrapping round to 0. The phrase goes to
        // everybody in the room.
        if (User* next = SeatedAt((user->chair + 1) % 4); next && next->computer)
            SayPhrase(*next, kGreetingPhrase);
    }
    // Last of all, so an act at the login meets a client that has been sent the whole room.
    StepReached(link, HostileStep::Login);
}

// Tells the room about a new user. Clients must know the record before the state and the seat that
// refer to it; an onlooker has no seat, so his record is enough.
void GameServer::Announce(const User& user, const Link* except)
{
    ToEveryLink(fwmsg::kUser, fwmsg::Encode(user.record), except);
    if (user.onlooker)
        return;
    const fwmsg::StateRecord state{user.record.areaId, user.record.accountNumber, user.gameState};
    ToEveryLink(fwmsg::kState, fwmsg::Encode(state), except);
    ToEveryLink(fwmsg::kUserSit, fwmsg::Encode(fwmsg::UserValue{user.record.areaId, user.record.accountNumber, 0}),
                except);
}

void GameServer::Introduce(Link& link)
{
    User& self = *link.user;
    SendFramework(link, fwmsg::kRoomInfo, fwmsg::Encode(fwmsg::RoomInfo{}));
    // Nickname, sex, score, wins, losses, game state, robot.
    fwmsg::Columns columns{};
    const uint8_t ids[] = {2, 3, 15, 18, 19, 36, 30};
    const int32_t widths[] = {90, 40, 60, 40, 40, 50, 50};
    // Counts the entries because an id is one byte. ids and widths pair up by position and must
    // stay equally long.
    columns.count = sizeof ids;
    std::copy(std::begin(ids), std::end(ids), columns.ids);
    std::copy(std::begin(widths), std::end(widths), columns.widths);
    SendFramework(link, fwmsg::kColumns, fwmsg::Encode(columns));
    // The own record first: the others' chairs are shown from his.
    std::vector<const User*> order{&self};
    for (auto& u : m_users)
        if (u.get() != &self)
            order.push_back(u.get());
    for (const User* u : order)
    {
        SendFramework(link, fwmsg::kUser, fwmsg::Encode(u->record));
        if (u->onlooker)
            continue;
        SendFramework(link, fwmsg::kState,
                      fwmsg::Encode(fwmsg::StateRecord{u->record.areaId, u->record.accountNumber, u->gameState}));
        SendFramework(link, fwmsg::kUserSit,
                      fwmsg::Encode(fwmsg::UserValue{u->record.areaId, u->record.accountNumber, 0}));
    }
    // Sent after all the records, so the client already knows the users these ids belong to. 0
    // means none was told yet.
    for (const User* u : order)
        if (u->mediaId != 0 && u != &self)
            SendFramework(link, fwmsg::kMediaId,
                          fwmsg::Encode(fwmsg::UserValue{u->record.areaId, u->record.accountNumber, u->mediaId}));
    SendGame(link, m_table.Settings());
    NoticeTextMsg notice{};
    const char text[] = "本地牌桌：与电脑玩家对局";
    // The size includes the closing zero.
    std::memcpy(notice.text, text, sizeof text);
    SendGame(link, notice);
    SendFramework(link, fwmsg::kSystemNotice,
                  fwmsg::SystemNotice(kNoticeColour, "【系统消息】",
                                      self.onlooker ? "您正在旁观本桌的对局。" : "欢迎来到本地牌桌！点击开始按钮开始游戏。"));
    // Without a media host the client is not told of any media server.
    if (!m_settings.mediaHost.empty())
        SendFramework(link, fwmsg::kMediaServer, fwmsg::Encode(MediaServerFor(m_settings, self.record)));
}

// Brings one client into a game already running: settings, table, card counts, hand, points and
// places, then the turn if it is his. The user must have a link.
void GameServer::ShowTable(User& user)
{
    Link& link = *user.link;
    const int chair = user.chair;
    SendGame(link, m_table.Settings());
    SendGame(link, m_table.Snapshot(user.onlooker ? -1 : chair));
    SendGame(link, m_table.CardsLeft());
    HandCardsMsg hand{};
    hand.kind = 3;
    hand.chair = static_cast<uint8_t>(chair);
    const tablerules::Hand& cards = m_table.ChairAt(chair).hand;
    hand.count = static_cast<uint8_t>(cards.size());
    std::copy(cards.begin(), cards.end(), hand.cards);
    // The hand is that of the chair he sits at or watches; an onlooker without permission gets it
    // face down.
    SendGame(link, user.onlooker && !user.mayWatch ? Hidden(hand) : hand);
    SendGame(link, m_table.Points());
    SendGame(link, m_table.Places());
    // The message counts chairs from 1, so chair 0 is sent as 1. At least one second is given, and
    // the last field is 1 while roaring and 2 while playing.
    if (!user.onlooker && m_table.Turn() == chair)
        SendGame(link, TurnMsg{static_cast<uint8_t>(chair + 1), std::max(1, m_table.SecondsLeft()),
                               m_table.Phase() == TablePhase::Roar ? 1 : 2});
}

void GameServer::OfferStart(User& user)
{
    // Nothing is offered to a person who is offline or has already pressed start.
    if (user.link == nullptr || user.gameState == fwmsg::kReady)
        return;
    // The permission goes first; a countdown of 0 in the settings sends no countdown at all.
    SendGame(*user.link, StartPermissionMsg{{0, 0}, 1, 1});
    if (m_settings.startCountdown > 0)
        SendGame(*user.link, StartCountdownMsg{1, m_settings.startCountdown});
}

// Deletes the user, so the caller's pointer is dead afterwards. He must have no link left, or that
// link would keep pointing at him.
void GameServer::RemoveUser(User* user)
{
    if (!user->onlooker && !user->computer)
        m_table.SetSeated(user->chair, false);
    // Copied now, because the record is gone by the time the message is sent.
    const fwmsg::UserValue leave{user->record.areaId, user->record.accountNumber, 0};
    // Pending requests point at the onlooker; they must go before he does, or a later answer would
    // reach a deleted user.
    m_seeRequests.erase(std::remove_if(m_seeRequests.begin(), m_seeRequests.end(),
                                       [&](const SeeRequest& r) { return r.onlooker == user; }),
                        m_seeRequests.end());
    m_users.erase(std::remove_if(m_users.begin(), m_users.end(), [&](const auto& u) { return u.get() == user; }),
                  m_users.end());
    ToEveryLink(fwmsg::kUserLeave, fwmsg::Encode(leave));
}

void GameServer::SayPhrase(const User& computer, int index)
{
    // Tables 2 and 3: Mandarin, spoken by a man or by a woman.
    QuickPhraseMsg phrase{computer.record.sexCode == '0' ? 3 : 2, index, static_cast<uint8_t>(computer.chair),
                          static_cast<uint32_t>(computer.record.accountNumber),
                          static_cast<uint32_t>(computer.record.areaId)};
    // Sent as if the computer had chosen the phrase itself, in the same message a person's client
    // sends.
    const std::vector<uint8_t> data = EncodeMsg(phrase);
    Broadcast(QuickPhraseMsg::kId, data.data(), QuickPhraseMsg::kLength);
}

// [SECTION] What clients send

void GameServer::HandleChat(User& user, const std::vector<uint8_t>& payload)
{
    PacketStream ps;
    ps.InitRead(payload.data(), payload.size());
    uint8_t isPublic = 0;
    uint32_t colour = 0, targetArea = 0, targetAccount = 0;
    ps.ReadU8(isPublic);
    ps.ReadU32(colour);
    ps.ReadU32(targetArea);
    ps.ReadU32(targetAccount);
    // The length is looked at before the text is read; one over the limit drops the whole message
    // instead of shortening it.
    if (ps.PeekStringPrefix().length > kChatTextLimit)
        return;
    char text[kChatTextLimit + 1] = {};
    ps.ReadString(text, sizeof text);
    const uint32_t area = static_cast<uint32_t>(user.record.areaId);
    const uint32_t account = static_cast<uint32_t>(user.record.accountNumber);
    // The sender's ids come from his login and not from the message. Public text also returns to
    // the sender.
    if (isPublic)
    {
        const std::vector<uint8_t> record = serverrec::ChatRecord(1, colour, area, account, text);
        for (auto& link : m_links)
            if (link->state == Link::kLoggedIn)
                Send(*link, CMDT_CHATMSG, record);
        return;
    }
    // A private text goes to the named user alone and the sender gets no copy; a target without a
    // link gets nothing.
    for (auto& u : m_users)
        if (u->link && static_cast<uint32_t>(u->record.areaId) == targetArea &&
            static_cast<uint32_t>(u->record.accountNumber) == targetAccount)
            Send(*u->link, CMDT_CHATMSG, serverrec::ChatRecord(0, colour, area, account, text));
}

void GameServer::HandleToServer(User& user, const std::vector<uint8_t>& payload)
{
    PacketStream ps;
    ps.InitRead(payload.data(), payload.size());
    GameMessageRecord record;
    ReadGameMessage(ps, record);
    // Ids 1 to 1023 belong to the framework; 0 and those from 1024 up go to the game.
    if (record.subId >= 1 && record.subId < 1024)
        HandleFrameworkMessage(user, record.subId, record.data, record.length);
    else
        HandleGameMessage(user, record.subId, record.data, record.length);
}

void GameServer::HandleFrameworkMessage(User& user, uint16_t id, const uint8_t* data, int length)
{
    const uint32_t area = static_cast<uint32_t>(user.record.areaId);
    const uint32_t account = static_cast<uint32_t>(user.record.accountNumber);
    switch (id)
    {
    case fwmsg::kSystemNotice:
    {
        // A chat line through the word filter: shown to everybody as the
        // header ("%s说") followed by the text.
        fwmsg::ChatLine line;
        if (fwmsg::Decode(data, static_cast<size_t>(length), line))
            ToEveryLink(fwmsg::kSystemNotice, fwmsg::SystemNotice(static_cast<uint32_t>(line.colour), line.header,
                                                                  line.text, line.flags));
        break;
    }
    case fwmsg::kUserReady:
    {
        fwmsg::UserValue ready;
        // The ids in the message must be the sender's own, so nobody can declare another ready.
        if (!user.onlooker && fwmsg::Decode(data, static_cast<size_t>(length), ready) &&
            static_cast<uint32_t>(ready.areaId) == area && static_cast<uint32_t>(ready.accountNumber) == account)
            (void)m_table.Ready(user.chair); // a second press changes nothing
        break;
    }
    case fwmsg::kMediaId:
    {
        // The client's 13 bytes: its ids, its media id and a zero byte.
        // A seated person's id goes to everybody, himself too: the video
        // panels find their users by it. An onlooker has no panel.
        fwmsg::UserValue media;
        // Twelve bytes hold the three numbers, and a thirteenth is ignored. The id must be
        // positive because 0 stands for not told.
        if (!user.onlooker && (length == 12 || length == 13) && fwmsg::Decode(data, 12, media) &&
            static_cast<uint32_t>(media.areaId) == area && static_cast<uint32_t>(media.accountNumber) == account &&
            media.value > 0)
        {
            user.mediaId = media.value;
            ToEveryLink(fwmsg::kMediaId, fwmsg::Encode(media));
        }
        break;
    }
    default:
        break; // the notices 12 to 14: nothing at this table
    }
}

void GameServer::HandleGameMessage(User& user, uint16_t id, const uint8_t* data, int length)
{
    const uint32_t area = static_cast<uint32_t>(user.record.areaId);
    const uint32_t account = static_cast<uint32_t>(user.record.accountNumber);
    // An onlooker can do one thing here: ask to see the hand of the chair he watches, and only
    // during a game.
    if (user.onlooker)
    {
        SeeCardsRequestMsg request;
        if (id != GM_SEE_CARDS_REQUEST || !DecodeGameMessage(data, length, request) || request.chair != user.chair ||
            !m_table.InGame())
            return;
        User* player = SeatedAt(user.chair);
        if (player == nullptr || player->computer || player->link == nullptr)
        {
            // A computer lets him look; a person who is away cannot say yes.
            AnswerSeeCards(user, player != nullptr && player->computer);
            return;
        }
        SeeCardsRequestMsg ask{};
        ask.chair = user.chair;
        CopyText(ask.nickname, sizeof ask.nickname, user.record.nickname, 32);
        // The number ties the player's later answer to this onlooker, as several requests may be
        // open.
        ask.requestValue = m_nextRequest++;
        m_seeRequests.push_back({ask.requestValue, &user, user.chair});
        // The player gets the onlooker's name and the number; the onlooker hears nothing until
        // GM_SEE_CARDS_ANSWER arrives.
        SendGame(*player->link, ask);
        return;
    }
    switch (id)
    {
    case GM_PLAY:
    {
        PlayMsg play;
        // The chair in the message must be the sender's own; the same test guards roar, trust and
        // phrases. Whether the cards may be played is for the table to decide.
        if (DecodeGameMessage(data, length, play) && play.chair == user.chair)
            (void)m_table.Play(user.chair, play.cards, play.count);
        break;
    }
    case GM_ROAR:
    {
        RoarMsg roar;
        if (DecodeGameMessage(data, length, roar) && roar.chair == user.chair)
            (void)m_table.Roar(user.chair, roar.roared != 0);
        break;
    }
    case GM_TRUST:
    {
        TrustMsg trust;
        // State 1 hands the seat over and 2 takes it back; other values are ignored.
        if (DecodeGameMessage(data, length, trust) && trust.chair == user.chair && (trust.state == 1 || trust.state == 2))
            (void)m_table.Trust(user.chair, trust.state == 1);
        break;
    }
    case GM_QUICK_PHRASE:
    {
        QuickPhraseMsg phrase;
        // Passed on as received, so the ids in it must be those of the sender.
        if (DecodeGameMessage(data, length, phrase) && phrase.chair == user.chair && phrase.areaId == area &&
            phrase.accountNumber == account)
            Broadcast(id, data, length);
        break;
    }
    case GM_SEE_CARDS_ANSWER:
    {
        SeeCardsAnswerMsg answer;
        if (!DecodeGameMessage(data, length, answer))
            break;
        // Number and chair must both match, so only the player who was asked can answer.
        const auto it = std::find_if(m_seeRequests.begin(), m_seeRequests.end(), [&](const SeeRequest& r) {
            return r.value == answer.requestValue && r.chair == user.chair;
        });
        if (it == m_seeRequests.end())
            break;
        // Taken out before the erase, which ends the request; a second answer to it finds nothing.
        User* onlooker = it->onlooker;
        m_seeRequests.erase(it);
        AnswerSeeCards(*onlooker, answer.answer == 1);
        break;
    }
    default:
        break;
    }
}

// Sends the verdict and, after a yes, the hand as it is now. The permission is kept in mayWatch
// for later hands and reconnects until the next game starts or a new request is refused.
void GameServer::AnswerSeeCards(User& onlooker, bool allowed)
{
    if (onlooker.link == nullptr)
        return;
    SeeCardsAnswerMsg answer{};
    answer.answer = allowed ? 1 : 0;
    SendGame(*onlooker.link, answer);
    onlooker.mayWatch = allowed;
    if (!allowed)
        return;
    WatchedHandMsg hand{};
    const tablerules::Hand& cards = m_table.ChairAt(onlooker.chair).hand;
    hand.count = static_cast<uint8_t>(cards.size());
    std::copy(cards.begin(), cards.end(), hand.cards);
    SendGame(*onlooker.link, hand);
}

void GameServer::HandleUseProps(User& user, const std::vector<uint8_t>& payload)
{
    PacketStream ps;
    ps.InitRead(payload.data(), payload.size());
    int32_t propId = 0, value = 0;
    ps.ReadI32(propId);
    ps.ReadI32(value);
    // As with chat, an overlong text drops the request.
    if (ps.PeekStringPrefix().length > kPropsTextLimit)
        return;
    char text[kPropsTextLimit + 1] = {};
    ps.ReadString(text, sizeof text);
    // The target travels in the text: "areaid=%d;numid=%d;".
    unsigned targetArea = 0, targetAccount = 0;
    // Both numbers must be found: "areaid=1;numid=900002;" names the computer at chair 1. Anything
    // else is ignored without an answer.
    if (std::sscanf(text, "areaid=%u;numid=%u;", &targetArea, &targetAccount) != 2)
        return;
    const auto target = std::find_if(m_users.begin(), m_users.end(), [&](const auto& u) {
        return static_cast<uint32_t>(u->record.areaId) == targetArea &&
               static_cast<uint32_t>(u->record.accountNumber) == targetAccount;
    });
    // An unknown target is answered with result 1 and a count of 0, and the room hears nothing.
    if (target == m_users.end() || user.link == nullptr)
    {
        if (user.link)
            Send(*user.link, CMDT_RESPUSEPROPS, serverrec::UsePropsReply(1, propId, 0, 0));
        return;
    }
    // The user's own answer goes out before the notice to the room, which reaches him as well.
    Send(*user.link, CMDT_RESPUSEPROPS, serverrec::UsePropsReply(0, propId, 1, 0));
    const std::vector<uint8_t> notice = serverrec::PropUseNotice(
        static_cast<uint32_t>(user.record.areaId), static_cast<uint32_t>(user.record.accountNumber), targetArea,
        targetAccount, propId, value, text);
    for (auto& link : m_links)
        if (link->state == Link::kLoggedIn)
            Send(*link, CMDT_HINTUSEPROPS, notice);
}

// [SECTION] The table's messages

void GameServer::Broadcast(uint16_t id, const uint8_t* data, int length)
{
    // Onlookers are included, so nothing private to a chair may be sent this way.
    for (auto& link : m_links)
        if (link->state == Link::kLoggedIn)
            SendGame(*link, id, data, length);
}

// For messages meant for one player. A computer or a person who is offline gets nothing, but a
// hand still goes to the chair's onlookers.
void GameServer::ToChair(int chair, uint16_t id, const uint8_t* data, int length)
{
    if (User* person = PersonAt(chair); person && person->link)
        SendGame(*person->link, id, data, length);
    // Other private messages end here; onlookers get hands alone.
    if (id != GM_HAND_CARDS)
        return;
    // Onlookers of the chair see its hand, face down unless allowed.
    HandCardsMsg hand;
    if (!DecodeGameMessage(data, length, hand))
        return;
    for (auto& u : m_users)
        if (u->onlooker && u->chair == chair && u->link)
            SendGame(*u->link, u->mayWatch ? hand : Hidden(hand));
}

void GameServer::OnReady(int chair)
{
    User* user = SeatedAt(chair);
    if (user == nullptr)
        return;
    // Stored as well as sent, so later logins see it and OfferStart does not offer again.
    user->gameState = fwmsg::kReady;
    const int32_t area = user->record.areaId, account = user->record.accountNumber;
    ToEveryLink(fwmsg::kState, fwmsg::Encode(fwmsg::StateRecord{area, account, fwmsg::kReady}));
    ToEveryLink(fwmsg::kUserReady, fwmsg::Encode(fwmsg::UserValue{area, account, 0}));
}

void GameServer::OnGameStarted()
{
    // Permissions and open requests hold for one game; the new hands are face down again for all
    // onlookers.
    m_seeRequests.clear();
    for (auto& u : m_users)
    {
        u->mayWatch = false;
        if (u->onlooker)
            continue;
        u->gameState = fwmsg::kPlaying;
        ToEveryLink(fwmsg::kState,
                    fwmsg::Encode(fwmsg::StateRecord{u->record.areaId, u->record.accountNumber, fwmsg::kPlaying}));
    }
}

void GameServer::OnGameOver(const GameResultMsg& result)
{
    // Collected first because RemoveUser below erases from m_users, which must not happen while
    // that list is being walked.
    std::vector<User*> seated;
    for (auto& u : m_users)
        if (!u->onlooker)
            seated.push_back(u.get());
    for (User* u : seated)
    {
        const int chair = u->chair;
        // Scores and wins are indexed by chair. The record is sent again after the change so the
        // clients show the new totals.
        u->record.score += result.scores[chair];
        (result.won[chair] ? u->record.wins : u->record.losses) += 1;
        u->gameState = fwmsg::kWaiting;
        ToEveryLink(fwmsg::kUser, fwmsg::Encode(u->record));
        ToEveryLink(fwmsg::kState,
                    fwmsg::Encode(fwmsg::StateRecord{u->record.areaId, u->record.accountNumber, fwmsg::kWaiting}));
    }
    // Runs when all the records are out, so the winner's phrase follows the results.
    for (User* u : seated)
        if (u->computer && m_table.ChairAt(u->chair).place == 1)
            SayPhrase(*u, kWinPhrase);
    // Comes last, since it may delete users. One deletion leaves the other pointers in seated
    // valid.
    for (User* u : seated)
    {
        if (u->computer)
            continue;
        if (u->link == nullptr)
            RemoveUser(u); // he left during the game: the chair is free again
        else
            OfferStart(*u);
    }
}

// [SECTION] The hostile mode

void GameServer::Note(const std::string& line)
{
    // Without a log nothing is written; std::endl flushes, so a reader of the log gets each line
    // at once.
    if (m_log)
        *m_log << line << std::endl;
}

void GameServer::Write(Link& link, const std::vector<uint8_t>& bytes)
{
    // While trickling or stalling, the bytes are queued in their order. They are already
    // enciphered, so holding them back changes only when they arrive.
    if (&link == m_hostileLink && (m_trickling || m_stalling))
    {
        m_held.insert(m_held.end(), bytes.begin(), bytes.end());
        return;
    }
    // A failed send only marks the link; RemoveClosed does the rest.
    if (!plat::TcpSendAll(link.socket, bytes.data(), bytes.size()))
        link.closing = true;
}

// Called wherever a link reaches a step; the first link to reach the configured step gets the act,
// once in the server's life.
void GameServer::StepReached(Link& link, HostileStep step)
{
    const HostileSettings& hostile = m_settings.hostile;
    // Stands before the return below, because by now m_hostileDone is set and the pending probe
    // would not be reached.
    if (m_probePending && &link == m_hostileLink && step == HostileStep::Login)
        Probe(link); // after an act before the login: the client is in the room now
    if (hostile.act == HostileAct::None || m_hostileDone || step != hostile.step || link.closing)
        return;
    // Set before any writing, as Write holds bytes back only for m_hostileLink.
    m_hostileDone = true;
    m_hostileLink = &link;
    m_hostileReport.acted = true;
    Note(std::string("hostile ") + HostileActName(hostile.act) + " at " + HostileStepName(step));
    const bool loggedIn = link.state == Link::kLoggedIn;
    switch (hostile.act)
    {
    case HostileAct::Trickle:
        m_trickling = true;
        // The probe joins the queue and trickles out like the rest. Before the login it waits
        // until the client is in the room.
        if (loggedIn)
            Probe(link);
        else
            m_probePending = true;
        return;
    case HostileAct::Stall:
        m_stalling = true;
        // A negative time counts as 0, so the stall ends at the next chance.
        m_stallUntil = Now() + static_cast<uint64_t>(std::max(hostile.stallMs, 0));
        return;
    case HostileAct::RefuseReconnect:
        // From here Accept turns away every new connection, and this one is ended so that the
        // client has to try.
        m_refusing = true;
        EndHostileLink(link, "refusing from now on");
        return;
    default:
        break;
    }
    // Before the login there is no user, and the ids are 0.
    const uint32_t area = link.user ? static_cast<uint32_t>(link.user->record.areaId) : 0;
    const uint32_t account = link.user ? static_cast<uint32_t>(link.user->record.accountNumber) : 0;
    const HostileWrites writes = MakeHostileWrites(hostile, link.codec, area, account);
    // The chunks are finished bytes, so they go to Write and not through Send, which would frame
    // them again.
    for (const WireBytes& chunk : writes.chunks)
        Write(link, chunk);
    // Closing takes precedence over the probe, as no answer could arrive any more.
    if (writes.closeAfter)
        EndHostileLink(link, "closed after the act");
    else if (writes.probe && loggedIn)
        Probe(link);
    else if (writes.probe)
        m_probePending = true;
}

void GameServer::Probe(Link& link)
{
    m_probePending = false;
    // HostileFrame takes a key request for an answer only once this is set, so it is set before
    // the bytes leave.
    m_hostileReport.probed = true;
    Write(link, HostileProbe(link.codec));
    Note("probe sent");
}

bool GameServer::HostileFrame(Link& link, const WireFrame& frame)
{
    // Other links are not recorded and are handled as usual.
    if (&link != m_hostileLink)
        return false;
    m_hostileReport.commands.push_back(frame.command);
    // Two bytes, low byte first: 05 00 is recorded as 5.
    if (frame.command == CMDT_CHECKACT && frame.payload.size() == 2)
        m_hostileReport.keepAliveMinutes.push_back(frame.payload[0] | (frame.payload[1] << 8));
    // A key request after the probe shows that the client still answers. It is used up here, so no
    // new key is made; before the probe it is part of the handshake.
    if (frame.command == CMDT_REQKEY && m_hostileReport.probed && !m_hostileReport.probeAnswered)
    {
        m_hostileReport.probeAnswered = true;
        Note("probe answered");
        EndHostileLink(link, "the client is still there");
        return true;
    }
    return false;
}

void GameServer::EndHostileLink(Link& link, const char* why)
{
    // Tells Drop that the server ended the link, so the end is not logged as the client's doing.
    m_hostileReport.endedByServer = true;
    Note(std::string("link ended: ") + why);
    // What is held goes out first: the act is whole before the end.
    m_trickling = m_stalling = false;
    // Sent directly, starting at m_heldSent because the bytes before it have already trickled out.
    if (m_heldSent < m_held.size())
        (void)plat::TcpSendAll(link.socket, m_held.data() + m_heldSent, m_held.size() - m_heldSent);
    m_held.clear();
    m_heldSent = 0;
    link.closing = true;
}

void GameServer::ServeHostile()
{
    Link* link = m_hostileLink;
    // A closing link is left for RemoveClosed.
    if (link == nullptr || link->closing)
        return;
    if (m_stalling && Now() >= m_stallUntil)
    {
        // Cleared before Write is called, which would otherwise put the bytes back into the queue.
        m_stalling = false;
        m_hostileReport.stallEnded = true;
        Note("stall ended");
        Write(*link, std::vector<uint8_t>(m_held.begin() + static_cast<long>(m_heldSent), m_held.end()));
        m_held.clear();
        m_heldSent = 0;
        // The probe follows the held bytes, so an answer shows that the client got through the
        // stall.
        Probe(*link);
    }
    if (m_trickling && m_heldSent < m_held.size())
    {
        if (!plat::TcpSendAll(link->socket, &m_held[m_heldSent], 1))
            link->closing = true;
        // Three held bytes take three passes. Once the last is out, queue and position start again
        // together, so the index never points past the end.
        if (++m_heldSent == m_held.size())
            m_held.clear(), m_heldSent = 0;
    }
}
