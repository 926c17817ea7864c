// WebBrowserHost: embeds one web browser in a native parent window and
// gives its users a few plain operations (navigate, write HTML into the
// open document, scroll, position, options, host flags); the browser's
// events reach a WebBrowserListener. The browser is the platform layer's
// (platform/browser); the host is its site, answering what the browser asks
// (host flags, the "app:" links, the right button) and passing its events
// on. Everything happens on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "platform/Types.h"

namespace plat::browser {
class Browser;
}

// The browser's options (the host's numbering).
enum BrowserOption : int {
    BO_OFFLINE = 0,
    BO_SILENT = 1,
    BO_MENUBAR = 2,
    BO_TOOLBAR = 3, // an int; the others are on or off
    BO_STATUSBAR = 4,
    BO_ADDRESSBAR = 5,
    BO_FULLSCREEN = 6,
    BO_RESIZABLE = 7,
};

// Host flags (DOCHOSTUIFLAG bits) that the views set.
enum : plat::DWORD {
    DOCHOSTUIFLAG_NO3DBORDER = 0x4,
    DOCHOSTUIFLAG_SCROLL_NO = 0x8,
};

// Told of the browser's events. Every operation does nothing by default;
// the host calls five of them (positions 2, 4, 6, 7 and 10), the others
// never. Texts are GBK and valid during the call only.
class WebBrowserListener {
public:
    virtual ~WebBrowserListener() = default;
    virtual void OnStatusTextChange(const char*) {}
    // Before a navigation: flags is 0; *cancel non-zero stops it.
    virtual void OnBeforeNavigate(const char* /*url*/, int /*flags*/, const char* /*targetFrame*/,
                                  const void* /*postData*/, int /*postDataLength*/, const char* /*headers*/,
                                  int* /*cancel*/)
    {
    }
    virtual void OnNavigateComplete(const char*) {}
    virtual void OnProgressChange(int /*progress*/, int /*progressMax*/) {}
    virtual void OnCommandStateChange(int, int) {}
    virtual void OnDownloadBegin() {}
    virtual void OnDownloadComplete() {}
    virtual void OnTitleChange(const char*) {}
    virtual void OnPropertyChange(const char*) {}
    // The navigation reached its document and the document completed (both
    // arrive here).
    virtual void OnDocumentComplete(const char* /*url*/) {}
    virtual void OnQuit() {}
    virtual void OnVisible(int) {}
    virtual void OnToolBar(int) {}
    virtual void OnMenuBar(int) {}
    virtual void OnStatusBar(int) {}
    virtual void OnFullScreen(int) {}
    virtual void OnTheaterMode(int) {}
    virtual void OnNewWindow(int*) {}
};

class WebBrowserHost;

// A new host with nothing created; null when memory runs out.
WebBrowserHost* CreateWebBrowserHost();

class WebBrowserHost {
public:
    WebBrowserHost(const WebBrowserHost&) = delete;
    WebBrowserHost& operator=(const WebBrowserHost&) = delete;

    // Closes the host and frees it.
    void Destroy();
    // Puts a browser over parent's client area, its events to listener
    // (may be null). 0 when parent is not a window or the host is created
    // already (nothing changes), or the browser cannot be made.
    int Create(plat::HWND parent, WebBrowserListener* listener);
    // Forgets the listener, ends the browser (its window goes) and forgets
    // the parent; a closed host can be created again. 1.
    int Close();
    // The browser's place in the parent's client area; 1.
    int SetPosition(int x, int y, int w, int h);
    // Navigates the browser (GBK); 1, or 0 without a browser.
    int Navigate(const char* url);
    // A blank page (about:blank, waited for up to a second) with html
    // written into it and closed. 0 without a browser or when the parent
    // window went during the wait; else WriteHTML's answer.
    int LoadHTML(const char* html);
    // Writes html into the current document, closing it afterwards when
    // close is non-zero; a document left open takes every later write at
    // its end. 0 without a document.
    int WriteHTML(const char* html, int close);
    // Closes the document and opens a new, empty one; 1.
    int Clear();
    // Scrolls to (x, y); a negative coordinate means the scroll size on
    // that axis (the end). 0 without a document.
    int ScrollTo(int x, int y);
    // The document's scroll width and height; 0 without a document.
    int GetScrollSize(int* width, int* height);
    // 1 when set; 0 for an option outside 0 to 7 or without a browser.
    int SetOption(BrowserOption option, int on);
    // *on = 1 when the option is on, else 0; 1 on success.
    int GetOption(BrowserOption option, int* on);
    // The DOCHOSTUIFLAG word the browser reads when it makes a document;
    // answers the previous flags.
    plat::DWORD SetHostFlags(plat::DWORD flags);
    plat::DWORD GetHostFlags() const;
    plat::HWND GetParentWindow() const;
    // History, home, search, refresh and stop: nothing to do.
    void GoBack();
    void GoForward();
    void GoHome();
    void GoSearch();
    void Refresh();
    void Stop();

    // The browser while created, for the ready-state wait.
    plat::browser::Browser* GetBrowser() const;

    class WebBrowserSite;

private:
    friend WebBrowserHost* CreateWebBrowserHost();
    WebBrowserHost();
    ~WebBrowserHost();

    std::unique_ptr<WebBrowserSite> m_site;
};

// Owns a host and ends it with Destroy.
struct WebBrowserHostDeleter {
    void operator()(WebBrowserHost* host) const
    {
        if (host)
            host->Destroy();
    }
};
using WebBrowserHostPtr = std::unique_ptr<WebBrowserHost, WebBrowserHostDeleter>;

// Waits for the browser's ready state to reach state: 0 when it has (at
// once, without pumping, when it already had); meanwhile the window's
// messages are dispatched, re-entrantly, every 10 ms; -2 when the window
// was destroyed while waiting; -1 when timeoutMs (0: no limit) passed.
// A null browser never gets there (-1 at once).
int WaitForReadyState(plat::HWND window, int state, plat::DWORD timeoutMs, plat::browser::Browser* browser);

// The number an "app:N" link names (blanks and tabs after the colon
// skipped, digits up to the first other character, 0 without any); false
// for a link that is not one (not beginning with "app:", without regard to
// case).
bool ParseAppLink(const std::string& url, plat::WPARAM* number);
