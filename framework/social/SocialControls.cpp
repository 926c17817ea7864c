// The makers this layer installs in the shell.
#include "framework/social/SocialControls.h"

#include <new>

#include "engine/core/Engine.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/FrameworkPopups.h"
#include "framework/social/ChatWriter.h"
#include "framework/social/uiChatView.h"
#include "framework/social/uiFacePanel.h"
#include "framework/social/uiHtmlView.h"

namespace {

// Gives the shell functions that build this layer's controls and its chat writer, so the shell
// calls makers and gets base-class pointers back. InstallSocialControls registers the makers; a
// ChatViewWriter made later opens its own face store and passes each line, after a checked cast of
// the view, to the free chat functions.
template <typename Control>
std::unique_ptr<GUI> Make()
{
    return std::unique_ptr<GUI>(new (std::nothrow) Control);
}

std::unique_ptr<ChatLineWriter> MakeWriter() { return std::unique_ptr<ChatLineWriter>(new (std::nothrow) ChatViewWriter); }

uiChatView* AsChatView(GUI* view)
{
    // The shell passes a plain GUI pointer, so the class is checked before the downcast. Null or
    // another kind of control becomes null, on which the chat functions do nothing.
    return view && view->IsKindOf(&uiChatView::kClass) ? static_cast<uiChatView*>(view) : nullptr;
}

} // namespace

void InstallSocialControls()
{
    (void)SetFacePanelMaker(&Make<uiFacePanel>);
    (void)SetControlPoolFactory(POOL_HTML_VIEW, &Make<uiHtmlView>);  // the old ones were plain controls
    (void)SetControlPoolFactory(POOL_RICH_VIEW, &Make<uiChatView>);
    (void)SetChatLineWriterMaker(&MakeWriter);
}

ChatViewWriter::ChatViewWriter()
{
    // A face store without its archive shows no faces; the lines still go.
    (void)m_faces.Open(MakeFullPath("Emotion.Ani", nullptr), 0);
}

ChatViewWriter::~ChatViewWriter() = default;

void ChatViewWriter::Append(GUI* view, const char* text, std::uint32_t colour)
{
    AppendChatText(AsChatView(view), m_faces, text, colour);
}

void ChatViewWriter::AppendWithPrefix(GUI* view, const char* text, std::uint32_t colour, const char* prefix,
                                      std::uint32_t prefixColour)
{
    AppendChatTextWithPrefix(AsChatView(view), m_faces, text, colour, prefix, prefixColour);
}
