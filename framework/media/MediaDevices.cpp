// The capture device lists and the choice among them.
#include "framework/media/MediaDevices.h"

#include <cstring>

#include "engine/core/Log.h"
#include "framework/media/AnyChatLibrary.h"
#include "platform/Window.h"

// Keeps one array of name blocks per device kind, with only the entries below that kind's count in
// use. Enumerate releases the old blocks, refills both arrays from the SDK and selects audio
// device 0. OnNoAudioData later picks from the list Enumerate left, so until that has run every
// index is out of range.
MediaDevices::~MediaDevices() { Free(); }

void MediaDevices::Free()
{
    for (int i = 0; i < m_videoCount; ++i) plat::GlobalFree(m_video[i]);
    for (int i = 0; i < m_audioCount; ++i) plat::GlobalFree(m_audio[i]);
    // Clearing the pointers and counts makes a second call free nothing; both Enumerate and the
    // destructor come through here.
    for (int i = 0; i < kMaxDevices; ++i) m_video[i] = m_audio[i] = nullptr;
    m_videoCount = m_audioCount = 0;
}

std::string MediaDevices::NameOf(plat::HGLOBAL block)
{
    const void* p = plat::GlobalLock(block);
    if (!p) return std::string();
    // The block's size bounds the text, whatever the SDK wrote into it.
    std::string name(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), plat::GlobalSize(block)));
    // The text is already copied into name, so nothing reads p after the unlock.
    plat::GlobalUnlock(block);
    return name;
}

std::string MediaDevices::VideoName(int index) const
{
    return index >= 0 && index < m_videoCount ? NameOf(m_video[index]) : std::string();
}

std::string MediaDevices::AudioName(int index) const
{
    return index >= 0 && index < m_audioCount ? NameOf(m_audio[index]) : std::string();
}

void MediaDevices::Enumerate()
{
    Free();
    const AnyChatApi* sdk = LoadAnyChat();
    if (!sdk) return;
    // Passed in as the arrays' capacity and read back as the number found; a returned 12 is cut to
    // 10. If the call fails, the count stays at the 0 that Free set.
    uint32_t count = kMaxDevices;
    if (sdk->EnumVideoCapture(reinterpret_cast<void**>(m_video), &count) == BRAC_OK)
        m_videoCount = count > kMaxDevices ? kMaxDevices : static_cast<int>(count);
    for (int i = 0; i < m_videoCount; ++i) LogPrintf(LOG_INFO, "video:%s", VideoName(i).c_str());
    count = kMaxDevices;
    if (sdk->EnumAudioCapture(reinterpret_cast<void**>(m_audio), &count) == BRAC_OK)
        m_audioCount = count > kMaxDevices ? kMaxDevices : static_cast<int>(count);
    for (int i = 0; i < m_audioCount; ++i) LogPrintf(LOG_INFO, "audio:%s", AudioName(i).c_str());
    if (m_audioCount > 0) {
        const std::string first = AudioName(0);
        LogPrintf(LOG_INFO, "system default select audio:%s", first.c_str());
        (void)sdk->SelectAudioCapture(first.c_str()); // a refused choice leaves the SDK's own
    }
}

void MediaDevices::OnNoAudioData(int index)
{
    // With three audio devices, indexes 3 to 9 only log and leave the selection as it was.
    if (index < 0 || index >= m_audioCount) {
        LogPrintf(LOG_INFO, "dwIndex大于可用的音频设备。");
        return;
    }
    const std::string name = AudioName(index);
    LogPrintf(LOG_INFO, "has no audio data,select:%s", name.c_str());
    if (const AnyChatApi* sdk = LoadAnyChat()) (void)sdk->SelectAudioCapture(name.c_str()); // as above
}
