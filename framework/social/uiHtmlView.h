// uiHtmlView: a web page in a framework panel (its address from the layout
// file or the server) and the game's advert view. It owns a native child
// window of the kernel's window, class "static", in which the browser
// lives; the window follows the control's place and visibility.
#pragma once

#include "engine/gui/ControlKit.h"
#include "engine/gui/GUI.h"
#include "framework/shell/uiPanel.h"
#include "platform/Types.h"

class WebBrowserHost;

// Kind 3 "HtmlView" of the layout: the panel navigates it to its node's
// address once attached, and its native window follows the panel.
class uiHtmlView : public GUI, public WebPageView {
    KV_RUNTIME_CLASS(uiHtmlView)
public:
    uiHtmlView();
    ~uiHtmlView() override;

    // The native window (title "AD", 100 x 100 at (0, 0) of the kernel's
    // window) and the browser in it. 1 when the window or the host cannot
    // be made (the view then shows nothing), else the host's Create.
    int OnInitialize(int w, int h) override;
    // The window to (absolute x + 1, absolute y + 1) at (w - 2) x (h - 2),
    // the browser over all of it.
    void OnSized(int w, int h) override;
    // A dragged panel takes the window along.
    void OnDragMoved() override;
    void OnShow(int visible) override;

    // Added operations, after those of GUI.
    // show: the window is shown only while the control itself is visible
    // (0 otherwise); hide: hidden. Answers ShowWindow's answer.
    int ShowNative(bool show) override;
    // Shows a web page or the blank page (other schemes are refused and
    // logged): the host flags become no border and no scroll bar, the
    // browser goes there silently. 0 for a null, empty or refused address;
    // 1 otherwise (also without a browser, when nothing is shown).
    int Navigate(const char* url) override;

    plat::HWND GetNativeWindow() const;
    WebBrowserHost* GetBrowserHost() const;

private:
    struct Data;
    ControlData<Data> m_data;
};
