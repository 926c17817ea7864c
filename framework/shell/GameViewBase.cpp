// The defaults of the game-area operations that a game area need not give.
#include "framework/shell/GameViewBase.h"

// Gives the optional game-area operations neutral answers, so a game area overrides just those it
// needs; the pure operations get no body here, which keeps the class abstract.
KV_DEFINE_RUNTIME_CLASS(GameViewBase, GUI);

GameViewBase::GameViewBase() = default;
GameViewBase::~GameViewBase() = default;

// Must stay 0: a non-zero default would drop the face-frame replies of every game area without an
// override.
int GameViewBase::OnBeforeMediaMessage() { return 0; }

int GameViewBase::OnServerNotice12(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t)
{
    return 0;
}

int GameViewBase::OnServerNotice13(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t)
{
    return 0;
}

std::uint32_t GameViewBase::GetNameColour() { return 0xFFFF0000u; }

int GameViewBase::OnPropUsed(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, int, int, const char*)
{
    return 0;
}

int GameViewBase::OnCharmChange(std::uint32_t, std::uint32_t, int, int, int, int) { return 0; }

int GameViewBase::GetChatTargetLabel(std::uint32_t, std::uint32_t, std::string*) { return 0; }

// Compares characters, not numbers: the value 1 is not '1', so it fails here and in
// IsFemaleSexCode; not male therefore does not mean female.
bool GameViewBase::IsMaleSexCode(char code) { return code == '1'; }

bool GameViewBase::IsFemaleSexCode(char code) { return code == '0'; }

int GameViewBase::OnMediaState(std::uint32_t, std::uint32_t, std::uint8_t, int) { return 0; }

void GameViewBase::OnBeforeLayout() {}

void GameViewBase::OnAfterLayout() {}

int GameViewBase::OnQuickPhrase(int, int) { return 0; }
