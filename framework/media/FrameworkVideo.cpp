// The Framework's video panels and capture devices.
//
// [SECTION] The media client and the devices
// [SECTION] Panels
// [SECTION] Buttons and the props menu
// [SECTION] The media client's messages
#include "framework/media/FrameworkVideo.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/GuiEvents.h"
#include "engine/gui/uiStyleCtrl.h"
#include "framework/media/MediaClient.h"
#include "framework/media/VideoLayout.h"
#include "framework/media/VideoPropsMenu.h"
#include "framework/media/uiVideoCanvas.h"
#include "framework/media/uiVideoPanel.h"
#include "framework/shell/Framework.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/LayoutIni.h"
#include "framework/shell/Player.h"
#include "framework/shell/VideoPlacement.h"
#include "framework/shell/uiItemList.h"

// Keeps one video panel per user and links three sides: the Framework's players, the media
// client's user ids and the running game. Panels are made by account number and area id;
// SetMediaUserId later ties a panel to the id the media client uses, by which camera states and
// first frames find it. The control tree owns the panels while m_panels only points at them, so a
// panel must leave the map before it is destroyed. The game is asked where panels go and whether a
// button may act, and is told when a user's video starts.
FrameworkVideo::FrameworkVideo(Framework& framework) : m_framework(framework) {}

FrameworkVideo::~FrameworkVideo() = default;

std::unique_ptr<FrameworkMedia> MakeFrameworkVideo(Framework& framework)
{
    return std::make_unique<FrameworkVideo>(framework);
}

// [SECTION] The media client and the devices

int FrameworkVideo::Login(const char* user, const char* password, int flag) { return MediaLogin(user, password, flag); }

int FrameworkVideo::EnterRoom(int room, const char* password, int flag) { return MediaEnterRoom(room, password, flag); }

void FrameworkVideo::EnumerateDevices() { m_devices.Enumerate(); }

void FrameworkVideo::OnNoAudioData(int index) { m_devices.OnNoAudioData(index); }

// [SECTION] Panels

void FrameworkVideo::CreateVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId)
{
    // A second call for the same user makes no second panel: the one in the map keeps its place
    // and only gets its canvas anew.
    if (uiVideoPanel* panel = FindVideoPanel(accountNumber, areaId)) {
        (void)panel->RecreateCanvas(); // without a client the panel stays without a canvas
        return;
    }
    Player* player = nullptr;
    if (!m_framework.GetPlayer(accountNumber, areaId, &player) || !player)
        return;
    auto made = std::make_unique<uiVideoPanel>();
    made->UseLayout(VideoLayout::Read(GetLayoutIni()));
    made->SetGameArea(GetGameArea());
    // Without a media client no panel can be built: that user has none.
    if (made->Create("视频", 180, 175, nullptr, 0) != 1)
        return;
    // From here the control tree owns the panel; the raw pointer is only observed, both here and
    // in the map.
    uiVideoPanel* panel = AdoptChild(&m_framework, std::move(made), 0, 0);
    if (!panel)
        return;
    panel->SetPlayer(accountNumber, areaId, player->GetNickname(), 0xFFFFFFFFu);
    // Both halves must match, since an account number alone does not name a user: 7 in area 1 and
    // 7 in area 2 are two users.
    std::uint32_t own[2] = {0, 0};
    if (m_framework.GetOwnUserId(own) && own[0] == accountNumber && own[1] == areaId)
        panel->SetOwn(1);
    // This looks at the own player's status, not at that of the panel's user: while the own player
    // is a looker-on, every panel made here has its audio buttons disabled.
    Player* ownPlayer = nullptr;
    if (m_framework.GetOwnPlayer(&ownPlayer) && ownPlayer && ownPlayer->GetStatus() == Player::kStatusLookerOn)
        panel->EnableAudioButtons(0);
    // Entered before the layout, because LayoutVideoPanels walks this map and would otherwise
    // leave the new panel unplaced.
    m_panels[UserId{accountNumber, areaId}] = panel;
    LayoutVideoPanels();
}

void FrameworkVideo::RemoveVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId)
{
    auto it = m_panels.find(UserId{accountNumber, areaId});
    if (it == m_panels.end())
        return;
    uiVideoPanel* panel = it->second;
    // Out of the map before the panel is destroyed, so that no lookup made during its removal can
    // return a pointer to it.
    m_panels.erase(it);
    if (GUI* parent = panel->GetParent())
        (void)parent->RemoveChild(panel, 1);
    else
        delete panel;
}

uiVideoPanel* FrameworkVideo::FindVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) const
{
    auto it = m_panels.find(UserId{accountNumber, areaId});
    return it == m_panels.end() ? nullptr : it->second;
}

// Walks the whole map, as it is keyed by user and not by media id. Should two panels carry the
// same media id, the first in key order is answered.
uiVideoPanel* FrameworkVideo::FindVideoPanelByMediaId(int mediaUserId) const
{
    for (const auto& [key, panel] : m_panels)
        if (panel->GetMediaUserId() == mediaUserId)
            return panel;
    return nullptr;
}

void FrameworkVideo::SetMediaUserId(std::uint32_t accountNumber, std::uint32_t areaId, const char* name,
                                    int mediaUserId)
{
    uiVideoPanel* panel = FindVideoPanel(accountNumber, areaId);
    if (!panel)
        return;
    panel->SetPlayer(accountNumber, areaId, name, 0xFFFFFFFFu);
    panel->SetMediaUserId(mediaUserId);
    // The user's first frame may have come before his id (or before the
    // id of a new client): its 3030 found no panel and is not posted again.
    TextureRegion region{};
    MediaClient* client = GetMediaClient();
    const uiVideoCanvas* canvas = panel->GetCanvas();
    // Catches up only when the canvas does not show this user yet and a texture exists. The region
    // must be checked for a texture as well, because GetSlotRegion also answers true for a slot
    // that has had no frame.
    if (client && canvas && canvas->GetUserId() != mediaUserId && client->GetSlotRegion(mediaUserId, &region) &&
        region.texture)
        OnFirstFrame(mediaUserId);
}

// Asks the game for each panel's place and applies it together with the framework's width. Without
// a game every panel gets the empty placement.
void FrameworkVideo::LayoutVideoPanels()
{
    GameViewBase* game = GetGameArea();
    // By key, looked up again each time: the game's answer may change the
    // map.
    std::vector<UserId> keys;
    for (const auto& entry : m_panels)
        keys.push_back(entry.first);
    for (const UserId& key : keys) {
        // If the game's answer for the first of three keys removes the second panel, the second
        // key is not found here and is skipped. A panel added meanwhile is not in keys and is left
        // out of this pass.
        auto it = m_panels.find(key);
        if (it == m_panels.end())
            continue;
        uiVideoPanel* panel = it->second;
        VideoPlacement placement{};
        if (game)
            (void)game->GetVideoPlacement(panel->GetAccountNumber(), panel->GetAreaId(), &placement);
        panel->ApplyPlacement(placement, m_framework.GetWidth());
    }
}

// The colour is passed on as unsigned bits, so -1 becomes 0xFFFFFFFF, the value CreateVideoPanel
// and SetMediaUserId pass. Answers 0 when the user has no panel.
int FrameworkVideo::SetVideoPanelName(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& name,
                                      int colour)
{
    uiVideoPanel* panel = FindVideoPanel(accountNumber, areaId);
    if (!panel)
        return 0;
    panel->SetPlayer(accountNumber, areaId, name.c_str(), static_cast<std::uint32_t>(colour));
    return 1;
}

int FrameworkVideo::SetVideoPanelLogo(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& resource,
                                      int frame)
{
    uiVideoPanel* panel = FindVideoPanel(accountNumber, areaId);
    return panel ? panel->SetLogo(resource.c_str(), frame) : 0;
}

void FrameworkVideo::HideVideoPanelButtons()
{
    for (const auto& [key, panel] : m_panels)
        panel->HideButtons();
}

void FrameworkVideo::SetFaceFrame(std::uint32_t accountNumber, std::uint32_t areaId, int sizeCode, const char* file)
{
    if (uiVideoPanel* panel = FindVideoPanel(accountNumber, areaId))
        (void)panel->SetFaceFrame(sizeCode, file); // a name that leaves the resource directory is refused
}

// Drops the pointers only. The panels themselves are not deleted here, as the control tree owns
// them.
void FrameworkVideo::ForgetVideoPanels() { m_panels.clear(); }

// [SECTION] Buttons and the props menu

int FrameworkVideo::OnVideoPanelButton(int code, std::uint32_t accountNumber, std::uint32_t areaId)
{
    uiVideoPanel* panel = FindVideoPanel(accountNumber, areaId);
    if (!panel)
        return 0;
    // The game is asked before any code runs, the props menu included; a nonzero answer from it
    // ends the press here.
    GameViewBase* game = GetGameArea();
    if (game && game->OnBeforePropUse(code, accountNumber, areaId))
        return 0;
    if (code == uiVideoPanel::CODE_PROPS) {
        OpenPropsMenu(accountNumber, areaId);
        return 1;
    }
    return panel->RunButtonCode(code);
}

void FrameworkVideo::OpenPropsMenu(std::uint32_t accountNumber, std::uint32_t areaId)
{
    Player* target = nullptr;
    uiItemList* list = m_framework.GetItemList();
    if (!m_framework.GetPlayer(accountNumber, areaId, &target) || !target || !list)
        return;
    // The list is one shared control of the Framework, so the items of the last opening must go
    // before new ones are added.
    list->ReleaseItems();
    list->SetPosition(0, 0);
    list->SetSize(m_framework.GetWidth(), m_framework.GetHeight());
    list->Show(1);
    list->BringToFront();

    PropsMenuAsker asker;
    Player* own = nullptr;
    std::uint32_t ownIds[2] = {0, 0};
    // All three answers are needed. If one fails, the asker keeps its defaults and the items are
    // built without the own player's status, membership or game state.
    if (m_framework.GetOwnPlayer(&own) && own && m_framework.GetOwnUserId(ownIds)) {
        asker.known = true;
        asker.isTarget = ownIds[0] == accountNumber && ownIds[1] == areaId;
        asker.status = own->GetStatus();
        asker.member = own->GetMember();
        asker.gameState = own->GetGameState();
    }
    // Each item carries the target's account number and area id, so a choice made later still
    // names the user whose button was pressed.
    for (const PropsMenuItem& item : BuildPropsMenuItems(target->GetNickname(), asker))
        list->SetItem(item.text.c_str(), item.key, accountNumber, areaId);

    // Inside the game area (the framework without one), 10 pixels from its
    // edges where the menu would reach past them.
    const GUI* area = GetGameArea();
    if (!area)
        area = &m_framework;
    // Right and bottom are position plus size: an area at 100, 50 of 800 x 600 gives 100, 50, 900,
    // 650.
    const plat::RECT bounds{area->GetAbsX(), area->GetAbsY(), area->GetAbsX() + area->GetWidth(),
                            area->GetAbsY() + area->GetHeight()};
    // The list was sized to cover the whole framework, so the menu is placed by the size of its
    // background instead. Without a background it counts as 0 x 0.
    const GUI* back = list->GetBackground();
    const plat::POINT at = PlacePropsMenu(m_framework.GetMouseX(), m_framework.GetMouseY(),
                                          back ? back->GetWidth() : 0, back ? back->GetHeight() : 0, bounds);
    list->SetAbsPosition(at.x, at.y);
    list->SetRole(ROLE_POPUP);
}

// [SECTION] The media client's messages

void FrameworkVideo::TellGame(const uiVideoPanel* panel) const
{
    if (GameViewBase* game = GetGameArea())
        (void)game->OnMediaState(panel->GetAccountNumber(), panel->GetAreaId(),
                                 static_cast<std::uint8_t>(panel->GetCameraByte()),
                                 panel->IsCameraClosed()); // the game's answer is not used
}

// A state for a media id that no panel carries yet, or for a panel without a canvas, is dropped.
void FrameworkVideo::OnCameraState(int mediaUserId, int state)
{
    uiVideoPanel* panel = FindVideoPanelByMediaId(mediaUserId);
    if (panel && panel->GetCanvas())
        panel->OnCameraState(state); // the game hears of it from the panel
}

// Reached from the media client's message and from SetMediaUserId, which calls it when the frame
// came before the id. An id that no panel carries is ignored.
void FrameworkVideo::OnFirstFrame(int mediaUserId)
{
    uiVideoPanel* panel = FindVideoPanelByMediaId(mediaUserId);
    if (!panel)
        return;
    LogPrintf(LOG_INFO, "视频数据%d", mediaUserId);
    (void)panel->OnVideoStarted(mediaUserId);
    // Told last, so the game reads the panel's camera state as it is after the video has started.
    TellGame(panel);
}
