// Player: the framework's record of one user in the room. It holds the
// 322-byte user record of framework message 4 and the 10-byte state record
// of framework message 5 as they came from the server (little-endian,
// packed, so every field is read at its unaligned offset), with one
// accessor per field. The framework's players map owns the players; the
// game and the user list read them through FrameworkServices.
//
// The server writes both records, so their texts cannot be trusted to end
// inside their fields: storing a user record puts a zero in the last byte
// of the nickname and of the address text, and GetNickname and GetIpText
// never run past their fields.
//
// Everything runs on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A two-operation base: the destructor and Release, which deletes the
// object through it.
class Releasable {
public:
    virtual ~Releasable();
    // Deletes this object; the caller's pointer is dangling afterwards.
    virtual void Release();
};

// Releases object unless it is null.
void ReleaseObject(Releasable* object);

class Player : public Releasable {
public:
    // The user record (framework message 4) and its field offsets.
    static constexpr std::size_t kUserRecordSize = 322;
    static constexpr std::size_t kAreaId = 0, kAccountId = 4;
    static constexpr std::size_t kNickname = 8, kNicknameSize = 128;
    static constexpr std::size_t kSexCode = 136, kMember = 137, kBank = 141, kRights = 149, kCharm = 153;
    static constexpr std::size_t kValue157 = 157, kValue161 = 161, kFamily = 165, kPost = 169, kAvatar = 171;
    static constexpr std::size_t kValue175 = 175, kWealth = 183, kScore = 191, kValue199 = 199;
    static constexpr std::size_t kExperience = 207, kWins = 211, kLosses = 215, kDraws = 219, kEscapes = 223;
    static constexpr std::size_t kStatus = 227, kChair = 229, kClient = 231, kIp = 235;
    static constexpr std::size_t kIpText = 239, kIpTextSize = 64;
    static constexpr std::size_t kNetSpeed = 303, kValue305 = 305, kValue309 = 309, kValue313 = 313;
    static constexpr std::size_t kRobot = 317, kAnonymous = 321;
    // The state record (framework message 5): area id, account number, game
    // state.
    static constexpr std::size_t kStateRecordSize = 10;
    static constexpr std::size_t kGameState = 8;

    // Status of a looker-on; game states 1 waiting, 2 ready, 3 playing,
    // 4 escaped.
    static constexpr int kStatusLookerOn = 5;

    // Empty sequences, both records zero.
    Player();
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Copies kUserRecordSize bytes from record; the nickname and the address
    // text then end inside their fields.
    void SetUserRecord(const void* record);
    // Copies kStateRecordSize bytes from record.
    void SetStateRecord(const void* record);
    const std::uint8_t* UserRecord() const { return m_user; }
    const std::uint8_t* StateRecord() const { return m_state; }

    // --- the accessors, in slot order ------------------------------------------
    // The pair is unsigned everywhere: the area id and the account number
    // are compared and handed on as unsigned 32-bit values.
    virtual std::uint32_t GetAreaId() const;
    virtual std::uint32_t GetAccountId() const;
    // Called by nothing; 0.
    virtual int Reserved1() const;
    // Zero-terminated within its 128 bytes; valid while the player lives.
    virtual const char* GetNickname() const;
    virtual char GetSexCode() const;
    virtual std::int32_t GetMember() const;
    virtual std::int64_t GetBank() const;
    virtual std::int32_t GetRights() const;
    virtual std::int32_t GetCharm() const;
    virtual std::int32_t GetValue157() const;
    // Called by nothing; 0.
    virtual int Reserved2(int a) const;
    virtual std::int32_t GetValue161() const;
    virtual std::int32_t GetFamily() const;
    virtual std::int16_t GetPost() const;
    virtual std::int32_t GetAvatar() const;
    // Two sequences the interface carries; nothing in the client fills them.
    virtual std::vector<std::int32_t>* GetVectorA();
    virtual std::vector<std::int32_t>* GetVectorB();
    virtual std::int64_t GetValue175() const;
    virtual std::int64_t GetWealth() const;
    virtual std::int64_t GetScore() const;
    virtual std::int64_t GetValue199() const;
    virtual std::int32_t GetExperience() const;
    virtual std::int32_t GetWins() const;
    virtual std::int32_t GetLosses() const;
    virtual std::int32_t GetDraws() const;
    virtual std::int32_t GetEscapes() const;
    // Called by nothing; 0.
    virtual int Reserved3(int a) const;
    virtual int Reserved4(int a) const;
    virtual int Reserved5(int a) const;
    // 5: a looker-on.
    virtual std::int16_t GetStatus() const;
    // The server's chair 0..3.
    virtual std::int16_t GetChair() const;
    virtual std::int32_t GetClient() const;
    // The address as a number (the user list shows it in hexadecimal).
    virtual std::uint32_t GetIp() const;
    // Zero-terminated within its 64 bytes; valid while the player lives.
    virtual const char* GetIpText() const;
    virtual std::int16_t GetNetSpeed() const;
    virtual std::int32_t GetValue305() const;
    virtual std::int32_t GetValue309() const;
    virtual std::int32_t GetValue313() const;
    virtual std::int32_t IsRobot() const;
    virtual std::uint8_t IsAnonymous() const;
    // "".
    virtual const char* GetEmptyText() const;
    // The level titles of the wealth ("RICHTITLE"), the score
    // ("SCORETITLE") and the experience ("EXPTITLE"); never null.
    virtual const char* GetWealthTitle() const;
    virtual const char* GetScoreTitle() const;
    virtual const char* GetExperienceTitle() const;
    // Wins + losses + draws (wrapping like the 32-bit fields they are).
    virtual std::int32_t GetGames() const;
    // What the game area makes of the sex code (GameViewBase::IsMaleSexCode,
    // IsFemaleSexCode); 0 without a game area.
    virtual int IsMale() const;
    virtual int IsFemale() const;
    // The state record's game state.
    virtual std::int16_t GetGameState() const;

private:
    template <typename T> T Field(std::size_t offset) const;

    std::vector<std::int32_t> m_vectorA;
    std::vector<std::int32_t> m_vectorB;
    std::uint8_t m_user[kUserRecordSize] = {};
    std::uint8_t m_state[kStateRecordSize] = {};
};
