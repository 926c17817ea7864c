// uiChatView: the chat history, kind 8 "RichView" of the layout (keyword
// "KW_CHAT_PANEL_RICH_VIEW"). It loads the page template "ChatView.html"
// once into a browser over the kernel's window and then appends every chat
// and system line to the open document as HTML: coloured text runs, face
// pictures and line breaks, scrolled to the end. A pooled view keeps its
// browser and its history; only its destruction ends them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/ControlKit.h"
#include "engine/gui/GUI.h"
#include "framework/shell/uiPanel.h"
#include "framework/social/WebBrowserHost.h"

class uiChatView : public GUI, public NativeWindowFollower, private WebBrowserListener {
    KV_RUNTIME_CLASS(uiChatView)
public:
    uiChatView();
    ~uiChatView() override;

    // Makes the browser over the kernel's window (no border), a blank page,
    // and writes the template into a document left open. A browser that
    // cannot be made leaves the view empty: its writers then do nothing,
    // and initialisation still succeeds (1).
    int OnInitialize(int w, int h) override;
    // While visible, the browser takes the control's place: inside a
    // one-pixel frame, 20 pixels shorter after a move than after a size.
    void OnMoved(int x, int y) override;
    void OnSized(int w, int h) override;
    // Hiding collapses the browser; showing waits for the next move or
    // size.
    void OnShow(int visible) override;
    // Destruction ends the browser; a release to the pool keeps it.
    void OnDetach(int destroy) override;

    // Added operations, after those of GUI.
    // false collapses the browser (1); true does nothing (0).
    int ShowNative(bool show) override;

    // Each writes one piece into the open document and answers the host's
    // result, 0 without a browser.
    // "<BR>".
    int AppendLineBreak();
    // The text with "<" and ">" written as "&lt;" and "&gt;" (nothing else
    // changes) in a FONT of the colour's low 24 bits.
    int AppendText(const char* text, std::uint32_t colour);
    // An IMG of src with alt (empty for null), inside an A of href when
    // href is not empty.
    int AppendImage(const char* src, const char* href, const char* alt);
    // To the end of the page.
    int ScrollToEnd();

    WebBrowserHost* GetBrowserHost() const;
    const std::string& GetTemplate() const;

private:
    // The page never leaves its blank document: about:blank (and a null
    // address) may load, any other navigation is refused with a box
    // showing the address after its scheme, the scheme as the caption.
    void OnBeforeNavigate(const char* url, int flags, const char* targetFrame, const void* postData,
                          int postDataLength, const char* headers, int* cancel) override;
    void Collapse();

    struct Data;
    ControlData<Data> m_data;
};
