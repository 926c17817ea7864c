// The web-browser host: the site between the platform's browser and the
// host's users, the plain operations over the browser and its document, and
// the ready-state wait that pumps the parent window's messages.
//
// Sections: [site] [host] [document] [wait]
#include "framework/social/WebBrowserHost.h"

#include <cctype>
#include <new>
#include <string>

#include "engine/render/Image32.h"
#include "engine/render/ImageFile.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/browser/Browser.h"
#include "platform/browser/HtmlPage.h"

namespace {

// Pictures other than GIF come through the engine's decoders.
bool DecodeWithEngine(const std::uint8_t* data, std::size_t size, plat::browser::BrowserImage* out)
{
    // The engine's loader takes its size as unsigned, so a larger size is refused instead of being
    // cut down by the cast.
    if (!data || size == 0 || size > 0xFFFFFFFFu)
        return false;
    Image32* image = nullptr;
    // An exception from the loader ends here as a null image, so a broken picture is only a false
    // answer to the browser.
    try {
        image = LoadImageByType(data, static_cast<unsigned>(size));
    } catch (...) {
        image = nullptr;
    }
    if (!image)
        return false;
    out->width = image->GetWidth();
    out->height = image->GetHeight();
    out->pixels.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
    // The output is packed with no gap between rows: in a picture 4 pixels wide, row 2 starts at
    // index 8. Row(y) gives the source row, so the source's own layout does not matter.
    for (int y = 0; y < out->height; ++y) {
        const uint32_t* row = image->Row(y);
        std::copy(row, row + out->width, out->pixels.begin() + static_cast<std::ptrdiff_t>(y) * out->width);
    }
    delete image;
    return true;
}

} // namespace

bool ParseAppLink(const std::string& url, plat::WPARAM* number)
{
    static const char kPrefix[] = "app:";
    if (url.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(url[static_cast<std::size_t>(i)])) != kPrefix[i])
            return false;
    std::size_t at = 4;
    while (at < url.size() && (url[at] == ' ' || url[at] == '\t'))
        ++at;
    // Digits wrap like the unsigned word they go into.
    plat::WPARAM n = 0;
    for (; at < url.size() && url[at] >= '0' && url[at] <= '9'; ++at)
        n = n * 10 + static_cast<plat::WPARAM>(url[at] - '0');
    if (number)
        *number = n;
    return true;
}

// [site] ---------------------------------------------------------------------

// What the browser asks of the host and tells it: the host flags, the
// "app:" links (each posts WM_APP with its number to the parent window and
// shows about:blank), the right button (WM_CONTEXTMENU to the parent with
// the cursor's screen point, and no menu of the browser's own), and its
// events, passed to the listener while one is set.
class WebBrowserHost::WebBrowserSite final : public plat::browser::BrowserSite {
public:
    plat::DWORD HostFlags() override { return hostFlags; }
    bool TranslateUrl(const std::string& url, std::string* out) override
    {
        plat::WPARAM number = 0;
        if (!ParseAppLink(url, &number))
            return false;
        *out = "about:blank";
        // Posted, not sent: the parent handles the number from its message queue after this call
        // has returned, not inside the browser's translation.
        plat::PostMessageA(parent, plat::WM_APP, number, 0);
        return true;
    }
    void ContextMenu(plat::POINT screen) override
    {
        // The parent must read x from WPARAM and y from LPARAM; the standard message packs both
        // into LPARAM.
        plat::PostMessageA(parent, plat::WM_CONTEXTMENU, static_cast<plat::WPARAM>(screen.x),
                           static_cast<plat::LPARAM>(screen.y));
    }
    void BeforeNavigate(const std::string& url, bool* cancel) override
    {
        // Without a listener *cancel keeps the value the browser gave it.
        if (!listener)
            return;
        int stop = 0;
        listener->OnBeforeNavigate(url.c_str(), 0, nullptr, nullptr, 0, nullptr, &stop);
        *cancel = stop != 0;
    }
    void DownloadBegin() override
    {
        if (listener)
            listener->OnDownloadBegin();
    }
    void ProgressChange(int progress, int progressMax) override
    {
        if (listener)
            listener->OnProgressChange(progress, progressMax);
    }
    void DownloadComplete() override
    {
        if (listener)
            listener->OnDownloadComplete();
    }
    void NavigateComplete(const std::string& url) override
    {
        if (listener)
            listener->OnDocumentComplete(url.c_str());
    }
    void DocumentComplete(const std::string& url) override
    {
        if (listener)
            listener->OnDocumentComplete(url.c_str());
    }

    plat::DWORD hostFlags = 0;
    // Non-null while created.
    plat::HWND parent = nullptr;
    // The browser is given a plain pointer to this site, so it must not outlive it; as a member it
    // ends with the site at the latest.
    std::unique_ptr<plat::browser::Browser> browser;
    // Not owned; it must stay valid until Close or Destroy.
    WebBrowserListener* listener = nullptr;
};

// [host] -----------------------------------------------------------------------

WebBrowserHost* CreateWebBrowserHost()
{
    auto* host = new (std::nothrow) WebBrowserHost;
    // The site is allocated without throwing and may be null. Refusing such a host here lets the
    // other methods use m_site without a test.
    if (host && !host->m_site) {
        delete host;
        return nullptr;
    }
    return host;
}

WebBrowserHost::WebBrowserHost() : m_site(new (std::nothrow) WebBrowserSite) {}

WebBrowserHost::~WebBrowserHost() = default;

void WebBrowserHost::Destroy()
{
    Close();
    // The destructor is private, so users end a host through this call. The pointer is dead
    // afterwards.
    delete this;
}

int WebBrowserHost::Create(plat::HWND parent, WebBrowserListener* listener)
{
    // A set parent marks the host as created; Close clears it, which is what allows a second
    // Create.
    if (!plat::IsWindow(parent) || m_site->parent)
        return 0;
    plat::browser::SetImageDecoder(&DecodeWithEngine);
    plat::RECT client{};
    plat::GetClientRect(parent, &client);
    // The site posts to parent, so it is set before a browser exists that could call the site. The
    // listener comes last, so events raised while the browser is being made do not reach it.
    m_site->parent = parent;
    m_site->browser = plat::browser::Browser::Create(parent, client, m_site.get());
    if (!m_site->browser) {
        Close();
        return 0;
    }
    m_site->listener = listener;
    return 1;
}

int WebBrowserHost::Close()
{
    // The listener goes first so that events raised while the browser ends reach nobody; the
    // parent goes after the browser, whose links and right clicks post to it. With nothing created
    // this changes nothing, so Destroy can follow Close.
    m_site->listener = nullptr;
    m_site->browser.reset();
    m_site->parent = nullptr;
    return 1;
}

int WebBrowserHost::SetPosition(int x, int y, int w, int h)
{
    // Width and height become right and bottom edges: (10, 20, 100, 50) gives the rectangle 10,
    // 20, 110, 70.
    if (m_site->browser)
        m_site->browser->SetRect(plat::RECT{x, y, x + w, y + h});
    return 1;
}

int WebBrowserHost::Navigate(const char* url)
{
    if (!m_site->browser)
        return 0;
    m_site->browser->Navigate(url ? url : "");
    return 1;
}

int WebBrowserHost::SetOption(BrowserOption option, int on)
{
    if (option < BO_OFFLINE || option > BO_RESIZABLE || !m_site->browser)
        return 0;
    // The tool bar is an int property, the others VARIANT_BOOL.
    const int value = option == BO_TOOLBAR ? (on ? 1 : 0) : (on ? -1 : 0);
    return m_site->browser->SetOption(option, value) ? 1 : 0;
}

int WebBrowserHost::GetOption(BrowserOption option, int* on)
{
    if (option < BO_OFFLINE || option > BO_RESIZABLE || !m_site->browser || !on)
        return 0;
    int value = 0;
    if (!m_site->browser->GetOption(option, &value))
        return 0;
    *on = value != 0 ? 1 : 0;
    return 1;
}

plat::DWORD WebBrowserHost::SetHostFlags(plat::DWORD flags)
{
    plat::DWORD old = m_site->hostFlags;
    // Kept in the site, not the browser, so flags may be set before Create and last through Close.
    m_site->hostFlags = flags;
    return old;
}

plat::DWORD WebBrowserHost::GetHostFlags() const { return m_site->hostFlags; }

plat::HWND WebBrowserHost::GetParentWindow() const { return m_site->parent; }

plat::browser::Browser* WebBrowserHost::GetBrowser() const { return m_site->browser.get(); }

void WebBrowserHost::GoBack()
{
    if (m_site->browser)
        m_site->browser->GoBack();
}

void WebBrowserHost::GoForward()
{
    if (m_site->browser)
        m_site->browser->GoForward();
}

void WebBrowserHost::GoHome()
{
    if (m_site->browser)
        m_site->browser->GoHome();
}

void WebBrowserHost::GoSearch()
{
    if (m_site->browser)
        m_site->browser->GoSearch();
}

void WebBrowserHost::Refresh()
{
    if (m_site->browser)
        m_site->browser->Refresh();
}

void WebBrowserHost::Stop()
{
    if (m_site->browser)
        m_site->browser->Stop();
}

// [document] -------------------------------------------------------------------

int WebBrowserHost::LoadHTML(const char* html)
{
    plat::browser::Browser* b = m_site->browser.get();
    if (!b)
        return 0;
    b->CloseDocument();
    b->Navigate("about:blank");
    // The host may be closed while the wait pumps the window's messages.
    const int waited = WaitForReadyState(m_site->parent, plat::browser::READYSTATE_COMPLETE, 1000, b);
    // A timeout (-1) is not treated as failure: the html is still written if the browser has a
    // document by then.
    if (waited == -2 || !m_site->browser)
        return 0;
    return WriteHTML(html, 1);
}

int WebBrowserHost::WriteHTML(const char* html, int close)
{
    plat::browser::Browser* b = m_site->browser.get();
    if (!b || !b->HasDocument())
        return 0;
    b->Write(html ? html : "");
    if (close)
        b->CloseDocument();
    return 1;
}

int WebBrowserHost::Clear()
{
    plat::browser::Browser* b = m_site->browser.get();
    // No document counts as cleared already, so the answer is 1 where WriteHTML would say 0.
    if (!b || !b->HasDocument())
        return 1;
    b->CloseDocument();
    b->OpenDocument();
    b->Refresh();
    return 1;
}

int WebBrowserHost::ScrollTo(int x, int y)
{
    // Negative coordinates go to the browser as they are: it takes the
    // scroll size when it next lays the page out, which is the same place.
    plat::browser::Browser* b = m_site->browser.get();
    if (!b || !b->HasDocument())
        return 0;
    return b->ScrollTo(x, y) ? 1 : 0;
}

int WebBrowserHost::GetScrollSize(int* width, int* height)
{
    plat::browser::Browser* b = m_site->browser.get();
    if (!b || !b->HasDocument())
        return 0;
    return b->GetScrollSize(width, height) ? 1 : 0;
}

// [wait] -----------------------------------------------------------------------

int WaitForReadyState(plat::HWND window, int state, plat::DWORD timeoutMs, plat::browser::Browser* browser)
{
    if (!browser)
        return -1;
    if (browser->ReadyState() >= state)
        return 0;
    const plat::DWORD start = plat::GetTickCount();
    for (;;) {
        plat::MSG msg;
        // The waiting messages are handled before the state is looked at again. Their handlers run
        // inside this call, so a caller must expect its own state to have changed on return.
        while (plat::PeekMessageA(&msg, window, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessageA(&msg);
        }
        // Tested before the ready state, so a window destroyed by a handled message answers -2
        // even if the page had finished.
        if (!plat::IsWindow(window))
            return -2;
        if (browser->ReadyState() >= state)
            return 0;
        plat::Sleep(10);
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 0x20,
        // 32 ms. The test is strict and follows a 10 ms sleep, so the wait runs slightly over the
        // limit.
        if (timeoutMs != 0 && plat::GetTickCount() - start > timeoutMs)
            return -1;
    }
}
