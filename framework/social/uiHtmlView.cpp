// The HTML view: its native window in the kernel's window and the browser
// host inside it.
#include "framework/social/uiHtmlView.h"

#include "framework/social/PageAddress.h"
#include "platform/Window.h"

uiHtmlView::uiHtmlView() = default;

uiHtmlView::~uiHtmlView()
{
    m_pBrowserHost.reset();
    if (m_hWnd && plat::IsWindow(m_hWnd))
        plat::DestroyWindow(m_hWnd);
}

int uiHtmlView::OnInitialize(int, int)
{
    m_hWnd = plat::CreateWindowExA(0, "static", "AD",
                                   plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN,
                                   0, 0, 100, 100, GetWindowHandle(), nullptr, nullptr, nullptr);
    if (!m_hWnd)
        return 1;
    m_pBrowserHost.reset(CreateWebBrowserHost());
    if (!m_pBrowserHost)
        return 1;
    return m_pBrowserHost->Create(m_hWnd, nullptr);
}

void uiHtmlView::OnSized(int w, int h)
{
    GUI::OnSized(w, h);
    if (!m_hWnd)
        return;
    plat::SetWindowPos(m_hWnd, nullptr, GetAbsX() + 1, GetAbsY() + 1, w - 2, h - 2, 0);
    if (m_pBrowserHost)
        m_pBrowserHost->SetPosition(0, 0, w - 2, h - 2);
}

void uiHtmlView::OnDragMoved() { OnSized(GetWidth(), GetHeight()); }

void uiHtmlView::OnShow(int visible)
{
    GUI::OnShow(visible);
    if (m_hWnd)
        plat::ShowWindow(m_hWnd, visible ? plat::SW_SHOW : plat::SW_HIDE);
}

int uiHtmlView::ShowNative(bool show)
{
    if (!m_hWnd)
        return 0;
    if (show && !IsVisible())
        return 0;
    return plat::ShowWindow(m_hWnd, show ? plat::SW_SHOW : plat::SW_HIDE);
}

int uiHtmlView::Navigate(const char* url)
{
    if (!url || !*url || !CheckPageAddress(url))
        return 0;
    if (m_pBrowserHost) {
        m_pBrowserHost->SetHostFlags(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO);
        m_pBrowserHost->Navigate(url);
        m_pBrowserHost->SetOption(BO_SILENT, 1);
    }
    return 1;
}
