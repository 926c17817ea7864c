// The root panel: finders of the well-known controls, chat lines and the
// chat edit.
#include "framework/shell/FrameworkPanel.h"

#include "engine/gui/GuiEvents.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/shell/ConfigNode.h"

FrameworkPanel::FrameworkPanel() = default;
FrameworkPanel::~FrameworkPanel() = default;

GUI* FrameworkPanel::Find(int kind, int id, const char* keyword)
{
    // Kind and keyword decide; the id is carried, not compared.
    ConfigMatch match;
    match.flags = ConfigMatch::BY_KIND | ConfigMatch::BY_KEYWORD;
    match.kind = kind;
    match.id = id;
    match.keyword = keyword;
    return FindChild(match);
}

GUI* FrameworkPanel::GetTitleBar() { return Find(CK_CFG_TITLE_BAR, 501, "KW_TITLE_BAR"); }

GUI* FrameworkPanel::GetChatView() { return Find(CK_RICH_VIEW, 541, "KW_CHAT_PANEL_RICH_VIEW"); }

uiEditCtrl* FrameworkPanel::GetChatEdit()
{
    GUI* edit = Find(CK_EDIT_CTRL, 542, "KW_CHAT_PANEL_EDIT_CTRL");
    return edit && edit->IsKindOf(&uiEditCtrl::kClass) ? static_cast<uiEditCtrl*>(edit) : nullptr;
}

void FrameworkPanel::AppendChatText(const char* text, std::uint32_t colour)
{
    m_chatLines.push_back({text ? text : "", colour, "", 0});
}

void FrameworkPanel::AppendChatTextWithPrefix(const char* text, std::uint32_t colour, const char* prefix,
                                              std::uint32_t prefixColour)
{
    m_chatLines.push_back({text ? text : "", colour, prefix ? prefix : "", prefixColour});
}

int FrameworkPanel::SetChatEditText(const char* text)
{
    uiEditCtrl* edit = GetChatEdit();
    if (!edit)
        return 0;
    if (text && *text)
        edit->SetText(text, 0, 0);
    else
        edit->ClearText();
    edit->SetRole(ROLE_FOCUS);
    return 1;
}

const char* FrameworkPanel::TakeChatEditText()
{
    uiEditCtrl* edit = GetChatEdit();
    if (!edit)
        return nullptr;
    m_scratch.clear();
    for (const char* p = edit->GetText(); p && *p; ++p) {
        if (*p == '<')
            m_scratch += "&lt;";
        else if (*p == '>')
            m_scratch += "&gt;";
        else
            m_scratch += *p;
    }
    return m_scratch.c_str();
}
