// The chat history view: its browser, the template, the HTML pieces of a
// line and the refusal of every navigation away from the page.
#include "framework/social/uiChatView.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "framework/shell/PageAddress.h"
#include "platform/MessageBox.h"

// Shows the chat history as a web page that keeps growing: OnInitialize makes the browser and
// writes the template into a document left open, and each Append call writes another piece of HTML
// at its end. A null host stands for no browser, and the Append calls then answer 0 and write
// nothing. The view is also the host's listener, and it refuses navigations because leaving the
// page would lose the open document and the lines in it.
KV_DEFINE_RUNTIME_CLASS(uiChatView, GUI);

struct uiChatView::Data {
    std::string pageTemplate;
    WebBrowserHostPtr host;
};

uiChatView::uiChatView() = default;
uiChatView::~uiChatView() = default;

WebBrowserHost* uiChatView::GetBrowserHost() const { return m_data->host.get(); }

const std::string& uiChatView::GetTemplate() const { return m_data->pageTemplate; }

int uiChatView::OnInitialize(int, int)
{
    m_data->host.reset(CreateWebBrowserHost());
    if (!m_data->host || !m_data->host->Create(GetWindowHandle(), this)) {
        m_data->host.reset();
        return 1;
    }
    // Set before LoadHTML, because the browser reads these flags when it makes a document.
    m_data->host->SetHostFlags(DOCHOSTUIFLAG_NO3DBORDER);
    unsigned size = 0;
    if (void* data = LoadFile(MakeFullPath("ChatView.html", nullptr), &size, false)) {
        m_data->pageTemplate.assign(static_cast<const char*>(data), size);
        FreeFileData(data);
    }
    // A blank page written empty and closed; the template's write opens a
    // new document, which stays open for every later line.
    (void)m_data->host->LoadHTML("");
    (void)m_data->host->WriteHTML(m_data->pageTemplate.c_str(), 0);
    return 1;
}

void uiChatView::OnMoved(int x, int y)
{
    GUI::OnMoved(x, y);
    // A hidden view leaves the browser at the empty rectangle Collapse gave it; placing it here
    // would bring it back on screen.
    if (IsVisible() && m_data->host)
        m_data->host->SetPosition(GetAbsX() + 1, GetAbsY() + 1, GetWidth() - 2, GetHeight() - 22);
}

void uiChatView::OnSized(int w, int h)
{
    GUI::OnSized(w, h);
    if (IsVisible() && m_data->host)
        m_data->host->SetPosition(GetAbsX() + 1, GetAbsY() + 1, w - 2, h - 2);
}

void uiChatView::Collapse()
{
    if (m_data->host)
        m_data->host->SetPosition(0, 0, 0, 0);
}

void uiChatView::OnShow(int visible)
{
    GUI::OnShow(visible);
    if (!visible)
        Collapse();
}

int uiChatView::ShowNative(bool show)
{
    if (show)
        return 0;
    Collapse();
    return 1;
}

void uiChatView::OnDetach(int destroy)
{
    GUI::OnDetach(destroy);
    // This view is the host's listener, so ending the host here stops events from reaching a
    // destroyed view.
    if (destroy)
        m_data->host.reset();
}

int uiChatView::AppendLineBreak()
{
    return m_data->host ? m_data->host->WriteHTML("<BR>", 0) : 0;
}

int uiChatView::AppendText(const char* text, std::uint32_t colour)
{
    if (!m_data->host)
        return 0;
    std::string escaped;
    // Going byte by byte cannot split a double-byte character: GBK trail bytes start at 0x40,
    // above both '<' (0x3C) and '>' (0x3E).
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '<')
            escaped += "&lt;";
        else if (*p == '>')
            escaped += "&gt;";
        else
            escaped += *p;
    }
    char open[32];
    // The mask drops the top byte and keeps the number to six digits: 0xFF00FF00 gives "#00ff00".
    std::snprintf(open, sizeof open, "<FONT COLOR=\"#%06x\">", static_cast<unsigned>(colour & 0xFFFFFF));
    return m_data->host->WriteHTML((open + escaped + "</FONT>").c_str(), 0);
}

int uiChatView::AppendImage(const char* src, const char* href, const char* alt)
{
    if (!m_data->host)
        return 0;
    const bool link = href && *href;
    std::string piece;
    if (link)
        piece += std::string("<A HREF=\"") + href + "\">";
    piece += std::string("<IMG SRC=\"") + (src ? src : "") + "\" ALT=\"" + (alt ? alt : "") + "\" BORDER=\"0\" />";
    if (link)
        piece += "</A>";
    return m_data->host->WriteHTML(piece.c_str(), 0);
}

int uiChatView::ScrollToEnd()
{
    return m_data->host ? m_data->host->ScrollTo(0, -1) : 0;
}

void uiChatView::OnBeforeNavigate(const char* url, int, const char*, const void*, int, const char*, int* cancel)
{
    // about:blank has to pass: LoadHTML navigates there for its blank page, and the site turns
    // "app:" links into it.
    if (!url || std::strcmp(url, "about:blank") == 0) {
        if (cancel)
            *cancel = 0;
        return;
    }
    const PageAddressParts parts = SplitPageAddress(url);
    (void)plat::MessageBoxA(nullptr, parts.rest.c_str(), parts.scheme.c_str(), plat::MB_OK); // OK only
    if (cancel)
        *cancel = 1;
}
