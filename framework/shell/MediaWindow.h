// The media client of the audio and video chat, as the Framework starts and
// ends it, and the Framework's video panels and capture devices. The client
// and the panels belong to the layer above the shell (framework/media),
// which the shell cannot see: the program installs their hooks before the
// run. Without them the Framework runs without audio and video chat (the
// start succeeds and does nothing, and there are no panels).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

class Framework;
class uiVideoPanel;

// The Framework's side of the audio and video chat that needs the media
// layer: the media client's login and room, the capture devices, and the
// video panels with their map (account number, area id). The panels are
// children of the Framework; the map only observes them. User-interface
// thread only.
class FrameworkMedia {
public:
    virtual ~FrameworkMedia() = default;

    // Forward to the media client; 0 without one.
    virtual int Login(const char* user, const char* password, int flag) = 0;
    virtual int EnterRoom(int room, const char* password, int flag) = 0;
    // The capture devices after the login (the first audio device chosen),
    // and the next one for each silent buffer (retry index 1 to 9).
    virtual void EnumerateDevices() = 0;
    virtual void OnNoAudioData(int index) = 0;

    // A panel that exists gets a new canvas; otherwise one is made for a
    // player of the room, and every panel is laid out again.
    virtual void CreateVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) = 0;
    // The panel destroyed and forgotten; nothing without one.
    virtual void RemoveVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) = 0;
    virtual uiVideoPanel* FindVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) const = 0;
    // The first panel showing that media user, or null.
    virtual uiVideoPanel* FindVideoPanelByMediaId(int mediaUserId) const = 0;
    // A user's media id (framework message 16): the panel takes the name
    // (white) and the id; nothing without a panel.
    virtual void SetMediaUserId(std::uint32_t accountNumber, std::uint32_t areaId, const char* name,
                                int mediaUserId) = 0;
    // Every panel sized, shown and placed as the game area says (or by the
    // framework's width).
    virtual void LayoutVideoPanels() = 0;
    // 1, or 0 without a panel.
    virtual int SetVideoPanelName(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& name,
                                  int colour) = 0;
    virtual int SetVideoPanelLogo(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& resource,
                                  int frame) = 0;
    // A panel button's code 1 to 6 (3: the props menu); 1 when handled, 0
    // without a panel, when the game refused it or for another code.
    virtual int OnVideoPanelButton(int code, std::uint32_t accountNumber, std::uint32_t areaId) = 0;
    virtual void HideVideoPanelButtons() = 0;
    // The face-frame file of a panel's user (the server's reply).
    virtual void SetFaceFrame(std::uint32_t accountNumber, std::uint32_t areaId, int sizeCode,
                              const char* file) = 0;
    // Messages 3027 (another user's camera state) and 3030 (a user's first
    // frame); nothing without a panel for the media user.
    virtual void OnCameraState(int mediaUserId, int state) = 0;
    virtual void OnFirstFrame(int mediaUserId) = 0;
    // The panels go with the Framework's children: the map lets them go
    // first, so nothing finds a panel that is going.
    virtual void ForgetVideoPanels() = 0;
};

struct MediaWindowHooks {
    // Ends an existing client and starts a new one for the framework
    // window; 1, or 0 when it cannot be made.
    int (*create)(plat::HWND frameworkWindow) = nullptr;
    // Leaves the media room, logs out and releases the client.
    void (*destroy)() = nullptr;
    // Connects the client to the media server of framework message 15; 1
    // when the attempt started, 0 without a client.
    int (*connect)(const char* address, int port) = nullptr;
    // The Framework's media side for that framework.
    std::unique_ptr<FrameworkMedia> (*makeFrameworkMedia)(Framework& framework) = nullptr;
};

// Installs the hooks (empty ones: none); answers the previous ones. Called
// on the user-interface thread before the run.
MediaWindowHooks SetMediaWindowHooks(const MediaWindowHooks& hooks);

// Through the installed hooks.
int StartMediaWindow(plat::HWND frameworkWindow);
void EndMediaWindow();
int ConnectMediaWindow(const char* address, int port);
// Null without the hook.
std::unique_ptr<FrameworkMedia> MakeFrameworkMedia(Framework& framework);

// The file path of messages 3031 and 3032: the poster makes a copy for the
// message (0 for a null path), and the window that handles the message
// takes it over with TakeMediaPath (and so frees it), once. A path that
// cannot be posted is freed with TakeMediaPath by the poster.
plat::LPARAM MakeMediaPath(const char* path);
std::string TakeMediaPath(plat::LPARAM lparam);
// Frees the copies no handler took over (their messages went with the
// window), once nothing posts any more; a later TakeMediaPath of one of them
// answers empty. Answers how many there were.
int FreeUnclaimedMediaPaths();
