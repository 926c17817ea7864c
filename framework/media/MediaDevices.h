// MediaDevices: the capture devices that the framework keeps for the media
// client: up to 10 video and 10 audio device names as the chat SDK hands
// them out (memory blocks of the platform, freed here with GlobalFree), the
// default choice of the first audio device after the login, and the next
// device for each silent buffer the media client reports (message 3033).
// User-interface thread only.
#pragma once

#include <string>

#include "platform/Types.h"

class MediaDevices {
public:
    static constexpr int kMaxDevices = 10;

    MediaDevices() = default;
    // Every name freed.
    ~MediaDevices();
    MediaDevices(const MediaDevices&) = delete;
    MediaDevices& operator=(const MediaDevices&) = delete;

    // Asks the SDK for the devices (the names of an earlier call freed
    // first), logging "video:%s" and "audio:%s" for each; with an audio
    // device, logs "system default select audio:%s" and selects the first.
    void Enumerate();
    // A silent buffer with the retry index (1 to 9): the device of that
    // index is selected, logged as "has no audio data,select:%s", or
    // "dwIndex大于可用的音频设备。" is logged when there is none.
    void OnNoAudioData(int index);

    int VideoCount() const { return m_videoCount; }
    int AudioCount() const { return m_audioCount; }
    // The name of a device, "" for an index out of range.
    std::string VideoName(int index) const;
    std::string AudioName(int index) const;

private:
    void Free();
    static std::string NameOf(plat::HGLOBAL block);

    plat::HGLOBAL m_video[kMaxDevices] = {};
    plat::HGLOBAL m_audio[kMaxDevices] = {};
    int m_videoCount = 0;
    int m_audioCount = 0;
};
