// The animations and sounds that go with plays and special events at the
// table: the effect of each play's hand type, the play's voice in the
// player's gender, the special voices, the ends of the effects and the
// screen shake after a run of bombs.
//
// [SECTION] Choices
// [SECTION] Voices
// [SECTION] Effects
// [SECTION] Ends of effects
#include "game/GameEffects.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Random.h"
#include "engine/gui/GuiEvents.h"
#include "framework/shell/Player.h"
#include "game/GameUI.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"

// [SECTION] Choices ---------------------------------------------------------------

int VoiceRank(std::uint8_t keyCard)
{
    // 0 marks a joker, apart from -1 for no card. ChoosePlayVoice turns it into a 3.
    if (keyCard == CardAnalyser::kSmallJoker || keyCard == CardAnalyser::kBigJoker) return 0;
    // The card back shares the rank value of a 3: only real cards have a rank.
    if (keyCard < 1 || keyCard > 52) return -1;
    const int value = CardAnalyser::CardRankValue(keyCard);
    // Cards 1 to 13 stand for the thirteen ranks. The one whose rank value equals the card's gives
    // the answer, so a card that ranks like card 8 answers 8.
    for (int rank = 1; rank <= 13; ++rank)
        if (CardAnalyser::CardRankValue(static_cast<std::uint8_t>(rank)) == value) return rank;
    return -1;
}

HandType ShownHandType(HandType classified, int declaredType)
{
    // The declared type counts in this one case only; any other declaration leaves the classified
    // type as it is.
    return classified == HT_THREESTR && declaredType == HT_TWOSTR ? HT_TWOSTR : classified;
}

PlayEffect ChoosePlayEffect(HandType type, int count, std::uint32_t key)
{
    // The low byte of the key is the key card; ChoosePlayVoice reads a suit from the byte above
    // it. A key of 0x0209 holds card 9 and suit 2.
    const int rank = VoiceRank(static_cast<std::uint8_t>(key & 0xFF));
    switch (type) {
    case HT_THREESTR:
        if (count >= 9) return PlayEffect::Airplane;
        // Exactly six cards get Hema and nine or more the airplane; counts between them or below
        // six show nothing.
        return count == 6 ? PlayEffect::Hema : PlayEffect::None;
    case HT_TWOSTR:
        // The runs that have a voice of their own show nothing more.
        if (count == 6 && (rank == 8 || rank == 9)) return PlayEffect::None;
        // These ranks, and 8 and 9 with six cards above, must match the special words in
        // ChoosePlayVoice. Rank 12 with four cards has no word of its own there, so it shows the
        // effect.
        if (count == 4 && (rank == 10 || rank == 11 || rank == 13 || rank == 1)) return PlayEffect::None;
        return PlayEffect::PairRun;
    case HT_K105:
        return PlayEffect::FiveTenKing;
    case HT_BOMB:
        // A bomb of four cards or fewer has a voice but no effect.
        return count >= 5 ? PlayEffect::Bomb : PlayEffect::None;
    case HT_BOMBSTR:
        return PlayEffect::BombRun;
    case HT_KINGBOMB:
        return PlayEffect::Rocket;
    default:
        return PlayEffect::None;
    }
}

PlayVoiceWord ChoosePlayVoice(HandType type, int count, std::uint32_t key)
{
    const std::uint8_t keyCard = static_cast<std::uint8_t>(key & 0xFF);
    // Returned with no word set, it means silence: PlayPlayVoice stops on an empty word.
    PlayVoiceWord voice;
    switch (type) {
    case HT_ONE:
    case HT_TWO:
    case HT_THREE: {
        int rank = VoiceRank(keyCard);
        // A card without a rank has no word to build.
        if (rank < 0) return voice;
        if (rank == 0) rank = 3; // a joker says the word of a 3
        static const char* const kPrefixes[] = {"one_", "two_", "three_"};
        // Indexing by type needs HT_ONE, HT_TWO and HT_THREE to be consecutive. HT_TWO with rank 8
        // gives "two_8".
        voice.word = std::string(kPrefixes[type - HT_ONE]) + std::to_string(rank);
        // True for ranks 1, 2, 5 and 10 to 13, which are spoken even when following. The others,
        // jokers included as a 3, may be replaced by the sound of a card put down.
        voice.plain = !(rank == 3 || rank == 4 || (rank >= 6 && rank <= 9));
        return voice;
    }
    case HT_TWOSTR: {
        const int rank = VoiceRank(keyCard);
        // The word for every run without one of its own. Both count and rank must match below:
        // rank 10 with four cards is "twostr_910", but with six cards it stays normal.
        const char* word = "twostr_normal";
        if (count == 6 && rank == 8) word = "twostr_678";
        else if (count == 6 && rank == 9) word = "twostr_789";
        else if (count == 4 && rank == 10) word = "twostr_910";
        else if (count == 4 && rank == 11) word = "twostr_10j";
        else if (count == 4 && rank == 13) word = "twostr_qk";
        else if (count == 4 && rank == 1) word = "twostr_ka";
        voice.word = word;
        return voice;
    }
    case HT_THREESTR:
        voice.word = count == 6 ? "threestr_1" : "threestr_2";
        return voice;
    case HT_K105: {
        static const char* const kSuits[] = {"bomb_fangk105", "bomb_meik105", "bomb_hongk105", "bomb_heik105"};
        // Suits 1 to 4 pick a word of their own, any other value the general one. A key of 0x0205
        // has suit 2 and gives "bomb_meik105".
        const int suit = static_cast<int>((key >> 8) & 0xFF);
        voice.word = suit >= 1 && suit <= 4 ? kSuits[suit - 1] : "bomb_k105";
        return voice;
    }
    case HT_BOMB:
    case HT_BOMBSTR:
    case HT_7XI:
    case HT_8XI:
    case HT_KINGBOMB: {
        static const char* const kBombs[] = {"bomb_normal", "bomb_str", "bomb_7xi", "bomb_8xi", "bomb_kingbomb"};
        // The names must stay in the order of the type values from HT_BOMB on, since the
        // difference is the index.
        voice.word = kBombs[type - HT_BOMB];
        return voice;
    }
    default:
        return voice;
    }
}

const char* SpecialVoiceWord(int kind)
{
    static const char* const kWords[] = {"bomb_king_beep", "bomb_8xi_beep", "bomb_7xi_beep", "jiefeng", "chadi"};
    // Kinds count from 1, the table from 0. Any other kind gives null, which callers take as
    // nothing to say.
    return kind >= 1 && kind <= 5 ? kWords[kind - 1] : nullptr;
}

// [SECTION] Voices ------------------------------------------------------------------

bool GameUI::VoicePrefix(int chair, char* out, int size) const
{
    // The range is tested before the lookup; an empty chair gives no prefix and so no voice.
    const Player* player = chair >= 0 && chair < kChairCount ? UserAtChair(chair) : nullptr;
    if (!player) return false;
    // Chairs count from 0 but the sound names from 1: a male player on chair 2 gets
    // "game.snd_m_3_".
    std::snprintf(out, static_cast<std::size_t>(size), player->IsMale() ? "game.snd_m_%d_" : "game.snd_g_%d_", chair + 1);
    return true;
}

void GameUI::PlayVoice(const char* word, int chair)
{
    char prefix[32];
    if (!word || !VoicePrefix(chair, prefix, sizeof prefix)) return;
    // For a male player on chair 0, "two_8" becomes "game.snd_m_1_two_8".
    const std::string name = std::string(prefix) + word;
    PlaySound(name.c_str());
}

void GameUI::PlayPlayVoice(int type, int count, std::uint32_t key, int chair, int freeLead)
{
    const PlayVoiceWord voice = ChoosePlayVoice(static_cast<HandType>(type), count, key);
    if (voice.word.empty()) return;
    char prefix[32];
    // Only the answer matters here, as PlayVoice builds the prefix again. It keeps the put-down
    // sound below from playing for a chair without a player.
    if (!VoicePrefix(chair, prefix, sizeof prefix)) return;
    // A free lead is always spoken in full. Otherwise a word that is not plain is replaced: one
    // time in eight by "ya", else by the put-down sound.
    if (freeLead || voice.plain) {
        PlayVoice(voice.word.c_str(), chair);
        return;
    }
    // A small card that follows is mostly just put down.
    if (std::rand() % 8 == 0)
        PlayVoice("ya", chair);
    else
        PlaySound("game.snd_out");
}

void GameUI::PlayPlayEffect(HandType type, int count, std::uint32_t key)
{
    switch (ChoosePlayEffect(type, count, key)) {
    case PlayEffect::Airplane: PlayAirplaneEffect(); break;
    case PlayEffect::Hema: PlayHemaEffect(); break;
    case PlayEffect::PairRun: PlayPairRunEffect(); break;
    case PlayEffect::FiveTenKing: Play510KEffect(); break;
    case PlayEffect::Bomb: PlayBombEffect(); break;
    case PlayEffect::BombRun: PlayBombRunEffect(); break;
    case PlayEffect::Rocket: PlayRocketEffect(); break;
    case PlayEffect::None: break;
    }
}

int GameUI::HandleSpecialVoice(const SpecialVoiceMsg& msg)
{
    const char* word = SpecialVoiceWord(msg.kind);
    // An unknown kind plays nothing but still counts as handled.
    if (!word) return 1;
    PlayVoice(word, msg.chair);
    // Kind 4 is the "jiefeng" word of SpecialVoiceWord, the only kind with an animation here.
    if (msg.kind == 4) PlayJiefengEffect();
    if (msg.kind == 5) m_children.seat[ChairToView(msg.chair)]->ShowAlarm(1);
    return 1;
}

// [SECTION] Effects -----------------------------------------------------------------

namespace {

// Shown and played once from its first frame.
void PlayOnce(GUI* effect, int mute)
{
    effect->Show(1);
    (void)effect->PlayAnimationFromStart(1, 1, mute); // the frame reached is not needed
}

} // namespace

void GameUI::PlayAirplaneEffect()
{
    GUI* plane = m_children.effects[EFFECT_AIRPLANE];
    PlaySound("game.snd_plane");
    const int y = (GetHeight() - plane->GetHeight()) / 2;
    // Starts just outside the right edge and flies left until it is 20 px past the other side: in
    // a 1000 px window, a 200 px plane goes from x 1000 to -220. OnEffectEnded hides it when the
    // move ends.
    plane->SetPosition(GetWidth(), y);
    plane->Show(1);
    (void)plane->MoveTo(-plane->GetWidth() - 20, y, 50, 0); // the steps queued are not needed
}

void GameUI::PlayRocketEffect()
{
    GUI* rocket = m_children.effects[EFFECT_ROCKET];
    PlaySound("game.snd_rocket");
    const int x = (GetWidth() - rocket->GetWidth()) / 2;
    // Starts just below the window and rises out of the top. The end of the move hides it, since
    // its looping animation has no end of its own.
    rocket->SetPosition(x, GetHeight());
    rocket->Show(1);
    (void)rocket->PlayAnimation(-1, 1, IsSoundMuted()); // endless until it is hidden
    (void)rocket->MoveTo(x, -rocket->GetHeight() - 20, 50, 0);
}

void GameUI::PlayJiefengEffect()
{
    GUI* jiefeng = m_children.effects[EFFECT_JIEFENG];
    PlaySound("game.snd_jiefeng");
    const int y = (GetHeight() - jiefeng->GetHeight()) / 2;
    // Crosses from left to right, against the airplane's direction, and is hidden at the end of
    // its move.
    jiefeng->SetPosition(-jiefeng->GetWidth(), y);
    jiefeng->Show(1);
    (void)jiefeng->MoveTo(GetWidth() + 20, y, 50, 0);
}

void GameUI::PlayBombRunEffect()
{
    GUI* image = m_children.bombRunImage;
    const int x = (GetWidth() - image->GetWidth()) / 2;
    // Falls from just above the window until its lower edge is two thirds down: with a height of
    // 600 and an image of 100, it stops at y 300. OnEffectEnded then starts the swing, the sound
    // and the shake.
    image->SetPosition(x, -image->GetHeight());
    image->Show(1);
    (void)image->MoveToAccel(x, 2 * GetHeight() / 3 - image->GetHeight(), 30, 0);
}

void GameUI::PlayChickEffect()
{
    GUI* chick = m_children.effects[EFFECT_CHICK];
    PlaySound("game.snd_chick");
    (void)chick->CenterOn(this, 0, 0);
    PlayOnce(chick, IsSoundMuted());
}

void GameUI::Play510KEffect()
{
    GUI* k105 = m_children.effects[EFFECT_K105];
    PlaySound("game.snd_510k");
    (void)k105->CenterOn(this, 0, 0);
    PlayOnce(k105, IsSoundMuted());
}

void GameUI::PlayPairRunEffect()
{
    GUI* run = m_children.effects[EFFECT_PAIR_RUN];
    PlaySound("game.snd_dao");
    (void)run->CenterOn(this, 100, 0);
    // PlayOnce is not used because the run has to come to the front between being shown and being
    // played.
    run->Show(1);
    (void)run->BringToFront();
    (void)run->PlayAnimationFromStart(1, 1, IsSoundMuted());
}

void GameUI::PlayBombEffect()
{
    PlaySound("game.snd_bomb1");
    PlayOnce(m_children.effects[EFFECT_BOMB], IsSoundMuted()); // centred by the layout
}

void GameUI::PlayHemaEffect()
{
    PlaySound("game.snd_hema");
    PlayOnce(m_children.effects[EFFECT_HEMA], IsSoundMuted()); // centred by the layout
}

void GameUI::StartScreenShake()
{
    // The shake moves the control two levels up, not this one. Without a grandparent there is
    // none.
    GUI* grandparent = GetParent() ? GetParent()->GetParent() : nullptr;
    if (!grandparent) return;
    const plat::POINT home{grandparent->GetX(), grandparent->GetY()};
    // Each random point is a place of its own, not an offset from home; the
    // last step puts the window's tree back where it was.
    for (int i = 0; i < 5; ++i) {
        const int x = RandomInt(-10, 10);
        const int y = RandomInt(-10, 10);
        // Nothing moves here: the steps are only queued. Each call adds ten, five random points
        // with home after each, so every jolt returns before the next.
        m_state.shakeSteps.push_back(plat::POINT{x, y});
        m_state.shakeSteps.push_back(home);
    }
}

// [SECTION] Ends of effects -----------------------------------------------------------

bool GameUI::IsPropAnimation(const GUI* control) const
{
    if (!control) return false;
    for (const auto& view : m_children.prop)
        for (const GUI* prop : view)
            if (prop == control) return true;
    return false;
}

int GameUI::OnEffectEnded(GUI* sender, int code)
{
    GameChildren& c = m_children;
    if (!sender) return 0;
    if (code == EV_ANIMATION_END) {
        // Ends from controls deeper in the tree are refused with 0, except the props, which are
        // looked up by pointer because their parent may be another control.
        if (sender->GetParent() != this && !IsPropAnimation(sender)) return 0;
        sender->Show(0);
        // Done for every accepted animation end, whichever effect it was.
        c.result->Show(0);
        if (sender == c.shuffle) {
            // The deal waits for the shuffle animation, so this event is what starts it.
            DealAfterShuffle();
        } else if (sender == c.effects[EFFECT_BOMB]) {
            // The bomb has two parts. The end of the second comes back here, matches neither
            // branch and is just hidden.
            GUI* follow = c.effects[EFFECT_BOMB2];
            (void)follow->CenterOn(this, 0, 0);
            PlayOnce(follow, IsSoundMuted());
        }
        return 1;
    }
    // From here on only ends of moves count; any other code is left to the caller.
    if (code != EV_MOVE_END) return 0;
    if (IsPropAnimation(sender)) {
        (void)sender->PlayAnimationFromStart(1, 1, IsSoundMuted()); // it has landed at the receiver's seat
        return 1;
    }
    if (sender == c.effects[EFFECT_AIRPLANE] || sender == c.effects[EFFECT_ROCKET] ||
        sender == c.effects[EFFECT_JIEFENG]) {
        sender->Show(0);
        return 1;
    }
    if (sender == c.bombRunImage) {
        // The falling image gives way to the swing, whose middle is put on the line where the
        // image's lower edge stopped: with a height of 600 and a swing of 120, y is 400 - 60 =
        // 340.
        sender->Show(0);
        GUI* swing = c.effects[EFFECT_SWING];
        swing->SetPosition((GetWidth() - swing->GetWidth()) / 2, 2 * GetHeight() / 3 - swing->GetHeight() / 2);
        PlayOnce(swing, IsSoundMuted());
        PlaySound("game.snd_lianzha");
        StartScreenShake();
        return 1;
    }
    // The end of a move by any other control is not taken.
    return 0;
}
