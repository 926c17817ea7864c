// The root panel: finders of the well-known controls, the props library,
// chat lines and the chat edit.
#include "framework/shell/FrameworkPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiEvents.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/shell/ChatLineWriter.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/uiItemViewPanel.h"
#include "framework/shell/uiTitleBarPanel.h"
#include "framework/shell/uiUserList.h"

// Looks up the chat, title, user-list and item controls in the panel's tree on every call and
// keeps no pointers to them, so callers must expect null when the layout lacks one. Chat output
// goes from the lookup to the writer made here. Chat input is read from the edit into a scratch
// string shared by successive calls.
FrameworkPanel::FrameworkPanel() : m_pWriter(MakeChatLineWriter()) {}

FrameworkPanel::~FrameworkPanel() = default;

GUI* FrameworkPanel::Find(int kind, int id, const char* keyword) { return FindChild(MatchByKindAndKeyword(kind, id, keyword)); }

int FrameworkPanel::CreateChildren()
{
    if (!uiPanel::CreateChildren())
        return 0;
    // The base call must come first, since the item view can be found only once the children
    // exist. A layout without one skips the library, and a failed load is only logged.
    if (uiItemViewPanel* view = GetItemView())
        if (!view->GetLibrary().LoadFile(MakeFullPath("Props.zip", nullptr)))
            LogPrintf(LOG_INFO, "Can't init item library!");
    return 1;
}

uiTitleBarPanel* FrameworkPanel::GetTitleBar()
{
    return dynamic_cast<uiTitleBarPanel*>(Find(CK_CFG_TITLE_BAR, 501, "KW_TITLE_BAR"));
}

uiUserList* FrameworkPanel::GetUserList() { return dynamic_cast<uiUserList*>(Find(CK_USER_LIST, 520, "KW_USER_LIST")); }

uiItemViewPanel* FrameworkPanel::GetItemView()
{
    return dynamic_cast<uiItemViewPanel*>(Find(CK_CFG_ITEM_VIEW, 530, "KW_ITEM_VIEW"));
}

GUI* FrameworkPanel::GetChatView() { return Find(CK_RICH_VIEW, 541, "KW_CHAT_PANEL_RICH_VIEW"); }

uiEditCtrl* FrameworkPanel::GetChatEdit()
{
    GUI* edit = Find(CK_EDIT_CTRL, 542, "KW_CHAT_PANEL_EDIT_CTRL");
    // The class record is checked before the static_cast, so a control of another class under this
    // keyword gives null.
    return edit && edit->IsKindOf(&uiEditCtrl::kClass) ? static_cast<uiEditCtrl*>(edit) : nullptr;
}

void FrameworkPanel::AppendChatText(const char* text, std::uint32_t colour)
{
    if (m_pWriter)
        m_pWriter->Append(GetChatView(), text, colour);
}

void FrameworkPanel::AppendChatTextWithPrefix(const char* text, std::uint32_t colour, const char* prefix,
                                              std::uint32_t prefixColour)
{
    if (m_pWriter)
        m_pWriter->AppendWithPrefix(GetChatView(), text, colour, prefix, prefixColour);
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
    // Null edit text leaves the scratch empty, so the caller gets "" and null means only that
    // there is no edit. Comparing single bytes cannot split a GBK character, whose second byte is
    // at least 0x40, above both brackets. "a<b" becomes "a&lt;b".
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
