// The card sprite: one playing card on the table, a control of stacked
// layers (shadow, face or back, selection tint, cover tint, hover glow and
// drop cursor). Sprites move between hands and the sprite pools and are
// never deleted while the program runs; this file also holds the fading
// layer control, the pools and the small card images of the card strips.
//
// A card byte is 1 to 52 for the ordinary cards, 53 and 54 for the jokers,
// 55 for a hidden card; the face animations hold frame byte - 1, frame 54
// being the back. Bytes 0 and above 55 show the back.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/gui/GUI.h"
#include "engine/gui/uiStyleCtrl.h"

class uiPlayCards;

constexpr int kCardBack = 55;     // the hidden card's byte
constexpr int kBackFrame = 54;    // the back in the face animations
constexpr int kMaxHandCards = 27; // the cards a hand or strip takes

// The face frame of a card byte: byte - 1 for 1 to 55, the back for any
// other byte.
int CardFaceFrame(int byte);

// A layer whose alpha fades by a step every frame between a minimum and a
// maximum; the card drives it through its fields.
class CardFacePainter : public uiStyleCtrl {
public:
    explicit CardFacePainter(int alpha);
    ~CardFacePainter() override;
    int OnInitialize(int w, int h) override;
    int Update(float dt) override;

    // Maximum the larger, minimum the smaller.
    void SetAlphaRange(int a, int b);
    // Sets and applies the alpha at once and stops the fade.
    void SetAlphaNow(int alpha);
    // Lets the alpha fade towards the maximum (up) or the minimum.
    void FadeUp() { m_step = m_upStep; }
    void FadeDown() { m_step = m_downStep; }
    void SetSteps(int up, int down);

    int GetCurrentAlpha() const { return m_alpha; }
    int GetMaxAlpha() const { return m_max; }
    int GetMinAlpha() const { return m_min; }
    int GetStep() const { return m_step; }
    int GetUpStep() const { return m_upStep; }
    int GetDownStep() const { return m_downStep; }

private:
    std::uint8_t m_alpha;
    std::uint8_t m_max = 255;
    std::uint8_t m_min = 0;
    int m_step = 0;
    int m_upStep = 30;
    int m_downStep = -30;
};

class uiCard : public GUI {
    KV_RUNTIME_CLASS(uiCard)
public:
    // kind 0 left side, 1 upright, 2 right side; selects the layers.
    explicit uiCard(int kind);
    ~uiCard() override;
    int MoveTo(int x, int y, int steps, int append) override;
    int MoveToAccel(int x, int y, int steps, int append) override;
    int MoveToDecel(int x, int y, int steps, int append) override;
    // Makes the six layers on the first attachment and skins them; 0 (the
    // layers made so far deleted) when one cannot be made, attached or
    // bound, so the card is not attached.
    int OnInitialize(int w, int h) override;
    // Shadow back home, then EV_CARD_LANDED with the landing value.
    void OnMoveFinished() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    // Moves the shadow: away from the user (up) towards the card, towards
    // the user out to a third of the card's size. Not passed on.
    void OnMouseWheel(int x, int y, int up) override;

    // --- added operations, after those of GUI, in slot order --------------
    // The selection tint: at once (immediate) or fading.
    virtual void OnSelectChanged(int selected, int immediate);
    virtual int SendSizedEvent();  // EV_CARDS_SIZED (0, 0)
    virtual int SendSpareEvent();  // EV_CARD_SPARE (0, 0)

    // Shows the card (the back for bytes 0 and above 55) and names it
    // "CARD[byte]"; the byte is kept as given. 1.
    int SetCard(int byte);
    // Keeps the byte, shows the back, names the card from 55.
    void SetCardFaceDown(int byte);
    // -> the previous selected flag. The card does not move.
    int Select(int on, int immediate);
    // The face at alpha, the other layers at alpha / 3.
    using GUI::SetAlpha;
    void SetAlpha(int alpha);
    // The shadow lifted to (5, 5); n empty steps in front of the queue.
    void SetStackIndex(int n);
    // Remembers an absolute home (null: the card's own coordinate).
    void SaveHome(const int* x, const int* y);
    void ReturnHome();
    // 1 and recorded when hand is a uiPlayCards, else 0 and nothing.
    int SetOwner(GUI* hand);
    // Binds the layers to the kind's resources, shows the byte, resets the
    // tints and glow, takes the face's size. The final SetSize's answer (0
    // before the layers exist).
    int ApplySkin(int immediate);
    // The five layer resources of the kind: shadow, face, selection, cover,
    // glow.
    void GetLayerNames(const char* names[5]) const;

    // Cover tint of the hand's rubber band, at once.
    void SetCovered(int on);
    void HideCursor();

    int GetByte() const { return m_byte; }
    void SetByte(int byte) { m_byte = static_cast<std::uint8_t>(byte); }
    int IsSelected() const { return m_bSelected; }
    void SetSelectedFlag(int on) { m_bSelected = on ? 1 : 0; }
    int GetLandingValue() const { return m_landing; }
    void SetLandingValue(int value) { m_landing = value; }
    int GetKind() const { return m_kind; }
    uiPlayCards* GetOwnerHand() const { return m_pOwner; }
    int HasHome() const { return m_bHomeSaved; }

    // The layers (null before the first attachment), for the hand and tests.
    GUI* GetShadowLayer() const { return m_pShadow; }
    GUI* GetFaceLayer() const { return m_pFace; }
    CardFacePainter* GetSelectionLayer() const { return m_pSelection; }
    CardFacePainter* GetCoverLayer() const { return m_pCover; }
    CardFacePainter* GetGlowLayer() const { return m_pGlow; }
    GUI* GetCursor() const { return m_pCursor; }

private:
    int BindLayers();
    void RemoveLayers();

    // Children of the card, owned through the tree.
    GUI* m_pShadow = nullptr;
    GUI* m_pFace = nullptr;
    CardFacePainter* m_pSelection = nullptr;
    CardFacePainter* m_pCover = nullptr;
    CardFacePainter* m_pGlow = nullptr;
    GUI* m_pCursor = nullptr;
    uiPlayCards* m_pOwner = nullptr;
    std::uint8_t m_byte = kCardBack;
    int m_bSelected = 0;
    int m_landing = 0;
    int m_bLayersBound = 0;
    int m_bHomeSaved = 0;
    int m_homeX = 0;
    int m_homeY = 0;
    int m_kind;
};

// [SECTION] sprite pools and small cards -------------------------------------
//
// Process-wide, user-interface thread only. The pools own the sprites they
// hold; a sprite handed out is owned by the caller until a parent takes it.

// A sprite of the kind (0, 1 or 2; any other value is 1), re-skinned; the
// last one given back first. Null when none can be made.
std::unique_ptr<uiCard> GetCardSprite(int kind);
// Takes a card out of its parent (its moves cleared) into the pool of its
// kind; 1, or 0 for null or a control that is not a card.
int ReturnCardSprite(GUI* control);
// Deletes every pooled sprite.
void ReleaseCardPools();
// The sprites pooled for a kind.
int CountPooledSprites(int kind);

// A small card image ("game.cardfaces") showing the byte (0 and above 55:
// the back), disabled; the oldest released image first. Null when the
// animation cannot be bound.
std::unique_ptr<GUI> GetSmallCard(int byte);
// Moves every child of control to the end of the released list and
// detaches them; the former child count.
int ReleaseChildControls(GUI* control);
// Deletes every control of the released list.
void FlushReleasedControls();
int CountReleasedControls();
