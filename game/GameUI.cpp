// The game area: construction, its children, the frame update and the
// framework's operations.
//
// [SECTION] Children outside the subtree
// [SECTION] Construction and destruction
// [SECTION] The children
// [SECTION] Frame update and dragging
// [SECTION] The framework's operations
#include "game/GameUI.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/resource/ResourceManager.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/Player.h"
#include "framework/shell/uiButton.h"
#include "framework/social/uiHtmlView.h"
#include "game/AwardDialog.h"
#include "game/GameDialogs.h"
#include "game/GameFonts.h"
#include "game/GameInfoPanel.h"
#include "game/HistoryPanel.h"
#include "game/PanelParts.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiCard.h"
#include "game/uiFloatText.h"
#include "game/uiPlayCards.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "platform/Threads.h"

// [SECTION] Children outside the subtree ---------------------------------------
//
// The client title and the information text sit in the game area's parent,
// the prop animations at the top of the window's tree, so that they are
// drawn over every panel. Each tells the game area when it goes first (its
// parent went), and the game area cuts its links to them when it goes
// first.

class SatelliteLink {
public:
    void Tie(std::function<void()> onGone) { m_onGone = std::move(onGone); }
    void Untie() { m_onGone = nullptr; }

protected:
    SatelliteLink() = default;
    ~SatelliteLink()
    {
        if (m_onGone) m_onGone();
    }

private:
    std::function<void()> m_onGone;
};

namespace {

template <typename Base>
class SatelliteControl final : public Base, public SatelliteLink {};

constexpr std::uint32_t kInfoTextColour = 0xFFFFF392;
constexpr std::uint32_t kInfoValueColour = 0xFFEE9B0F;
constexpr int kAdvertW = 400;
constexpr int kAdvertH = 22;

struct PropResource {
    const char* name;
    const char* resource;
};
const PropResource kProps[PROP_COUNT] = {
    {"送玫瑰的动画", "game.RosePropAni"},
    {"送钻石的动画", "game.DiamondPropAni"},
    {"送板砖的动画", "game.BrickPropAni"},
    {"送鸡蛋的动画", "game.EggPropAni"},
};

const PropResource kEffects[EFFECT_COUNT] = {
    {"三连对动画", "game.airplane"}, {"火箭动画", "game.rocket"},    {"接风动画", "game.jiefeng"},
    {"摇摆动画", "game.yaobai_bomb"}, {"明鸡动画", "game.chick"},     {"510k动画", "game.k105"},
    {"滚刀动画", "game.gundao"},     {"河马动画", "game.hema"},      {"炸弹动画", "game.bomb"},
    {"炸弹动画", "game.bomb2"},
};

// A plain control of an animation, hidden and disabled, or null.
GUI* AttachHiddenImage(GUI* parent, const char* name, const char* resource, GUI* receiver)
{
    GUI* image = AttachImage(parent, name, resource, receiver, 0, 0);
    if (image) {
        image->Show(0);
        image->Enable(0);
    }
    return image;
}

// A control of the class made with GUI::Create, attached at (0, 0), or null.
template <typename Control>
Control* AttachCreated(GUI* parent, const char* name, int w, int h, GUI* receiver)
{
    auto control = std::make_unique<Control>();
    if (!control->Create(name, w, h, receiver, 0)) return nullptr;
    return AdoptChild(parent, std::move(control), 0, 0);
}

// A hand of the game area: created, attached and animating.
uiPlayCards* AttachHand(GUI* parent, const char* name, GUI* receiver)
{
    uiPlayCards* hand = AttachCreated<uiPlayCards>(parent, name, 0, 0, receiver);
    if (hand) hand->SetAnimated(1);
    return hand;
}

// A play area or a previous-round area: disabled (no hit test), 27 per
// row, 16 px apart in one row.
void SetPlayAreaLook(uiPlayCards* area, int animated)
{
    area->SetEnabledFlag(0);
    area->SetAnimated(animated);
    area->SetPerRow(kMaxHandCards);
    area->SetXStep(16);
    area->SetRowStep(0);
}

// The integer of VF_ENVAR_ROOMMODE (up to 259 characters); 0 when it is
// absent or not a number.
int ReadRoomMode()
{
    char text[260] = {};
    const plat::DWORD n = plat::GetEnvironmentVariableA("VF_ENVAR_ROOMMODE", text, sizeof text);
    if (n == 0 || n >= sizeof text) return 0;
    return std::atoi(text);
}

} // namespace

template <typename Made, typename Control>
Control* GameUI::AttachSatellite(GUI* parent, std::unique_ptr<Made> made, Control** slot, int x, int y)
{
    if (!parent || !made) return nullptr;
    SatelliteLink* link = made.get();
    Made* attached = AdoptChild(parent, std::move(made), x, y);
    if (!attached) return nullptr;
    m_satellites.push_back(Satellite{attached, link});
    *slot = attached;
    link->Tie([this, slot, link] {
        *slot = nullptr;
        for (Satellite& s : m_satellites)
            if (s.link == link) s.control = nullptr;
    });
    return attached;
}

void GameUI::ReleaseSatellites()
{
    // Deleted while attached: the ancestors live on, so the satellites go
    // with the area. Otherwise the tree is going as a whole (or the area
    // never was attached) and each satellite goes with its own parent; only
    // the links to the area are cut.
    const bool attached = GetParent() != nullptr;
    for (Satellite& s : m_satellites) {
        if (!s.control) continue;
        s.link->Untie();
        s.control->SetEventReceiver(nullptr);
        if (attached) (void)s.control->RemoveFromParent(1); // deleted at the parent's next pass
    }
    m_satellites.clear();
}

// [SECTION] Construction and destruction ----------------------------------------

KV_DEFINE_RUNTIME_CLASS(GameUI, GameViewBase);

GameUI::GameUI(ShellExtension shellExtension) : m_shellExtension(shellExtension)
{
    ResetState();
    for (auto& view : m_propTarget)
        for (int& target : view) target = kNoView;
    // A font that cannot be made draws in the painter's font.
    (void)CreateGameFonts();
}

GameUI::~GameUI()
{
    SaveSettings();
    ReleaseGameFonts();
    ReleaseCardPools();
    FlushReleasedControls();
    ReleaseFloatTexts();
    ReleaseConfirmDialogPool();
    if (m_state.roomMode == 300) m_shellExtension.Uninitialize();
    ReleaseSatellites();
}

void GameUI::ResetState()
{
    GameTableState& s = m_state;
    for (auto& hand : s.hands)
        for (std::uint8_t& card : hand) card = kCardBack;
    for (std::uint8_t& n : s.cardsLeft) n = 0;
    s.phase = 0;
    s.turn = 0;
    s.lastPlayView = kNoView;
    s.lastDeclaredType = 0;
    for (auto& play : s.currentPlays)
        for (std::uint8_t& card : play) card = 0;
    for (auto& play : s.previousPlays)
        for (std::uint8_t& card : play) card = 0;
    for (int& t : s.trusted) t = 0;
    s.snapshotReceived = 0;
    s.dealing = 0;
    s.handsSettled = 0;
}

// [SECTION] The children ------------------------------------------------------------

int GameUI::OnInitialize(int w, int h)
{
    FrameworkServices* services = nullptr;
    if (GetFrameworkServices(&services) != 0 || !services) return 0;
    m_pServices = services;

    m_state.roomMode = ReadRoomMode();
    if (m_state.roomMode == 300) m_shellExtension.Initialize(FrameworkWindow());

    ReplaceCardFaces();
    SetRole(ROLE_KEYBOARD);
    if (!MakeChildren()) return 0;
    LoadSettings();
    return GameViewBase::OnInitialize(w, h);
}

void GameUI::ReplaceCardFaces()
{
    struct Face {
        const char* file;
        const char* resource;
    };
    static const Face kFaces[] = {{"CardFace.png", "game.cardface"}, {"CardFace2.png", "game.cardface2"}};
    for (const Face& face : kFaces) {
        char path[MAX_PATH_CHARS] = {};
        const char* full = MakeFullPath(face.file, path);
        if (!full || !plat::FileExists(full)) continue; // the packed faces stay
        (void)RemoveResource(RESOURCE_TEXTURE, face.resource); // absent is as good as removed
        if (!LoadResourceFromFile(RESOURCE_TEXTURE, face.resource, full, 0))
            LogPrintf(LOG_INFO, "Can't load card faces %s", full);
    }
}

int GameUI::MakeChildren()
{
    GameChildren& c = m_children;
    GUI* parent = GetParent();
    // The top of the window's tree: the great-grandparent.
    GUI* top = parent && parent->GetParent() ? parent->GetParent()->GetParent() : nullptr;
    if (!parent || !top) return 0;

    c.background = AttachImage(this, "游戏区背景", "game.gamelogo", this, 0, 0);
    if (!c.background) return 0;
    c.background->Enable(0);

    auto title = std::make_unique<SatelliteControl<GUI>>();
    if (!title->FromAnimation("客户端标题栏", "game.gametitle", 0, 0, this, 0)) return 0;
    if (!AttachSatellite(parent, std::move(title), &c.clientTitle, 5, 4)) return 0;
    c.clientTitle->Enable(0);
    c.clientTitle->BringToFront();

    auto info = std::make_unique<SatelliteControl<uiTextCtrl>>();
    if (!info->Create("一些信息", 0, 0, this, 0)) return 0;
    if (!AttachSatellite(parent, std::move(info), &c.infoText, c.clientTitle->GetX() + c.clientTitle->GetWidth() + 5, 5))
        return 0;
    c.infoText->Enable(0);
    c.infoText->SetAutoSize(1);
    c.infoText->SetTextColor(kInfoTextColour);
    c.infoText->SetFont(GetGameFont(GAME_FONT_NAMES));
    c.infoText->BringToFront();

    for (int view = 0; view < kViewCount; ++view)
        if (!MakeViewChildren(view, top)) return 0;

    c.floating = AttachCreated<uiPlayCards>(this, "浮动牌", 0, 0, this);
    if (!c.floating) return 0;
    c.floating->Show(0);
    c.floating->Enable(0);
    c.floating->SetAnimated(0);
    c.floating->SetXStep(16);
    c.floating->SetRowStep(0);
    c.floating->SetLift(0);
    c.floating->SetPerRow(kMaxHandCards);
    c.hand[1]->SetLinked(c.floating);

    c.info = AttachCreated<GameInfoPanel>(this, "游戏信息", 0, 0, this);
    if (!c.info) return 0;
    c.info->Enable(0);
    c.info->SetTextStyle(GetGameFont(GAME_FONT_VALUES), kInfoValueColour);

    c.history = AttachCreated<HistoryPanel>(this, "历史面版", 0, 0, this);
    if (!c.history) return 0;

    return MakeButtons() && MakeDialogs() && MakeEffects();
}

int GameUI::MakeViewChildren(int view, GUI* top)
{
    GameChildren& c = m_children;

    auto seat = std::make_unique<SeatPanel>();
    if (!seat->Create("用户游戏信息", 0, 0, this, 0)) return 0;
    seat->SetSide(view);
    c.seat[view] = AdoptChild(this, std::move(seat), 0, 0);
    if (!c.seat[view]) return 0;
    c.seat[view]->Show(0);
    c.seat[view]->Enable(0);
    c.seat[view]->SetNameFont(GetGameFont(GAME_FONT_NAMES));

    c.startSign[view] = AttachHiddenImage(this, "开始标志", "game.startsign", this);
    if (!c.startSign[view]) return 0;

    uiPlayCards* hand = c.hand[view] = AttachHand(this, "手牌", this);
    uiPlayCards* stack = c.dealStack[view] = hand ? AttachHand(this, "发牌", this) : nullptr;
    uiPlayCards* play = c.playArea[view] = stack ? AttachCreated<uiPlayCards>(this, "玩家出牌区", 0, 0, this) : nullptr;
    uiPlayCards* previous = c.previousArea[view] =
        play ? AttachCreated<uiPlayCards>(this, "玩家上手牌区", 0, 0, this) : nullptr;
    if (!previous) return 0;

    // The own hand takes the mouse; the others show backs, the side ones as
    // a stack of edges.
    if (view == 1) {
        hand->SetXStep(16);
        hand->SetRowStep(14);
        hand->SetPerRow(kMaxHandCards);
    } else if (view == 3) {
        hand->SetXStep(5);
        hand->SetRowStep(0);
        hand->SetLift(0);
        hand->SetEnabledFlag(0);
        hand->SetPerRow(kMaxHandCards);
    } else {
        hand->SetXStep(0);
        hand->SetRowStep(2);
        hand->SetLift(0);
        hand->SetEnabledFlag(0);
        hand->SetPerRow(1);
    }
    stack->SetXStep(0);
    stack->SetPerRow(kMaxHandCards);
    stack->SetEnabledFlag(0);
    SetPlayAreaLook(play, 1);
    SetPlayAreaLook(previous, 0);

    c.passSign[view] = AttachHiddenImage(this, "放弃标志", "game.passsign", this);
    c.passSign2[view] = c.passSign[view] ? AttachHiddenImage(this, "放弃标志", "game.passsign", this) : nullptr;
    if (!c.passSign2[view]) return 0;

    const std::string stripName = "玩家" + std::to_string(view) + "明牌";
    c.shownHand[view] = AttachCreated<CardStrip>(this, stripName.c_str(), 0, 0, this);
    if (!c.shownHand[view]) return 0;
    c.shownHand[view]->Enable(0);
    if (view != 1) c.shownHand[view]->SetPerRow(9);

    for (int kind = 0; kind < PROP_COUNT; ++kind) {
        auto prop = std::make_unique<SatelliteControl<GUI>>();
        if (!prop->FromAnimation(kProps[kind].name, kProps[kind].resource, 0, 0, this, 0)) return 0;
        if (!AttachSatellite(top, std::move(prop), &c.prop[view][kind], 0, 0)) return 0;
        c.prop[view][kind]->Show(0);
        c.prop[view][kind]->Enable(0);
    }
    return 1;
}

int GameUI::MakeButtons()
{
    GameChildren& c = m_children;
    struct ButtonMaker {
        uiButton** slot;
        const char* name;
        const char* resource;
        int hidden;
        int disabled;
    };
    const ButtonMaker buttons[] = {
        {&c.start, "开始按钮", "game.buttonstart", 1, 0},
        {&c.play, "出牌按钮", "game.buttonout", 1, 0},
        {&c.hint, "提示按钮", "game.buttonhint", 1, 0},
        {&c.roar, "硬牌按钮", "game.buttonroar", 1, 0},
        {&c.noRoar, "不硬牌按钮", "game.buttonnoroar", 1, 0},
        {&c.pass, "放弃按钮", "game.buttonpass", 1, 0},
        {&c.arrange, "理牌", "game.buttonbrandcards", 1, 1},
        {&c.lastRound, "上一手", "game.buttonlastturn", 1, 1},
        {&c.sort, "排序", "game.buttonsortscards", 1, 1},
        {&c.trust, "托管", "game.buttontrust", 1, 1},
        {&c.untrust, "解除托管", "game.buttonuntrust", 1, 0},
        {&c.seeCards, "申请看牌", "game.buttonshowcards", 1, 0},
        {&c.historyDown, "历史记录下", "game.buttonhistory", m_state.roomMode == 300 ? 1 : 0, 0},
        {&c.historyUp, "历史记录上", "game.buttonhist", 1, 0},
    };
    for (const ButtonMaker& b : buttons) {
        uiButton* button = *b.slot = AttachButton(this, b.name, b.resource, this, 0, 0);
        if (!button) return 0;
        if (b.hidden) button->Show(0);
        // The button's own enable: its disabled look, clicks refused, still
        // hit-testable (so that a later enable makes it take the mouse again).
        if (b.disabled) button->Enable(0);
    }

    c.ownTrustSign = AttachHiddenImage(this, "自己的托管标记", "game.trustsignself", this);
    return c.ownTrustSign ? 1 : 0;
}

int GameUI::MakeDialogs()
{
    GameChildren& c = m_children;
    c.exitDialog = AttachCreated<ExitDialog>(this, "退出对话框", 0, 0, this);
    if (!c.exitDialog) return 0;
    c.exitDialog->Show(0);

    c.result = AttachCreated<ResultPanel>(this, "结束面板", 0, 0, this);
    if (!c.result) return 0;
    c.result->Show(0);
    c.result->BringToFront();

    c.clock = AttachCreated<TurnClock>(this, "时钟", 0, 0, this);
    if (!c.clock) return 0;
    c.clock->Show(0);
    c.clock->Enable(0);
    c.clock->SetSeat(1);

    NoticeDialog** notices[] = {&c.refusalNotice, &c.onlookerNotice};
    const char* noticeNames[] = {"旁观被拒绝提示", "旁观玩家离开提示"};
    for (int i = 0; i < 2; ++i) {
        auto notice = std::make_unique<NoticeDialog>();
        if (!notice->FromAnimation(noticeNames[i], "game.setupback", 0, 0, this, 0)) return 0;
        *notices[i] = AdoptChild(this, std::move(notice), 0, 0);
        if (!*notices[i]) return 0;
        (*notices[i])->Show(0);
    }

    c.settings = AttachCreated<SettingsDialog>(this, "设置面板", 0, 0, this);
    if (!c.settings) return 0;
    c.settings->Show(0);
    c.settings->SetFont(0);

    c.award = AttachCreated<AwardDialog>(this, "奖状", 0, 0, this);
    if (!c.award) return 0;
    c.award->Show(0);
    return 1;
}

int GameUI::MakeEffects()
{
    GameChildren& c = m_children;
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        c.effects[i] = AttachHiddenImage(this, kEffects[i].name, kEffects[i].resource, this);
        if (!c.effects[i]) return 0;
    }

    auto image = std::make_unique<GUI>();
    if (!image->FromTexture("摇摆动画", "game.bomb_0", 0, 0, 420, 294, this, 0)) return 0;
    c.bombRunImage = AdoptChild(this, std::move(image), 0, 0);
    if (!c.bombRunImage) return 0;
    c.bombRunImage->Show(0);
    c.bombRunImage->Enable(0);

    c.shuffle = AttachHiddenImage(this, "洗牌动画", "game.xipai", this);
    if (!c.shuffle) return 0;

    c.bottomAdvert = AttachCreated<uiHtmlView>(this, "底部广告", kAdvertW, kAdvertH, this);
    if (!c.bottomAdvert) return 0;
    c.bottomAdvert->Show(0);
    c.bottomAdvert->Enable(0);
    return 1;
}

// [SECTION] Frame update and dragging ---------------------------------------------

int GameUI::Update(float dt)
{
    (void)Pop(); // answers 1 whether or not a message was waiting
    if (!m_state.shakeSteps.empty()) {
        const plat::POINT step = m_state.shakeSteps.front();
        m_state.shakeSteps.pop_front();
        plat::Sleep(10);
        GUI* grandparent = GetParent() ? GetParent()->GetParent() : nullptr;
        if (grandparent) grandparent->SetPosition(step.x, step.y);
    }
    return GameViewBase::Update(dt);
}

void GameUI::OnChildDragMove(GUI* child, plat::POINT* position)
{
    if (!child || !position) return;
    plat::RECT area{};
    GetRect(&area);
    const int cw = child->GetWidth();
    const int ch = child->GetHeight();
    // At least a quarter of the child stays inside the game area.
    if (position->x < area.left - 3 * cw / 4 + 10) position->x = area.left - 3 * cw / 4 + 10;
    if (position->y < area.top - 3 * ch / 4) position->y = area.top - 3 * ch / 4;
    if (position->x > area.right - cw / 4) position->x = area.right - cw / 4;
    if (position->y > area.bottom - ch / 4 - 10) position->y = area.bottom - ch / 4 - 10;
}

void GameUI::OnLButton(int, int, int) {}

plat::HWND GameUI::FrameworkWindow() const
{
    plat::HWND window = m_pServices ? m_pServices->GetWindowHandle() : nullptr;
    return window ? window : GetWindowHandle();
}

void GameUI::PlaySound(const char* name) { (void)PlayEffect(name, 100, 0, 1.0f, 0); } // the channel is not kept

// [SECTION] The framework's operations -------------------------------------------
//
// Game messages arrive here; the answers to the framework's other events
// are in GameUIEvents.cpp.

int GameUI::OnGameMessage(std::uint16_t id, const void* data, std::uint16_t length)
{
    if (IsDeferred())
        (void)Push(id, data, length); // a refused copy is dropped, as an unknown message is
    else
        (void)DispatchGameMessage(id, data, length); // a message the handler refused changes nothing
    return 0;
}

int GameUI::HandleMessage(std::uint16_t id, const void* data, std::uint16_t length)
{
    return DispatchGameMessage(id, data, length);
}
