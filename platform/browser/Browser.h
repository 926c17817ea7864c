// The layer's web browser: an HTML page shown in a child window of the
// program's window, in place of the platform's embedded browser control.
// It does what a host of that control drives: navigating (the site hears
// before a navigation and may cancel it, and when the document is
// complete), the ready state, writing HTML into the open document, scrolling,
// options and host flags, following links, the right button and the wheel.
// Only about:blank has a page here: other addresses give a blank document
// too (there is no network), and nothing is fetched or run.
//
// Everything runs on the user-interface thread. The browser calls its site
// from inside its own operations and window messages; a site must not
// destroy the browser from those calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace plat::browser {

class HtmlPage;

// Ready states, numbered as the platform's READYSTATE values.
enum : int {
    READYSTATE_UNINITIALIZED = 0,
    READYSTATE_LOADING = 1,
    READYSTATE_LOADED = 2,
    READYSTATE_INTERACTIVE = 3,
    READYSTATE_COMPLETE = 4,
};

// Host flags the browser reads (the platform's DOCHOSTUIFLAG bits).
enum : DWORD {
    HOSTFLAG_NO3DBORDER = 0x4, // no sunken border round the page
    HOSTFLAG_SCROLL_NO = 0x8,  // no scroll bar
};

// Options, numbered as the host numbers them; each keeps an int.
enum : int { BROWSER_OPTION_COUNT = 8 };

// What the browser asks of and tells the program that embeds it. All texts
// are GBK.
class BrowserSite {
public:
    virtual ~BrowserSite() = default;
    // The host flags; read whenever a new document is made.
    virtual DWORD HostFlags() = 0;
    // A link's address before it is followed: true with *out in its place.
    virtual bool TranslateUrl(const std::string& url, std::string* out) = 0;
    // The right button went up in the page at that screen point; the
    // browser shows no menu of its own.
    virtual void ContextMenu(POINT screen) = 0;
    // Before a navigation; *cancel (false on entry) true stops it.
    virtual void BeforeNavigate(const std::string& url, bool* cancel) = 0;
    virtual void DownloadBegin() = 0;
    virtual void ProgressChange(int progress, int progressMax) = 0;
    virtual void DownloadComplete() = 0;
    // The navigation reached its document, and the document is complete.
    virtual void NavigateComplete(const std::string& url) = 0;
    virtual void DocumentComplete(const std::string& url) = 0;
};

class Browser {
public:
    // A browser in a new child window of parent over rect (the parent's
    // client coordinates), with no document yet; site may be null. Null
    // when parent is not a window.
    static std::unique_ptr<Browser> Create(HWND parent, const RECT& rect, BrowserSite* site);
    // Destroys the browser's window.
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // The child window (null once a parent's destruction took it) and its
    // parent.
    HWND Window() const { return m_hwnd; }
    HWND Parent() const { return m_parent; }
    // Places the window (parent client coordinates); an empty rectangle
    // leaves nothing of it to see.
    void SetRect(const RECT& rect);

    // Tells the site, then (unless it cancels) makes a new, empty document
    // for the address and completes it at once, telling the site again.
    // While navigations are held (HoldNavigations) a navigation stops at
    // READYSTATE_LOADING and keeps the document it had.
    void Navigate(const std::string& url);
    int ReadyState() const { return m_readyState; }
    const std::string& Url() const { return m_url; }

    // The document's write stream: writes on an open document append; a
    // write on a closed or absent document starts a new, empty one first.
    bool HasDocument() const { return m_page != nullptr; }
    void Write(std::string_view gbkHtml);
    // Ends writing (false without a document); what was written stays.
    bool CloseDocument();
    // Empties the document and leaves it open (making one when absent).
    void OpenDocument();

    // Scrolls to a document point; a negative coordinate means the scroll
    // size on that axis, that is the end. Positions are kept inside the
    // content. False without a document.
    bool ScrollTo(int x, int y);
    // The content's scroll size: at least the page's view. False without a
    // document.
    bool GetScrollSize(int* width, int* height);
    // The top-left document point shown.
    POINT ScrollPosition();

    // Options 0 to BROWSER_OPTION_COUNT - 1; false for any other index.
    bool SetOption(int option, int value);
    bool GetOption(int option, int* value) const;

    // History, home, search, refresh and stop: there is nothing to do.
    void GoBack() {}
    void GoForward() {}
    void GoHome() {}
    void GoSearch() {}
    void Refresh() {}
    void Stop() {}

    // The document's page (null without one), for what shows its state.
    HtmlPage* Page() const { return m_page.get(); }
    // Draws the page into the window now (the window's paint does this).
    void Paint();

    // While on, navigations stop at READYSTATE_LOADING (for the code that
    // waits on the ready state). Answers the old setting.
    static bool HoldNavigations(bool hold);

    // The window procedure's side.
    LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam);

private:
    Browser(HWND parent, BrowserSite* site);
    struct Layout;
    Layout Measure();
    void NewDocument();
    void Invalidate();
    void ClampScroll(const Layout& l);
    void ScrollBy(int dy);
    void OnLeftDown(int x, int y);
    void OnLeftUp(int x, int y);
    void OnMouseMove(int x, int y);
    void FollowLink(int x, int y);

    HWND m_hwnd = nullptr;
    HWND m_parent = nullptr;
    BrowserSite* m_site = nullptr;
    std::unique_ptr<HtmlPage> m_page;
    std::string m_url;
    int m_readyState = READYSTATE_UNINITIALIZED;
    DWORD m_hostFlags = 0; // of the current document
    int m_options[BROWSER_OPTION_COUNT] = {};
    int m_scrollX = 0;
    int m_scrollY = 0;
    bool m_scrollEndX = false;
    bool m_scrollEndY = false;
    // The left button's press: in the page, or on the scroll bar's thumb
    // (with the grab offset).
    bool m_pressInPage = false;
    bool m_draggingThumb = false;
    int m_grabY = 0;
    POINT m_press{0, 0};
};

} // namespace plat::browser
