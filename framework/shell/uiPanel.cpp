// Configured panels: children built from the layout file's nodes through the
// control pools, laid out by their nodes, found by match, and their buttons'
// and edit controls' events turned into control notifications.
#include "framework/shell/uiPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/shell/ConfigLayout.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/ControlKey.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/GameViewBase.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiTitleBarPanel.h"
#include "framework/shell/uiUserList.h"

namespace {

// The kinds with a child map, in the maps' order: children are released
// (and so reused) in this order.
constexpr int kMappedKinds[] = {CK_GUI,           CK_STYLE_CTRL,    CK_TEXT_CTRL,     CK_CFG_ANI,
                                CK_HTML_VIEW,     CK_BUTTON,        CK_CFG_TITLE_BAR, CK_USER_LIST,
                                CK_CFG_ITEM_CASE, CK_CFG_ITEM_VIEW, CK_EDIT_CTRL,     CK_RICH_VIEW,
                                CK_GAME_AREA,     CK_CFG_GUI};

// The pool of a kind's controls; -1 for the kinds that are never pooled.
int PoolOf(int kind)
{
    // CK_GAME_AREA falls to the default because its control comes from GetGameArea. BuildChild and
    // ReleaseControl both branch off for it before they index a pool.
    switch (kind) {
    case CK_GUI: return POOL_GUI;
    case CK_BUTTON: return POOL_BUTTON;
    case CK_HTML_VIEW: return POOL_HTML_VIEW;
    case CK_STYLE_CTRL: return POOL_STYLE_CTRL;
    case CK_TEXT_CTRL: return POOL_TEXT_CTRL;
    case CK_USER_LIST: return POOL_USER_LIST;
    case CK_EDIT_CTRL: return POOL_EDIT_CTRL;
    case CK_RICH_VIEW: return POOL_RICH_VIEW;
    case CK_CFG_GUI: return POOL_PANEL;
    case CK_CFG_TITLE_BAR: return POOL_TITLE_BAR;
    case CK_CFG_ANI: return POOL_PLAIN;
    case CK_CFG_ITEM_CASE: return POOL_ITEM_CASE;
    case CK_CFG_ITEM_VIEW: return POOL_ITEM_VIEW;
    default: return -1;
    }
}

// The kinds whose control is a configured panel with children of its own.
bool IsConfiguredPanel(int kind)
{
    // BuildChild hands these kinds their node through SetConfig and then calls CreateChildren on
    // them. CK_CFG_ANI is left out, since it gets neither.
    return kind == CK_CFG_GUI || kind == CK_CFG_TITLE_BAR || kind == CK_CFG_ITEM_CASE || kind == CK_CFG_ITEM_VIEW;
}

// The kinds whose control is a panel (a plain panel has no node of its own).
bool IsPanelKind(int kind) { return IsConfiguredPanel(kind) || kind == CK_CFG_ANI; }

// A null control gives null, so the result of GetRegistered can be passed straight in.
uiPanel* AsPanel(GUI* control) { return dynamic_cast<uiPanel*>(control); }

// Gives a built control back: its own children first when it is a panel.
void ReleaseControl(int kind, GUI* control)
{
    // The game area is detached and nothing more. It must not reach a pool, because none created
    // it.
    if (kind == CK_GAME_AREA) {
        control->RemoveFromParent(0);
        return;
    }
    // The panel is emptied before it goes back, so that the next user of the pooled control does
    // not inherit children. DestroyChildren does nothing without a node, so the panel's node must
    // still be set here.
    if (IsConfiguredPanel(kind))
        if (uiPanel* panel = AsPanel(control))
            panel->DestroyChildren();
    if (kind == CK_USER_LIST)
        if (auto* list = dynamic_cast<uiUserList*>(control))
            list->DestroyChildren();
    const int pool = PoolOf(kind);
    if (pool >= 0)
        GetControlPool(pool).Release(control);
}

} // namespace

uiPanel::uiPanel() = default;
uiPanel::~uiPanel() = default;

// The index into kMappedKinds is also the index into m_children, so kMapCount must equal the
// length of that array. A new kind needs an entry in the array and a larger count; callers treat
// -1 as a kind that builds no control.
int uiPanel::MapOf(int kind)
{
    for (int i = 0; i < kMapCount; ++i)
        if (kMappedKinds[i] == kind)
            return i;
    return -1;
}

GUI* uiPanel::GetRegistered(int kind, int id) const
{
    const int map = MapOf(kind);
    if (map < 0)
        return nullptr;
    auto it = m_children[map].find(id);
    return it == m_children[map].end() ? nullptr : it->second;
}

// Only the pointer changes. Children already built stay registered and attached until
// DestroyChildren, and the node must outlive the panel's use of it.
int uiPanel::SetConfig(ConfigNode* node)
{
    if (!node)
        return 0;
    m_lpPanelConfig = node;
    return 1;
}

GUI* uiPanel::CreateFromPool(ConfigNode* node)
{
    const char* name = node->caption.c_str();
    const char* resource = node->resource.c_str();
    switch (node->kind) {
    case CK_GUI:
        // A plain control may come without a resource, and then the overload without one is used.
        // The kinds in the default branch never receive the node's resource, even if it has one.
        return node->resource.empty() ? GetControlPool(POOL_GUI).Create(name, 0, 0, nullptr, 0)
                                      : GetControlPool(POOL_GUI).Create(name, resource, 0, 0, nullptr, 0);
    case CK_BUTTON:
        return GetControlPool(POOL_BUTTON).CreateButton(name, resource, nullptr);
    case CK_STYLE_CTRL:
    case CK_CFG_ANI:
        return GetControlPool(PoolOf(node->kind)).Create(name, resource, 0, 0, nullptr, 0);
    default:
        return PoolOf(node->kind) >= 0 ? GetControlPool(PoolOf(node->kind)).Create(name, 0, 0, nullptr, 0) : nullptr;
    }
}

void uiPanel::Register(int kind, const ConfigNode* node, GUI* control)
{
    const int map = MapOf(kind);
    if (map < 0)
        return;
    // On a duplicate id emplace leaves the first entry as it is. With two buttons of id 7,
    // GetRegistered(CK_BUTTON, 7) keeps answering the first one.
    if (!m_children[map].emplace(node->id, control).second) {
        // The layout file is expected to keep ids unique per kind and panel:
        // the control is shown but never found or notified.
        LogPrintf(LOG_INFO, "Duplicate ID %d of %s in panel %s: the control is not registered", node->id,
                  ControlKindName(kind), GetName());
        // The kind is stored with the control because DestroyChildren needs it to choose the right
        // pool.
        m_unregistered.emplace_back(kind, control);
    }
}

// The settings are applied only when the control and the node both have the class the kind
// implies; if either cast fails, the control keeps what it had.
void uiPanel::ApplyContent(ConfigNode* node, GUI* control)
{
    switch (node->kind) {
    case CK_STYLE_CTRL:
        if (auto* style = dynamic_cast<uiStyleCtrl*>(control))
            if (auto* config = dynamic_cast<StyleCtrlConfig*>(node))
                style->SetVertical(config->vertical);
        break;
    case CK_TEXT_CTRL:
        if (auto* text = dynamic_cast<uiTextCtrl*>(control))
            if (auto* config = dynamic_cast<TextCtrlConfig*>(node)) {
                text->SetAutoSize(1);
                text->SetFont(0); // the painter's default font
                text->SetText(config->text.c_str(), 0);
                text->SetTextColor(static_cast<uint32_t>(config->color));
            }
        break;
    case CK_EDIT_CTRL:
        if (auto* edit = dynamic_cast<uiEditCtrl*>(control))
            if (auto* config = dynamic_cast<EditCtrlConfig*>(node)) {
                edit->SetCaretColor(static_cast<uint32_t>(config->cursorColor));
                edit->SetTextColor(static_cast<uint32_t>(config->contentColor));
            }
        break;
    default:
        break;
    }
}

// The order is: take the control from its pool, give it its node, attach it, set its flags,
// register it, build its own children. A failure up to attaching returns the control to its pool;
// a later one leaves it registered, for DestroyChildren to release.
bool uiPanel::BuildChild(ConfigNode* node)
{
    const int kind = node->kind;
    // The node's flags are not applied to the game area, and a failure leaves nothing to give
    // back.
    if (kind == CK_GAME_AREA) {
        GUI* area = GetGameArea();
        if (!area) {
            LogPrintf(LOG_INFO, "Can't create game interface!");
            return false;
        }
        if (!AppendChild(area, 0, 0))
            return false;
        Register(kind, node, area);
        return true;
    }

    GUI* control = CreateFromPool(node);
    if (!control)
        return false;
    // The index is valid here: CreateFromPool answers a control only for kinds that have a pool.
    ControlPool& pool = GetControlPool(PoolOf(kind));
    uiPanel* panel = IsConfiguredPanel(kind) ? AsPanel(control) : nullptr;
    // The node is set while the panel is still unattached, so a refusal can send it straight back
    // to the pool.
    if (IsConfiguredPanel(kind) && (!panel || !panel->SetConfig(node))) {
        pool.Release(control);
        return false;
    }
    auto* list = kind == CK_USER_LIST ? dynamic_cast<uiUserList*>(control) : nullptr;
    if (kind == CK_USER_LIST && (!list || !list->SetConfig(dynamic_cast<UserListConfig*>(node)))) {
        pool.Release(control);
        return false;
    }
    // Not attached, the control belongs to no one: back to its pool.
    if (!AppendChild(control, 0, 0)) {
        pool.Release(control);
        return false;
    }
    if (kind == CK_HTML_VIEW)
        if (auto* view = dynamic_cast<WebPageView*>(control))
            if (auto* config = dynamic_cast<HtmlViewConfig*>(node))
                (void)view->Navigate(config->url.c_str()); // a refused address shows nothing
    control->Show(node->render);
    control->Enable(node->capture);
    control->SetDraggable(node->dragDrop);
    control->SetFitToControl(node->filling);
    ApplyContent(node, control);
    // Registered before its children are built, so that a sub-panel whose
    // children fail is still released with the rest.
    Register(kind, node, control);
    // The list's own result decides whether this child counts as built. A list that fails is
    // already registered and is released with its siblings.
    if (list)
        return list->Build() != 0;
    // This recursion completes the whole subtree before the next sibling is started, and a failure
    // deep down travels up through every level as false.
    if (panel && !panel->CreateChildren())
        return false;
    if (auto* titleBar = kind == CK_CFG_TITLE_BAR ? dynamic_cast<uiTitleBarPanel*>(control) : nullptr)
        (void)titleBar->SetMaximized(titleBar->IsMaximized()); // its buttons match the window
    return true;
}

int uiPanel::CreateChildren()
{
    if (!m_lpPanelConfig)
        return 0;
    // Building again therefore replaces the old children instead of adding a second set.
    DestroyChildren();
    for (const auto& child : m_lpPanelConfig->children) {
        ConfigNode* node = child.get();
        // These nodes are passed over without failing the panel, unlike a mapped kind whose
        // control cannot be built.
        if (node->kind == CK_CFG_FRAMEWORK || node->kind == CK_CFG_CHAT_PANEL || MapOf(node->kind) < 0)
            continue;
        // Stopping here also skips both layout steps below, so after a 0 the children built so far
        // have not been placed by this call.
        if (!BuildChild(node))
            return 0;
    }
    (void)ApplyLayout(this, m_lpPanelConfig); // a panel without a parent keeps its place
    // The children come after the panel's own layout, so they are placed against the size the
    // panel has just been given.
    ApplyChildLayouts();
    return 1;
}

void uiPanel::DestroyChildren()
{
    if (!m_lpPanelConfig)
        return;
    for (int map = 0; map < kMapCount; ++map) {
        // Emptied first: releasing a control may reach this panel again
        // (OnSized, OnShow).
        std::map<int, GUI*> children;
        // After the swap a nested ApplyChildLayouts finds no control of this kind, so it cannot
        // touch one that is being released.
        children.swap(m_children[map]);
        for (const auto& [id, control] : children)
            ReleaseControl(kMappedKinds[map], control);
    }
    std::vector<std::pair<int, GUI*>> unregistered;
    unregistered.swap(m_unregistered);
    // These controls are in no map, so without this loop they would stay attached after the panel
    // was emptied.
    for (const auto& [kind, control] : unregistered)
        ReleaseControl(kind, control);
}

void uiPanel::ApplyChildLayouts()
{
    if (!m_lpPanelConfig)
        return;
    // Nodes without a registered control are passed over. This matters when a size change arrives
    // in the middle of CreateChildren: only the children registered so far are laid out.
    for (const auto& child : m_lpPanelConfig->children)
        if (GUI* control = GetRegistered(child->kind, child->id))
            (void)ApplyLayout(control, child.get());
}

int uiPanel::Reload(ConfigNode* node)
{
    // A null node is refused before anything is released, so the old children and the old node
    // remain.
    if (!SetConfig(node))
        return 0;
    // The release works from the maps and not from the node, so the old children are found
    // although the new node is already set.
    DestroyChildren();
    if (!CreateChildren())
        return 0;
    (void)ApplyLayout(this, m_lpPanelConfig);
    ApplyChildLayouts();
    return 1;
}

GUI* uiPanel::FindChild(const ConfigMatch& match)
{
    // The panel tests its own node first. Parents rely on this: they do not test a sub-panel's
    // node themselves but leave it to the recursive call.
    if (m_lpPanelConfig && match.Matches(m_lpPanelConfig))
        return this;
    if (!m_lpPanelConfig)
        return nullptr;
    for (const auto& child : m_lpPanelConfig->children) {
        const ConfigNode* node = child.get();
        // This range test depends on the leaf kinds being numbered without a panel kind between
        // CK_GUI and CK_RICH_VIEW.
        if (node->kind >= CK_GUI && node->kind <= CK_RICH_VIEW) {
            if (node->kind != match.kind)
                continue;
            GUI* control = GetRegistered(node->kind, node->id);
            if (control && match.Matches(node))
                return control;
        } else if (IsPanelKind(node->kind)) {
            // BuildChild sets no node on a CK_CFG_ANI panel, and without one the nested search
            // answers null at once.
            if (uiPanel* panel = AsPanel(GetRegistered(node->kind, node->id)))
                if (GUI* found = panel->FindChild(match))
                    return found;
        }
    }
    return nullptr;
}

int uiPanel::ShowNative(bool show)
{
    // All three kinds are in kMappedKinds, so MapOf cannot give -1 as an index here. A CK_CFG_GUI
    // child is itself a uiPanel, which carries the call further down.
    for (int kind : {CK_HTML_VIEW, CK_RICH_VIEW, CK_CFG_GUI})
        for (const auto& [id, control] : m_children[MapOf(kind)])
            if (auto* follower = dynamic_cast<NativeWindowFollower*>(control))
                (void)follower->ShowNative(show); // each view's own answer
    return 1;
}

void uiPanel::OnShow(int visible) { (void)ShowNative(visible != 0); }

void uiPanel::OnSized(int, int) { ApplyChildLayouts(); }

void uiPanel::OnDragMoved()
{
    // Sub-panels repeat this loop for their own children, so a drag of the outermost panel reaches
    // nested web views.
    for (int kind : {CK_HTML_VIEW, CK_RICH_VIEW, CK_CFG_GUI})
        for (const auto& [id, control] : m_children[MapOf(kind)])
            control->OnDragMoved();
}

void uiPanel::Notify(int code, int kind, GUI* sender, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (!m_lpPanelConfig)
        return;
    FrameworkServices* framework = nullptr;
    if (GetFrameworkServices(&framework) != 0 || !framework)
        return;
    for (const auto& child : m_lpPanelConfig->children) {
        // The sender carries no node, so it is traced back by comparing it with the control
        // registered for each node of that kind. A sender that is not registered matches none, and
        // nothing is sent.
        if (child->kind != kind || GetRegistered(kind, child->id) != sender)
            continue;
        // One click is one notification, also where two nodes share the
        // sender's id.
        (void)framework->OnControlNotify(code, static_cast<int>(wparam), static_cast<int>(lparam),
                                         ControlKey{ControlKindName(kind), child->id, child->keyword});
        return;
    }
}

int uiPanel::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // The code fixes the kind to search, so a click from a control that is not a registered button
    // ends in Notify without a notification.
    if (code == EV_BUTTON_CLICK)
        Notify(code, CK_BUTTON, sender, wparam, lparam);
    else if (code == EV_EDIT_ENTER)
        Notify(code, CK_EDIT_CTRL, sender, wparam, lparam);
    return 0;
}
