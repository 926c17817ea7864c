// FrameworkPanel: the root panel of the framework window, the Framework's
// one configured child. It finds the well-known controls of the layout by
// kind and keyword (the id is carried, not compared), loads the props
// library of the item view once its children are built, writes chat lines
// into the chat view through its chat writer (which owns the face store),
// and reads and fills the chat edit.
//
// It keeps GUI's class record. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/shell/uiPanel.h"

class ChatLineWriter;
class uiEditCtrl;
class uiItemViewPanel;
class uiTitleBarPanel;
class uiUserList;

class FrameworkPanel : public uiPanel {
public:
    // Makes its chat writer from the installed maker (ChatLineWriter.h);
    // without one the lines go nowhere.
    FrameworkPanel();
    ~FrameworkPanel() override;

    // The panel's children, then the item view's props library from
    // MakeFullPath("Props.zip"), logging "Can't init item library!" when it
    // cannot be read (the view then shows the own props without a
    // catalogue). 0 only when the children fail.
    int CreateChildren() override;

    // The controls of the current layout; null when it has none.
    uiTitleBarPanel* GetTitleBar();             // kind 12, "KW_TITLE_BAR"
    uiUserList* GetUserList();                  // kind 6, "KW_USER_LIST"
    uiItemViewPanel* GetItemView();             // kind 15, "KW_ITEM_VIEW"
    GUI* GetChatView();                         // kind 8, "KW_CHAT_PANEL_RICH_VIEW"
    uiEditCtrl* GetChatEdit();                  // kind 7, "KW_CHAT_PANEL_EDIT_CTRL"

    // One line into the chat view: text (face codes as their pictures) in
    // its colour, after the prefix in its own.
    void AppendChatText(const char* text, std::uint32_t colour);
    void AppendChatTextWithPrefix(const char* text, std::uint32_t colour, const char* prefix,
                                  std::uint32_t prefixColour);
    ChatLineWriter* GetChatWriter() const { return m_pWriter.get(); }

    // A non-empty text replaces the chat edit's text, an empty or null one
    // clears it; the edit takes the focus. 0 without a chat edit, else 1.
    int SetChatEditText(const char* text);
    // The chat edit's text with "<" as "&lt;" and ">" as "&gt;", valid
    // until the next call; null without a chat edit. The edit keeps its text.
    const char* TakeChatEditText();

private:
    GUI* Find(int kind, int id, const char* keyword);

    std::string m_scratch;
    std::unique_ptr<ChatLineWriter> m_pWriter;
};
