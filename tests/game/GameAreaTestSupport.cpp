/*
 * Builds the window tree that tests of the game area run in, and turns what the area did into
 * strings and numbers that a test can compare. The bench's constructor loads the packs and hangs
 * the framework double and the root panel in the kernel's tree; Attach then puts the area into
 * that panel. Seat makes a player record and reports it to the double. The reading functions look
 * at the double's records or at a control's geometry, and the two Take functions also empty the
 * records they read.
 */
#include "game/GameAreaTestSupport.h"

#include <cstring>

#include "engine/gui/ControlKit.h"
#include "platform/System.h"

namespace areatest {

const gametest::GameResourceKit& GameAreaKit()
{
    // Built on the first call and then shared. It lives until the program ends, so a harness may
    // keep a pointer to it.
    static const gametest::GameResourceKit kit = [] {
        gametest::GameResourceKit k;
        k.AddCards().AddClock().AddPanels().AddTable();
        return k;
    }();
    return kit;
}

std::unique_ptr<Player> MakePlayer(std::uint32_t account, std::uint32_t areaId, int chair, int status,
                                   const char* nickname, char sex)
{
    // Starts from zeros, so fields not written below are 0 and the nickname, copied up to one byte
    // short of its field, stays terminated.
    std::uint8_t record[Player::kUserRecordSize] = {};
    std::memcpy(record + Player::kAreaId, &areaId, 4);
    std::memcpy(record + Player::kAccountId, &account, 4);
    std::strncpy(reinterpret_cast<char*>(record + Player::kNickname), nickname, Player::kNicknameSize - 1);
    record[Player::kSexCode] = static_cast<std::uint8_t>(sex);
    // The record holds both as 16-bit values, so they are narrowed before their two bytes are
    // copied.
    const std::int16_t s = static_cast<std::int16_t>(status), c = static_cast<std::int16_t>(chair);
    std::memcpy(record + Player::kStatus, &s, 2);
    std::memcpy(record + Player::kChair, &c, 2);
    auto player = std::make_unique<Player>();
    player->SetUserRecord(record);
    return player;
}

EnvScope::EnvScope(const char* name, const char* value) : m_name(name)
{
    char old[1024] = {};
    const plat::DWORD n = plat::GetEnvironmentVariableA(name, old, sizeof old);
    // The call returns 0 for a variable that is not set, and the needed size when the buffer is
    // too small; in both cases old holds no value to keep.
    m_had = n > 0 && n < sizeof old;
    if (m_had) m_old = old;
    plat::SetEnvironmentVariableA(name, value);
}

// A null value removes the variable, which restores the state of one that was not set before.
EnvScope::~EnvScope() { plat::SetEnvironmentVariableA(m_name.c_str(), m_had ? m_old.c_str() : nullptr); }

GameAreaBench::GameAreaBench(int windowW, int windowH, const gametest::GameResourceKit* kit)
    : harness(windowW, windowH, kit ? kit : &GameAreaKit())
{
    EXPECT_TRUE(harness.PackLoaded());
    // The seat panels' name plate comes from the framework's "Video" namespace.
    gametest::GameResourceKit video("Video");
    video.AddNamePlate();
    EXPECT_TRUE(video.WritePack((harness.Directory().Native() / "Video.Dat").string(), "Video.xml"));
    EXPECT_EQ(gametest::LoadGamePack(harness.Directory().SystemPath("Video.Dat"), "Video.xml", nullptr), 1);

    fw = new seamtest::RecordingFrameworkServices;
    EXPECT_EQ(fw->Create("Framework", windowW, windowH, nullptr, 0), 1);
    EXPECT_EQ(harness.Kernel()->AppendChild(fw, 0, 0), 1);
    auto root = std::make_unique<GUI>();
    // The margin is taken off on both sides: a window of 1024 x 768 gives a panel of 1016 x 756.
    EXPECT_EQ(root->Create("root panel", windowW - 2 * kPanelX, windowH - 2 * kPanelY, nullptr, 0), 1);
    panel = AdoptChild(fw, std::move(root), kPanelX, kPanelY);
    EXPECT_NE(panel, nullptr);
}

// The tree, with the framework and the game area in it, goes with the
// harness's window.
GameAreaBench::~GameAreaBench() = default;

GameUI* GameAreaBench::Attach(int w, int h, ShellExtension shellExtension)
{
    auto made = std::make_unique<GameUI>(shellExtension);
    EXPECT_EQ(made->Create("GameUI", w, h, nullptr, 0), 1);
    area = AdoptChild(panel, std::move(made), kAreaX, kAreaY);
    // A refused attachment leaves area null, and the framework is then not told of a game.
    if (area) fw->AttachGame(area);
    return area;
}

Player* GameAreaBench::Seat(std::uint32_t account, int chair, int status, const char* nickname, bool own)
{
    players.push_back(MakePlayer(account, 7, chair, status, nickname));
    // The pointer stays valid when the vector grows, since only the owning pointers move and not
    // the players.
    Player* player = players.back().get();
    fw->AddPlayer({account, 7, chair, status == 5, player});
    if (own) fw->SetOwnUser(account, 7);
    return player;
}

int Countdown(const seamtest::RecordingFrameworkServices& fw, int id)
{
    const auto it = fw.countdowns.find(id);
    return it == fw.countdowns.end() ? -1 : it->second;
}

std::vector<std::string> TakeLines(seamtest::RecordingFrameworkServices& fw, int colour)
{
    std::vector<std::string> out;
    // Lines of other colours are dropped too when the record is cleared, so a second call for
    // another colour finds nothing of them.
    for (const auto& line : fw.shown)
        if (line.colour == colour) out.push_back(line.text);
    fw.shown.clear();
    return out;
}

std::vector<std::string> TakeSent(seamtest::RecordingFrameworkServices& fw)
{
    std::vector<std::string> out;
    for (const auto& m : fw.sent) out.push_back(std::to_string(m.id) + ": " + Bytes(m.data));
    fw.sent.clear();
    return out;
}

std::string At(const GUI* control) { return std::to_string(control->GetX()) + "," + std::to_string(control->GetY()); }

std::string BottomLeft(const GUI* control)
{
    return std::to_string(control->GetAbsX()) + "," + std::to_string(control->GetAbsY() + control->GetHeight());
}

std::string BottomLeft(const GUI* control, plat::POINT inParent)
{
    const GUI* parent = control->GetParent();
    // With the parent at (14, 30), a target of (100, 200) and a height of 20, the result is
    // "114,250". Without a parent the point counts from (0, 0).
    const int x = (parent ? parent->GetAbsX() : 0) + inParent.x;
    const int y = (parent ? parent->GetAbsY() : 0) + inParent.y + control->GetHeight();
    return std::to_string(x) + "," + std::to_string(y);
}

std::string SizeOf(const GUI* control)
{
    return std::to_string(control->GetWidth()) + "x" + std::to_string(control->GetHeight());
}

std::string Bytes(const std::vector<std::uint8_t>& data)
{
    std::string out;
    for (std::uint8_t b : data) {
        if (!out.empty()) out += ' ';
        out += std::to_string(b);
    }
    return out;
}

} // namespace areatest
