// uiHtmlView: a web page in a framework panel (its address from the layout
// file or the server) and the game's advert view. It owns a native child
// window of the kernel's window, class "static", in which the browser
// lives; the window follows the control's place and visibility once the
// view has been sent to a page, and stays hidden before: an empty browser
// is only a blank box (the adverts' addresses come from the server, which
// may send none).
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
    // window, hidden until the first page) and the browser in it. 1 when the window or the host cannot
    // be made (the view then shows nothing), else the host's Create.
    int OnInitialize(int w, int h) override;
    // The window to (absolute x + 1, absolute y + 1) at (w - 2) x (h - 2),
    // the browser over all of it.
    void OnSized(int w, int h) override;
    // A dragged panel takes the window along.
    void OnDragMoved() override;
    // The window is shown with the control only once it has a page.
    void OnShow(int visible) override;

    // Added operations, after those of GUI.
    // show: the window is shown only while the control itself is visible
    // and has a page (0 otherwise); hide: hidden. Answers ShowWindow's
    // answer.
    int ShowNative(bool show) override;
    // Shows a web page or the blank page (other schemes are refused and
    // logged): the host flags become no border and no scroll bar, the
    // browser goes there silently, and the window shows while the control
    // is visible. 0 for a null, empty or refused address (the window keeps
    // its page, or stays hidden without one); 1 otherwise (also without a
    // browser, when nothing is shown).
    int Navigate(const char* url) override;
    // The view's browser was sent to a page: its window may show.
    bool HasPage() const;

    plat::HWND GetNativeWindow() const;
    WebBrowserHost* GetBrowserHost() const;

private:
    struct Data;
    ControlData<Data> m_data;
};
