// The controls of this layer that the shell builds without seeing them:
// the Framework's face picker (uiFacePanel), the web views of the control
// pools (kind 3 uiHtmlView, kind 8 uiChatView) and the root panel's chat
// writer (over the chat view, with a face store on "Emotion.Ani"). The
// program installs them before the run, on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/shell/ChatLineWriter.h"
#include "framework/social/FaceArchive.h"

// The face picker's, the pools' and the chat writer's makers.
void InstallSocialControls();

// The root panel's writer: the chat writer over a chat view, its faces
// from the face store it owns, opened on MakeFullPath("Emotion.Ani") when
// it is made (without the archive the faces show nothing).
class ChatViewWriter : public ChatLineWriter
{
public:
    ChatViewWriter();
    ~ChatViewWriter() override;
    void Append(GUI* view, const char* text, std::uint32_t colour) override;
    void AppendWithPrefix(GUI* view, const char* text, std::uint32_t colour, const char* prefix,
                          std::uint32_t prefixColour) override;

    FaceArchive& GetFaces() { return m_faces; }

private:
    FaceArchive m_faces;
};
