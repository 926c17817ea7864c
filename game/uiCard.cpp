// The card sprite, its fading layers, the sprite pools and the released
// small card images.
//
// [SECTION] CardFacePainter
// [SECTION] uiCard: layers and skin
// [SECTION] uiCard: face, selection, moves and mouse
// [SECTION] pools and small cards
#include "game/uiCard.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <new>
#include <vector>

#include "engine/gui/ControlKit.h"
#include "game/AnimatedPanel.h"
#include "game/GameEvents.h"
#include "game/uiPlayCards.h"

int CardFaceFrame(int byte)
{
    return byte >= 1 && byte <= kCardBack ? byte - 1 : kBackFrame;
}

// [SECTION] CardFacePainter ---------------------------------------------------

CardFacePainter::CardFacePainter(int alpha) : m_alpha(static_cast<std::uint8_t>(alpha)) {}

CardFacePainter::~CardFacePainter() = default;

int CardFacePainter::OnInitialize(int w, int h)
{
    if (!uiStyleCtrl::OnInitialize(w, h)) return 0;
    // The alpha given to the constructor reaches the control here, once the base class has
    // initialised.
    GUI::SetAlpha(m_alpha, 0, -1);
    return 1;
}

void CardFacePainter::SetAlphaRange(int a, int b)
{
    // The current alpha stays as it is even when it falls outside the new range, so ApplySkin
    // follows this call with SetAlphaNow or a fade.
    m_max = static_cast<std::uint8_t>(std::max(a, b));
    m_min = static_cast<std::uint8_t>(std::min(a, b));
}

void CardFacePainter::SetAlphaNow(int alpha)
{
    m_alpha = static_cast<std::uint8_t>(alpha);
    m_step = 0;
    GUI::SetAlpha(m_alpha, 0, -1);
}

void CardFacePainter::SetSteps(int up, int down)
{
    m_upStep = up;
    m_downStep = down;
}

// The step is applied once per call whatever dt is, so a fade is measured in frames. With the
// range 0 to 60 and steps of 10 and -5, the way up from 0 takes six calls and the way back twelve.
int CardFacePainter::Update(float dt)
{
    // A finished fade keeps its step and pushes against its bound without
    // effect.
    if (m_step != 0) {
        // Computed as int: with the default maximum, 250 + 30 gives 280 and is cut to 255 instead
        // of wrapping in the eight-bit field.
        int next = m_alpha + m_step;
        if (m_step > 0 && next >= m_max) next = m_max;
        if (m_step < 0 && next <= 0) next = m_min;
        next = std::clamp(next, 0, 255);
        if (next != m_alpha) {
            m_alpha = static_cast<std::uint8_t>(next);
            GUI::SetAlpha(m_alpha, 0, -1);
        }
    }
    return uiStyleCtrl::Update(dt);
}

// [SECTION] uiCard: layers and skin -------------------------------------------

namespace {

struct LayerResources {
    const char* names[5]; // shadow, face, selection, cover, glow
    const char* cursor;
    int x, y, w, h;        // the cursor's texture region
};

// The face slot is null because kinds 0 and 2 share everything but the face; GetLayerNames puts
// FaceOf's answer there.
const LayerResources kSideways = {
    {"game.ShadowsLR", nullptr, "game.LayerCheckedLR", "game.LayerCheckedLR", "game.LayerGlowBoxLR"},
    "game.cardface2", 0, 360, 90, 70};

const LayerResources kUpright = {
    {"game.Shadows", "game.cardface", "game.LayerChecked", "game.LayerChecked", "game.LayerGlowBox"},
    "game.cardface", 300, 360, 70, 90};

const LayerResources& ResourcesOf(int kind) { return kind == 1 ? kUpright : kSideways; }

const char* FaceOf(int kind)
{
    switch (kind) {
    case 0: return "game.cardfaceL";
    case 2: return "game.cardfaceR";
    default: return "game.cardface";
    }
}

// Keeps the pool index within 0 to 2: a kind of 7 becomes 1.
int NormalKind(int kind) { return kind == 0 || kind == 2 ? kind : 1; }

// A layer made and named, not yet in the tree; null when it cannot be made.
template <typename Layer>
std::unique_ptr<Layer> MakeLayer(std::unique_ptr<Layer> layer, const char* name)
{
    if (!layer || !layer->Create(name, 0, 0, nullptr, 0)) return nullptr;
    return layer;
}

// A made layer attached to card at (x, y), disabled; null (and the layer
// deleted) when the attachment fails.
template <typename Layer>
Layer* AdoptLayer(GUI* card, std::unique_ptr<Layer> layer, int x, int y)
{
    Layer* attached = AdoptChild(card, std::move(layer), x, y);
    if (attached) attached->Enable(0);
    return attached;
}

} // namespace

KV_DEFINE_RUNTIME_CLASS(uiCard, GUI);

uiCard::uiCard(int kind) : m_kind(kind) {}

uiCard::~uiCard() = default;

void uiCard::GetLayerNames(const char* names[5]) const
{
    const LayerResources& r = ResourcesOf(m_kind);
    for (int i = 0; i < 5; ++i) names[i] = r.names[i];
    names[1] = FaceOf(m_kind);
}

// The size arguments are ignored: ApplySkin takes the size from the face animation once the layers
// are in place.
int uiCard::OnInitialize(int, int)
{
    const LayerResources& r = ResourcesOf(m_kind);
    // Every layer is made before any is attached: one that cannot be made
    // leaves the card without children, the made ones freed here.
    auto shadow = MakeLayer(std::make_unique<GUI>(), "牌面层");
    auto face = MakeLayer(std::make_unique<GUI>(), "纸牌层");
    // The starting alpha of 128 lasts until ApplySkin(1) below, which puts selection, cover and
    // glow at one end of their ranges.
    auto selection = MakeLayer(std::make_unique<CardFacePainter>(128), "选中层");
    auto cover = MakeLayer(std::make_unique<CardFacePainter>(128), "覆盖层");
    auto glow = MakeLayer(std::make_unique<CardFacePainter>(128), "光晕层");
    auto cursor = std::make_unique<GUI>();
    if (!shadow || !face || !selection || !cover || !glow ||
        !cursor->FromTexture("光标", r.cursor, r.x, r.y, r.w, r.h, nullptr, 0))
        return 0;
    m_pShadow = AdoptLayer(this, std::move(shadow), 0, 0);
    // Each attachment runs only if the one before succeeded, so a non-null m_pCursor proves that
    // all six are in the tree and one test is enough.
    if (m_pShadow) m_pFace = AdoptLayer(this, std::move(face), 0, 0);
    if (m_pFace) m_pSelection = AdoptLayer(this, std::move(selection), 2, 2);
    if (m_pSelection) m_pCover = AdoptLayer(this, std::move(cover), 2, 2);
    if (m_pCover) m_pGlow = AdoptLayer(this, std::move(glow), -6, -6);
    if (m_pGlow) m_pCursor = AdoptLayer(this, std::move(cursor), 0, 0);
    if (!m_pCursor) {
        RemoveLayers();
        return 0;
    }
    m_pCursor->SetAlpha(200, 0, -1);
    m_pCursor->Show(0);
    ApplySkin(1);
    // A card without its faces or tints would show nothing useful.
    if (!m_bLayersBound) {
        RemoveLayers();
        return 0;
    }
    return 1;
}

// The layers attached so far go back to the tree to be deleted.
void uiCard::RemoveLayers()
{
    // Null entries are skipped, so this also clears up after a half-finished attachment. The
    // fields are nulled afterwards because the other methods test them before use.
    GUI* layers[] = {m_pCursor, m_pGlow, m_pCover, m_pSelection, m_pFace, m_pShadow};
    for (GUI* layer : layers)
        if (layer) (void)RemoveChild(layer, 1); // the removed layer is the tree's to delete
    m_pShadow = m_pFace = m_pCursor = nullptr;
    m_pSelection = m_pCover = m_pGlow = nullptr;
}

// 1 when every layer that exists took its animation.
int uiCard::BindLayers()
{
    const char* names[5];
    GetLayerNames(names);
    GUI* layers[5] = {m_pShadow, m_pFace, m_pSelection, m_pCover, m_pGlow};
    int ok = 1;
    for (int i = 0; i < 5; ++i) {
        // A layer not made yet does not count as a failure, so a card without layers answers 1. A
        // layer that fails to bind does not stop the loop either; the rest are still bound.
        if (!layers[i] || !names[i] || !*names[i]) continue;
        if (!layers[i]->AttachAnimation(names[i], 0, 0, 1)) ok = 0;
    }
    return ok;
}

int uiCard::ApplySkin(int immediate)
{
    // Binding comes first because SetCard seeks its frame in the face animation bound here, and
    // the final size is read from it. SetCard shows the kept byte, so a card laid down with
    // SetCardFaceDown shows its real face after a re-skin.
    m_bLayersBound = BindLayers();
    SetCard(m_byte);
    if (m_pSelection) {
        m_pSelection->SetAlphaRange(0, 60);
        const int span = m_pSelection->GetMaxAlpha() - m_pSelection->GetMinAlpha();
        // The span of 60 gives steps of 10 and -5; the min would keep a step from exceeding a
        // narrower span.
        m_pSelection->SetSteps(std::min(10, span), -std::min(5, span));
        OnSelectChanged(m_bSelected, immediate);
        HideCursor();
    }
    if (m_pCover) {
        m_pCover->SetAlphaRange(0, 60);
        const int span = m_pCover->GetMaxAlpha() - m_pCover->GetMinAlpha();
        m_pCover->SetSteps(std::min(10, span), -std::min(5, span));
        m_pCover->SetAlphaNow(m_pCover->GetMinAlpha());
    }
    // No range or steps are set for the glow: it keeps the painter's defaults, 0 to 255 with steps
    // of 30 and -30.
    if (m_pGlow) {
        // A card out of every tree is nobody's hover control (and its owner
        // may be gone).
        const bool hovered = GetParent() && GetHoverControl() == this;
        if (immediate) {
            m_pGlow->SetAlphaNow(hovered ? m_pGlow->GetMaxAlpha() : m_pGlow->GetMinAlpha());
        } else if (hovered) {
            m_pGlow->FadeUp();
        } else {
            m_pGlow->FadeDown();
        }
    }
    // Before the first attachment there is no face to measure; the byte and the name have been set
    // all the same.
    if (!m_pFace) return 0;
    return SetSize(m_pFace->GetWidth(), m_pFace->GetHeight());
}

// [SECTION] uiCard: face, selection, moves and mouse ---------------------------

int uiCard::SetCard(int byte)
{
    m_byte = static_cast<std::uint8_t>(byte);
    if (m_pFace) m_pFace->SeekFrame(CardFaceFrame(m_byte), 0, 0);
    // The kept byte is at most 255, so the longest name, CARD[255], needs 10 of the 16 characters.
    char name[16];
    std::snprintf(name, sizeof name, "CARD[%d]", m_byte);
    SetName(name);
    return 1;
}

void uiCard::SetCardFaceDown(int byte)
{
    // GetByte still answers the real card; only the picture and the name hide it.
    m_byte = static_cast<std::uint8_t>(byte);
    if (m_pFace) m_pFace->SeekFrame(kBackFrame, 0, 0);
    char name[16];
    std::snprintf(name, sizeof name, "CARD[%d]", kCardBack);
    SetName(name);
}

void uiCard::OnSelectChanged(int selected, int immediate)
{
    if (!m_pSelection) return;
    // Fading only sets the step; Update then moves the alpha on from where it stands, so a change
    // halfway through a fade causes no jump.
    if (immediate) {
        m_pSelection->SetAlphaNow(selected ? m_pSelection->GetMaxAlpha() : m_pSelection->GetMinAlpha());
    } else if (selected) {
        m_pSelection->FadeUp();
    } else {
        m_pSelection->FadeDown();
    }
}

int uiCard::SendSizedEvent() { return SendEvent(EV_CARDS_SIZED, 0, 0); }

int uiCard::SendSpareEvent() { return SendEvent(EV_CARD_SPARE, 0, 0); }

int uiCard::Select(int on, int immediate)
{
    const int old = m_bSelected;
    m_bSelected = on ? 1 : 0;
    // Called even when the flag does not change: selecting a selected card with immediate set ends
    // a running fade at once.
    OnSelectChanged(m_bSelected, immediate);
    HideCursor();
    return old;
}

void uiCard::HideCursor()
{
    if (m_pCursor) m_pCursor->Show(0);
}

void uiCard::SetCovered(int on)
{
    if (m_pCover) m_pCover->SetAlphaNow(on ? m_pCover->GetMaxAlpha() : m_pCover->GetMinAlpha());
}

void uiCard::SetAlpha(int alpha)
{
    // Only the low eight bits count, so 256 becomes 0. With 200 the face gets 200 and the other
    // layers 66.
    const int value = alpha & 0xFF;
    if (m_pFace) m_pFace->SetAlpha(value, 0, -1);
    GUI* dim[] = {m_pShadow, m_pSelection, m_pCover, m_pGlow, m_pCursor};
    for (GUI* layer : dim) {
        // The painters' own m_alpha does not follow, so their next SetAlphaNow or changing fade
        // step overwrites this value.
        if (layer) layer->SetAlpha(value / 3, 0, -1);
    }
}

void uiCard::SetStackIndex(int n)
{
    if (m_pShadow) m_pShadow->SetPosition(5, 5);
    // The empty moves go ahead of those already queued, so a card with a larger n sets off later.
    // OnMoveFinished lowers the shadow again.
    for (int i = 0; i < n; ++i) QueueMoveFront(0, 0);
}

void uiCard::SaveHome(const int* x, const int* y)
{
    m_bHomeSaved = 1;
    // Each coordinate is chosen separately: one can be given and the other taken from where the
    // card is now.
    m_homeX = x ? *x : GetAbsX();
    m_homeY = y ? *y : GetAbsY();
}

void uiCard::ReturnHome()
{
    if (!m_bHomeSaved) return;
    // A saved home serves once; a second call does nothing until SaveHome runs again.
    m_bHomeSaved = 0;
    SetAbsPosition(m_homeX, m_homeY);
}

int uiCard::SetOwner(GUI* hand)
{
    // The kind check must come before the cast. A refused control leaves the former owner
    // recorded.
    if (!hand || !hand->IsKindOf(&uiPlayCards::kClass)) return 0;
    m_pOwner = static_cast<uiPlayCards*>(hand);
    return 1;
}

int uiCard::MoveTo(int x, int y, int steps, int append)
{
    // The three move operations differ only in the curve they pass on.
    return QueueRoundedMove(this, x, y, steps, append, MoveCurve::Even);
}

int uiCard::MoveToAccel(int x, int y, int steps, int append)
{
    return QueueRoundedMove(this, x, y, steps, append, MoveCurve::Accel);
}

int uiCard::MoveToDecel(int x, int y, int steps, int append)
{
    return QueueRoundedMove(this, x, y, steps, append, MoveCurve::Decel);
}

void uiCard::OnMoveFinished()
{
    // The shadow drops before the event goes out, so a handler that calls SetStackIndex for a
    // further move keeps its lift.
    if (m_pShadow) m_pShadow->SetPosition(0, 0);
    SendEvent(EV_CARD_LANDED, static_cast<plat::WPARAM>(m_landing), 0);
}

void uiCard::OnMouseEnter()
{
    // Full glow at once, ending a running fade; OnMouseLeave then fades it from 255 to 0 in nine
    // updates.
    if (m_pGlow) m_pGlow->SetAlphaNow(m_pGlow->GetMaxAlpha());
    // While cards are dragged the cursor shows where they would go.
    if (m_pCursor) m_pCursor->Show(!m_bSelected && GetCardPressFlag() ? 1 : 0);
    GUI::OnMouseEnter();
}

void uiCard::OnMouseLeave()
{
    HideCursor();
    if (m_pGlow) m_pGlow->FadeDown();
    GUI::OnMouseLeave();
}

void uiCard::OnMouseWheel(int, int, int up)
{
    if (!m_pShadow) return;
    int sx = m_pShadow->GetX(), sy = m_pShadow->GetY();
    // Each event moves the shadow one pixel on each axis, and each axis stops at its own limit: 23
    // and 30 for a card of 70 by 90.
    const int thirdW = GetWidth() / 3, thirdH = GetHeight() / 3;
    if (up) {
        sx = std::max(sx - 1, 0);
        sy = std::max(sy - 1, 0);
    } else {
        sx = sx < thirdW ? sx + 1 : thirdW;
        sy = sy < thirdH ? sy + 1 : thirdH;
    }
    m_pShadow->SetPosition(sx, sy);
}

// [SECTION] pools and small cards --------------------------------------------

namespace {

// One list per kind, used as a stack: sprites are added and taken at the back.
std::vector<std::unique_ptr<uiCard>>& Pool(int kind)
{
    static std::vector<std::unique_ptr<uiCard>> pools[3];
    return pools[NormalKind(kind)];
}

// A queue: images enter at the back and GetSmallCard takes them from the front.
std::deque<std::unique_ptr<GUI>>& Released()
{
    static std::deque<std::unique_ptr<GUI>> released;
    return released;
}

} // namespace

std::unique_ptr<uiCard> GetCardSprite(int kind)
{
    // Normalised before the constructor sees it, so the new sprite's GetKind leads back to the
    // same pool.
    kind = NormalKind(kind);
    std::vector<std::unique_ptr<uiCard>>& pool = Pool(kind);
    std::unique_ptr<uiCard> card;
    if (!pool.empty()) {
        card = std::move(pool.back());
        pool.pop_back();
    } else {
        card.reset(new (std::nothrow) uiCard(kind));
        if (!card || !card->Create("单牌", 0, 0, nullptr, 0)) return nullptr;
    }
    // A pooled sprite keeps its byte, selected flag, landing value, home and owner; this redraws
    // from them and resets none. A new sprite without layers gets its full skin in OnInitialize.
    card->ApplySkin(1);
    return card;
}

int ReturnCardSprite(GUI* control)
{
    if (!control || !control->IsKindOf(&uiCard::kClass)) return 0;
    auto* card = static_cast<uiCard*>(control);
    card->ClearMoves();
    // Detached before the pool's unique_ptr takes it, so that the tree and the pool never both own
    // it. For the same reason the card must not already be pooled or held by another unique_ptr.
    card->RemoveFromParent(0);
    Pool(card->GetKind()).emplace_back(card);
    return 1;
}

void ReleaseCardPools()
{
    // Sprites still in a parent or held by a caller are not touched.
    for (int kind = 0; kind < 3; ++kind) Pool(kind).clear();
}

int CountPooledSprites(int kind) { return static_cast<int>(Pool(kind).size()); }

std::unique_ptr<GUI> GetSmallCard(int byte)
{
    std::unique_ptr<GUI> image;
    std::deque<std::unique_ptr<GUI>>& released = Released();
    // A reused image is not bound again, only moved to the new frame, so the released list must
    // hold nothing but images of "game.cardfaces".
    if (!released.empty()) {
        image = std::move(released.front());
        released.pop_front();
    } else {
        image.reset(new (std::nothrow) GUI);
        if (!image || !image->FromAnimation("小纸牌", "game.cardfaces", 0, 0, nullptr, 0)) return nullptr;
    }
    image->SeekFrame(CardFaceFrame(byte == 0 ? kCardBack : byte), 0, 0);
    image->Enable(0);
    return image;
}

int ReleaseChildControls(GUI* control)
{
    if (!control) return 0;
    const int count = control->GetChildCount();
    std::deque<std::unique_ptr<GUI>>& released = Released();
    // The pointers are collected while the children are still attached, so the indices stay valid;
    // detaching first would lose them. The list becomes the owner, hence the 0 that detaches
    // without deleting.
    for (int i = 0; i < count; ++i) released.emplace_back(control->GetChild(i));
    control->RemoveAllChildren(0);
    return count;
}

// GetSmallCard builds new images afterwards until strips release some again.
void FlushReleasedControls() { Released().clear(); }

int CountReleasedControls() { return static_cast<int>(Released().size()); }
