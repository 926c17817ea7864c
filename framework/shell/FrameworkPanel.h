// FrameworkPanel: the root panel of the framework window, the Framework's
// one configured child. It finds the well-known controls of the layout by
// kind and keyword, writes chat lines and reads and fills the chat edit.
//
// FIXME: the chat view does not show lines yet: AppendChatText and
// AppendChatTextWithPrefix keep them in GetChatLines, oldest first; the
// face store and the props library are not opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/shell/uiPanel.h"

class uiEditCtrl;

class FrameworkPanel : public uiPanel {
public:
    struct ChatLine {
        std::string text; // GBK
        std::uint32_t colour;
        std::string prefix; // empty for a line without one
        std::uint32_t prefixColour;
    };

    FrameworkPanel();
    ~FrameworkPanel() override;

    // The title bar (kind 12, "KW_TITLE_BAR"), the chat view (kind 8,
    // "KW_CHAT_PANEL_RICH_VIEW") and the chat edit (kind 7,
    // "KW_CHAT_PANEL_EDIT_CTRL") of the current layout; null when it has
    // none.
    GUI* GetTitleBar();
    GUI* GetChatView();
    uiEditCtrl* GetChatEdit();

    void AppendChatText(const char* text, std::uint32_t colour);
    void AppendChatTextWithPrefix(const char* text, std::uint32_t colour, const char* prefix,
                                  std::uint32_t prefixColour);
    const std::vector<ChatLine>& GetChatLines() const { return m_chatLines; }

    // A non-empty text replaces the chat edit's text, an empty or null one
    // clears it; the edit takes the focus. 0 without a chat edit, else 1.
    int SetChatEditText(const char* text);
    // The chat edit's text with "<" as "&lt;" and ">" as "&gt;", valid
    // until the next call; null without a chat edit. The edit keeps its text.
    const char* TakeChatEditText();

private:
    GUI* Find(int kind, int id, const char* keyword);

    std::string m_scratch;
    std::vector<ChatLine> m_chatLines;
};
