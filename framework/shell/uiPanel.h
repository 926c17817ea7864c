// uiPanel: the container of the framework's window layout. A panel is given
// one node of the layout file and builds one child control per child node,
// of the kind the node names, from that kind's pool; it places them by their
// nodes whenever its size changes, routes its buttons' clicks and its edit
// controls' Enter key to the framework as control notifications, finds
// controls by kind, id and keyword anywhere below it, and keeps the native
// windows of its web views in step with itself.
//
// The panel observes its node (the layout file's tree owns it) and its
// children (the control tree owns them; released ones go to their pools).
// It keeps GUI's class record. All of it runs on the user-interface thread.
#pragma once

#include <map>
#include <vector>

#include "engine/gui/GUI.h"

class ConfigNode;
struct ConfigMatch;

// A control with a native window of its own that follows its panel's
// visibility (the web views). Panels pass their own ShowNative on to the
// panels and web views below them. The answer is the control's own.
class NativeWindowFollower
{
public:
    virtual int ShowNative(bool show) = 0;

protected:
    ~NativeWindowFollower() = default;
};

// A web view of the layout (kind 3 "HtmlView"): the panel navigates it to
// its node's address once it is attached. Navigate answers 0 for an address
// it refuses (it then shows nothing new), 1 otherwise.
class WebPageView : public NativeWindowFollower
{
public:
    virtual int Navigate(const char* url) = 0;

protected:
    ~WebPageView() = default;
};

class uiPanel : public GUI, public NativeWindowFollower
{
public:
    uiPanel();
    ~uiPanel() override;

    // Lays the children out again.
    void OnSized(int w, int h) override;
    // The web views and panels below re-place their native windows.
    void OnDragMoved() override;
    // ShowNative(visible).
    void OnShow(int visible) override;
    // 528 from a registered button and 514 from a registered edit control
    // become FrameworkServices::OnControlNotify with the node's kind name,
    // id and keyword; everything else is dropped. Always 0.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // --- added operations, in this order -----------------------------------
    // Passed on to every web view and panel registered below this one; 1.
    int ShowNative(bool show) override;
    // Observes node; a null node is refused (0). Builds nothing.
    virtual int SetConfig(ConfigNode* node);
    // Releases the children, then builds one per child node (kinds 11 and
    // 16 build nothing), applies the node's four flags, registers it under
    // the node's id and lays everything out. A web view is navigated to its
    // node's address, a user list built from its node, a title bar's
    // buttons set by its maximised flag. 0 without a node or at the first
    // child that fails (those built stay attached and registered).
    virtual int CreateChildren();
    // Gives every child built here back to its pool (panels and user lists
    // first empty themselves); the game area is only detached. Nothing
    // without a node.
    virtual void DestroyChildren();
    // Lays every registered child out again from its node.
    virtual void ApplyChildLayouts();
    // SetConfig(node), DestroyChildren, CreateChildren, the panel's own
    // layout and its children's. 0 when the node is refused or the children
    // fail.
    virtual int Reload(ConfigNode* node);

    // The control below this panel whose node matches, depth first: the
    // panel itself when its node matches; a leaf only when it is of the
    // match's kind; panels are followed whatever the match. Null when none.
    GUI* FindChild(const ConfigMatch& match);

    ConfigNode* GetConfig() const { return m_lpPanelConfig; }
    // The control registered for a kind's node id; null when none.
    GUI* GetRegistered(int kind, int id) const;

private:
    // The fourteen child maps, one per kind that builds a control.
    static constexpr int kMapCount = 14;
    static int MapOf(int kind);
    // Builds, attaches, flags and registers the control of one child node.
    bool BuildChild(ConfigNode* node);
    // The control of the node's kind from its pool; null when none.
    GUI* CreateFromPool(ConfigNode* node);
    // The node's own settings of a text, edit or style control.
    static void ApplyContent(ConfigNode* node, GUI* control);
    // Into the kind's map, or, for an id already held, among the
    // unregistered controls.
    void Register(int kind, const ConfigNode* node, GUI* control);
    void Notify(int code, int kind, GUI* sender, plat::WPARAM wparam, plat::LPARAM lparam);

    ConfigNode* m_lpPanelConfig = nullptr;
    std::map<int, GUI*> m_children[kMapCount];
    // Controls built for nodes whose id a control of the same kind already
    // holds: shown, never registered, released with the others.
    std::vector<std::pair<int, GUI*>> m_unregistered;
};
