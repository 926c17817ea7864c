// The player record's accessors: fields read at their packed offsets in the
// platform's byte order (little-endian, as the server wrote them).
#include "framework/shell/Player.h"

#include <cstring>

#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/LevelTitles.h"

// Keeps a user's two server records as raw bytes and decodes a field each time an accessor asks
// for it. SetUserRecord and SetStateRecord overwrite their record whole, so later reads see the
// new data; before the first call the fields read as zero. The titles, the game total and the sex
// tests are worked out on each call from those fields, with the help of the title tables or the
// current game area. Releasable lets a holder delete a player through its base.
Releasable::~Releasable() = default;

// The virtual destructor makes this destroy the whole derived object. It must have been created
// with new, and nothing may touch it after the call.
void Releasable::Release() { delete this; }

void ReleaseObject(Releasable* object)
{
    if (object)
        object->Release();
}

Player::Player() = default;
Player::~Player() = default;

void Player::SetUserRecord(const void* record)
{
    // No length is passed in, so the caller must make sure that record is not null and has 322
    // readable bytes.
    std::memcpy(m_user, record, kUserRecordSize);
    // Byte 135 is the nickname's last, right before the sex code at 136; without this zero a full
    // field would read on into the fields behind it. A nickname that fills all 128 bytes loses its
    // last one. Byte 302 does the same for the address text.
    m_user[kNickname + kNicknameSize - 1] = 0;
    m_user[kIpText + kIpTextSize - 1] = 0;
}

// Needs 10 readable bytes at record. The ids at its start are not compared with those of the user
// record, so the caller must have picked the right player.
void Player::SetStateRecord(const void* record) { std::memcpy(m_state, record, kStateRecordSize); }

// Copies the bytes out because fields sit at odd offsets such as 137, where a direct typed read
// would be undefined. T must have the field's exact width: the 8 bytes of kBank at 141 end where
// kRights begins at 149.
template <typename T> T Player::Field(std::size_t offset) const
{
    T v;
    std::memcpy(&v, m_user + offset, sizeof v);
    return v;
}

std::uint32_t Player::GetAreaId() const { return Field<std::uint32_t>(kAreaId); }
std::uint32_t Player::GetAccountId() const { return Field<std::uint32_t>(kAccountId); }
int Player::Reserved1() const { return 0; }
// Points into the record itself, so the next SetUserRecord changes the text under a pointer kept
// from here.
const char* Player::GetNickname() const { return reinterpret_cast<const char*>(m_user + kNickname); }
char Player::GetSexCode() const { return static_cast<char>(m_user[kSexCode]); }
std::int32_t Player::GetMember() const { return Field<std::int32_t>(kMember); }
std::int64_t Player::GetBank() const { return Field<std::int64_t>(kBank); }
std::int32_t Player::GetRights() const { return Field<std::int32_t>(kRights); }
std::int32_t Player::GetCharm() const { return Field<std::int32_t>(kCharm); }
std::int32_t Player::GetValue157() const { return Field<std::int32_t>(kValue157); }
int Player::Reserved2(int) const { return 0; }
std::int32_t Player::GetValue161() const { return Field<std::int32_t>(kValue161); }
std::int32_t Player::GetFamily() const { return Field<std::int32_t>(kFamily); }
std::int16_t Player::GetPost() const { return Field<std::int16_t>(kPost); }
std::int32_t Player::GetAvatar() const { return Field<std::int32_t>(kAvatar); }
// Hands out the member itself, not a copy: what a caller changes through the pointer stays changed
// in the player.
std::vector<std::int32_t>* Player::GetVectorA() { return &m_vectorA; }
std::vector<std::int32_t>* Player::GetVectorB() { return &m_vectorB; }
std::int64_t Player::GetValue175() const { return Field<std::int64_t>(kValue175); }
std::int64_t Player::GetWealth() const { return Field<std::int64_t>(kWealth); }
std::int64_t Player::GetScore() const { return Field<std::int64_t>(kScore); }
std::int64_t Player::GetValue199() const { return Field<std::int64_t>(kValue199); }
std::int32_t Player::GetExperience() const { return Field<std::int32_t>(kExperience); }
std::int32_t Player::GetWins() const { return Field<std::int32_t>(kWins); }
std::int32_t Player::GetLosses() const { return Field<std::int32_t>(kLosses); }
std::int32_t Player::GetDraws() const { return Field<std::int32_t>(kDraws); }
std::int32_t Player::GetEscapes() const { return Field<std::int32_t>(kEscapes); }
int Player::Reserved3(int) const { return 0; }
int Player::Reserved4(int) const { return 0; }
int Player::Reserved5(int) const { return 0; }
std::int16_t Player::GetStatus() const { return Field<std::int16_t>(kStatus); }
std::int16_t Player::GetChair() const { return Field<std::int16_t>(kChair); }
std::int32_t Player::GetClient() const { return Field<std::int32_t>(kClient); }
std::uint32_t Player::GetIp() const { return Field<std::uint32_t>(kIp); }
const char* Player::GetIpText() const { return reinterpret_cast<const char*>(m_user + kIpText); }
std::int16_t Player::GetNetSpeed() const { return Field<std::int16_t>(kNetSpeed); }
std::int32_t Player::GetValue305() const { return Field<std::int32_t>(kValue305); }
std::int32_t Player::GetValue309() const { return Field<std::int32_t>(kValue309); }
std::int32_t Player::GetValue313() const { return Field<std::int32_t>(kValue313); }
std::int32_t Player::IsRobot() const { return Field<std::int32_t>(kRobot); }
std::uint8_t Player::IsAnonymous() const { return m_user[kAnonymous]; }
const char* Player::GetEmptyText() const { return ""; }

const char* Player::GetWealthTitle() const { return FindLevelTitle(LevelTitleTable::kWealth, GetWealth()); }
const char* Player::GetScoreTitle() const { return FindLevelTitle(LevelTitleTable::kScore, GetScore()); }
const char* Player::GetExperienceTitle() const
{
    // The 32-bit experience widens to the table's 64-bit value with its sign kept.
    return FindLevelTitle(LevelTitleTable::kExperience, GetExperience());
}

std::int32_t Player::GetGames() const
{
    // Added as unsigned because signed overflow would be undefined: 2147483647 wins and 1 loss
    // come out as -2147483648. Escapes are not part of the sum.
    const std::uint32_t sum = static_cast<std::uint32_t>(GetWins()) + static_cast<std::uint32_t>(GetLosses()) +
                              static_cast<std::uint32_t>(GetDraws());
    return static_cast<std::int32_t>(sum);
}

int Player::IsMale() const
{
    // Fetched anew on each call and not kept, since there may be no game area at the moment.
    GameViewBase* game = GetGameArea();
    return game && game->IsMaleSexCode(GetSexCode()) ? 1 : 0;
}

int Player::IsFemale() const
{
    // Asked separately, not derived as the opposite of IsMale: without a game area both answer 0.
    GameViewBase* game = GetGameArea();
    return game && game->IsFemaleSexCode(GetSexCode()) ? 1 : 0;
}

std::int16_t Player::GetGameState() const
{
    // Field reads the user record only, so the state record needs its own copy. The two bytes at
    // offset 8 are the last of its 10.
    std::int16_t v;
    std::memcpy(&v, m_state + kGameState, sizeof v);
    return v;
}
