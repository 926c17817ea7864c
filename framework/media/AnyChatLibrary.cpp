// Loading the chat SDK and handing it the host functions.
#include "framework/media/AnyChatLibrary.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/Window.h"

namespace {

// Loads the chat SDK once per process and answers a table of its functions, or null when any step
// of that fails. LoadAnyChat makes one static LoadedSdk, whose constructor runs Load: it opens the
// library, resolves the exports by name into the table and hands the SDK a set of host functions.
// These forward to the platform layer, casting untyped pointers to its handle types, so that the
// SDK can post messages, use global memory and convert paths. A partial load counts as none, and a
// failure is remembered, not tried again.
int HostPostMessage(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    return plat::PostMessageA(static_cast<plat::HWND>(window), message, static_cast<plat::WPARAM>(wparam),
                              static_cast<plat::LPARAM>(lparam));
}

void* HostGlobalAlloc(uint32_t flags, size_t bytes) { return plat::GlobalAlloc(flags, bytes); }
void* HostGlobalLock(void* block) { return plat::GlobalLock(static_cast<plat::HGLOBAL>(block)); }
int HostGlobalUnlock(void* block) { return plat::GlobalUnlock(static_cast<plat::HGLOBAL>(block)); }

// Copies the text with its closing zero or nothing at all; it is not cut to fit. The buffer needs
// one byte more than the length: "abc" fits size 4, while size 3 answers 0 and leaves out
// untouched. An empty text counts as a failed conversion.
int CopyOut(const std::string& text, char* out, uint32_t size)
{
    if (!out || text.empty() || text.size() >= size) return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 1;
}

int HostToNative(const char* path, char* out, uint32_t size) { return CopyOut(plat::ToNativePath(path), out, size); }
int HostFromNative(const char* native, char* out, uint32_t size)
{
    return CopyOut(plat::FromNativePath(native), out, size);
}

template <typename Fn>
bool Resolve(plat::HMODULE module, const char* name, Fn* out)
{
    *out = plat::GetProcAs<Fn>(module, name);
    if (!*out) LogPrintf(LOG_INFO, "%s: %s is missing", kAnyChatLibraryName, name);
    return *out != nullptr;
}

bool Load(AnyChatApi* api, plat::HMODULE* loaded)
{
    plat::HMODULE module = plat::LoadLibraryA(kAnyChatLibraryName);
    if (!module) {
        LogPrintf(LOG_INFO, "LoadLibrary %s error", kAnyChatLibraryName);
        return false;
    }
    BRAC_SetHostInterface_Fn setHost = nullptr;
    bool ok = Resolve(module, "BRAC_SetHostInterface", &setHost);
    // Resolve stands before && ok so that it runs even after an earlier miss. One run then logs
    // all the missing exports; the other order would stop at the first.
    ok = Resolve(module, "BRAC_GetSDKVersion", &api->GetSDKVersion) && ok;
    ok = Resolve(module, "BRAC_SetSDKOption", &api->SetSDKOption) && ok;
    ok = Resolve(module, "BRAC_InitSDK", &api->InitSDK) && ok;
    ok = Resolve(module, "BRAC_SetVideoDataCallBack", &api->SetVideoDataCallBack) && ok;
    ok = Resolve(module, "BRAC_SetAudioDataCallBack", &api->SetAudioDataCallBack) && ok;
    ok = Resolve(module, "BRAC_SetVolumeChangeCallBack", &api->SetVolumeChangeCallBack) && ok;
    ok = Resolve(module, "BRAC_SetRecordSnapShotCallBack", &api->SetRecordSnapShotCallBack) && ok;
    ok = Resolve(module, "BRAC_AudioSetVolume", &api->AudioSetVolume) && ok;
    ok = Resolve(module, "BRAC_Connect", &api->Connect) && ok;
    ok = Resolve(module, "BRAC_Login", &api->Login) && ok;
    ok = Resolve(module, "BRAC_EnterRoom", &api->EnterRoom) && ok;
    ok = Resolve(module, "BRAC_GetOnlineUser", &api->GetOnlineUser) && ok;
    ok = Resolve(module, "BRAC_LeaveRoom", &api->LeaveRoom) && ok;
    ok = Resolve(module, "BRAC_Logout", &api->Logout) && ok;
    ok = Resolve(module, "BRAC_Release", &api->Release) && ok;
    ok = Resolve(module, "BRAC_EnumVideoCapture", &api->EnumVideoCapture) && ok;
    ok = Resolve(module, "BRAC_EnumAudioCapture", &api->EnumAudioCapture) && ok;
    ok = Resolve(module, "BRAC_SelectAudioCapture", &api->SelectAudioCapture) && ok;
    ok = Resolve(module, "BRAC_UserCameraControl", &api->UserCameraControl) && ok;
    ok = Resolve(module, "BRAC_UserSpeakControl", &api->UserSpeakControl) && ok;
    ok = Resolve(module, "BRAC_SnapShot", &api->SnapShot) && ok;
    ok = Resolve(module, "BRAC_GetUserName", &api->GetUserName) && ok;
    ok = Resolve(module, "BRAC_QueryUserState", &api->QueryUserState) && ok;
    if (ok) {
        // Static, so the pointer stays valid should the SDK keep it after setHost returns.
        static const BracHost host = {sizeof(BracHost), &HostPostMessage, &HostGlobalAlloc, &HostGlobalLock,
                                      &HostGlobalUnlock, &HostToNative,     &HostFromNative};
        ok = setHost(&host) == BRAC_OK;
    }
    // The module is handed over only on success. On failure it is freed here and *loaded stays
    // null, so ~LoadedSdk does not free it a second time. The table may then hold addresses into
    // the freed library, which is why LoadAnyChat answers null.
    if (ok)
        *loaded = module;
    else
        plat::FreeLibrary(module);
    return ok;
}

// The library stays until the process ends; its unloading stops its threads.
struct LoadedSdk {
    AnyChatApi api{};
    plat::HMODULE module = nullptr;
    bool ok = false;
    LoadedSdk() { ok = Load(&api, &module); }
    ~LoadedSdk()
    {
        if (module) plat::FreeLibrary(module);
    }
};

} // namespace

const AnyChatApi* LoadAnyChat()
{
    // Loaded on first use on the user-interface thread, then only read.
    static LoadedSdk sdk;
    return sdk.ok ? &sdk.api : nullptr;
}
