// FrameworkVideo: the Framework's video panels and capture devices, the
// media layer's FrameworkMedia. The program installs it with the media
// client's hooks (InstallMediaWindow); the Framework makes one for itself
// while it initialises and keeps it until it goes.
//
// The panels are children of the Framework (the control tree owns them);
// the map only observes them, ordered by user (area id, then account
// number). User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/media/MediaDevices.h"
#include "framework/shell/MediaWindow.h"
#include "framework/shell/UserId.h"

class Framework;

class FrameworkVideo : public FrameworkMedia {
public:
    explicit FrameworkVideo(Framework& framework);
    ~FrameworkVideo() override;

    int Login(const char* user, const char* password, int flag) override;
    int EnterRoom(int room, const char* password, int flag) override;
    void EnumerateDevices() override;
    void OnNoAudioData(int index) override;

    void CreateVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) override;
    void RemoveVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) override;
    uiVideoPanel* FindVideoPanel(std::uint32_t accountNumber, std::uint32_t areaId) const override;
    uiVideoPanel* FindVideoPanelByMediaId(int mediaUserId) const override;
    // A frame of the user that came before his id shows at once (its 3030
    // went to no panel).
    void SetMediaUserId(std::uint32_t accountNumber, std::uint32_t areaId, const char* name,
                        int mediaUserId) override;
    void LayoutVideoPanels() override;
    int SetVideoPanelName(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& name,
                          int colour) override;
    int SetVideoPanelLogo(std::uint32_t accountNumber, std::uint32_t areaId, const std::string& resource,
                          int frame) override;
    int OnVideoPanelButton(int code, std::uint32_t accountNumber, std::uint32_t areaId) override;
    void HideVideoPanelButtons() override;
    void SetFaceFrame(std::uint32_t accountNumber, std::uint32_t areaId, int sizeCode, const char* file) override;
    void OnCameraState(int mediaUserId, int state) override;
    void OnFirstFrame(int mediaUserId) override;
    void ForgetVideoPanels() override;

    const MediaDevices& GetDevices() const { return m_devices; }

private:
    // The props menu of the Prop button for the user of the pair.
    void OpenPropsMenu(std::uint32_t accountNumber, std::uint32_t areaId);
    void TellGame(const uiVideoPanel* panel) const;

    Framework& m_framework;
    std::map<UserId, uiVideoPanel*> m_panels; // observes: children of the Framework
    MediaDevices m_devices;
};

// The hook's maker.
std::unique_ptr<FrameworkMedia> MakeFrameworkVideo(Framework& framework);
