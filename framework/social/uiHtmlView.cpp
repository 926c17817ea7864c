// The HTML view: its native window in the kernel's window and the browser
// host inside it.
#include "framework/social/uiHtmlView.h"

#include "framework/shell/PageAddress.h"
#include "framework/social/WebBrowserHost.h"
#include "platform/Window.h"

KV_DEFINE_RUNTIME_CLASS(uiHtmlView, GUI);

struct uiHtmlView::Data {
    plat::HWND hwnd = nullptr; // the native window, owned
    WebBrowserHostPtr host;
    bool page = false; // navigated once: kept through a release to the pool
};

uiHtmlView::uiHtmlView() = default;

uiHtmlView::~uiHtmlView()
{
    m_data->host.reset();
    if (m_data->hwnd && plat::IsWindow(m_data->hwnd))
        plat::DestroyWindow(m_data->hwnd);
}

plat::HWND uiHtmlView::GetNativeWindow() const { return m_data->hwnd; }

WebBrowserHost* uiHtmlView::GetBrowserHost() const { return m_data->host.get(); }

bool uiHtmlView::HasPage() const { return m_data->page; }

int uiHtmlView::OnInitialize(int, int)
{
    // Hidden until a page comes: the layout's and the server's addresses
    // may be missing or refused.
    m_data->hwnd = plat::CreateWindowExA(0, "static", "AD", plat::WS_CHILD | plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN,
                                   0, 0, 100, 100, GetWindowHandle(), nullptr, nullptr, nullptr);
    if (!m_data->hwnd)
        return 1;
    m_data->host.reset(CreateWebBrowserHost());
    if (!m_data->host)
        return 1;
    return m_data->host->Create(m_data->hwnd, nullptr);
}

void uiHtmlView::OnSized(int w, int h)
{
    GUI::OnSized(w, h);
    if (!m_data->hwnd)
        return;
    plat::SetWindowPos(m_data->hwnd, nullptr, GetAbsX() + 1, GetAbsY() + 1, w - 2, h - 2, 0);
    if (m_data->host)
        m_data->host->SetPosition(0, 0, w - 2, h - 2);
}

void uiHtmlView::OnDragMoved() { OnSized(GetWidth(), GetHeight()); }

void uiHtmlView::OnShow(int visible)
{
    GUI::OnShow(visible);
    if (m_data->hwnd)
        plat::ShowWindow(m_data->hwnd, visible && m_data->page ? plat::SW_SHOW : plat::SW_HIDE);
}

int uiHtmlView::ShowNative(bool show)
{
    if (!m_data->hwnd)
        return 0;
    if (show && (!IsVisible() || !m_data->page))
        return 0;
    return plat::ShowWindow(m_data->hwnd, show ? plat::SW_SHOW : plat::SW_HIDE);
}

int uiHtmlView::Navigate(const char* url)
{
    if (!url || !*url || !CheckPageAddress(url))
        return 0;
    if (m_data->host) {
        m_data->host->SetHostFlags(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO);
        m_data->host->Navigate(url);
        m_data->host->SetOption(BO_SILENT, 1);
        m_data->page = true;
        (void)ShowNative(true); // 0 while the control is hidden
    }
    return 1;
}
