// The chat SDK ("BRAnyChatCore.dll") loaded at run time from the program's
// directory, with every export the client calls resolved by name and the
// host functions handed to it: the platform's message posting, memory
// blocks and path forms. Loaded once and kept for the rest of the process.
#pragma once

#include "platform/anychat/AnyChatSdk.h"

struct AnyChatApi {
    BRAC_GetSDKVersion_Fn GetSDKVersion;
    BRAC_SetSDKOption_Fn SetSDKOption;
    BRAC_InitSDK_Fn InitSDK;
    BRAC_SetVideoDataCallBack_Fn SetVideoDataCallBack;
    BRAC_SetAudioDataCallBack_Fn SetAudioDataCallBack;
    BRAC_SetVolumeChangeCallBack_Fn SetVolumeChangeCallBack;
    BRAC_SetRecordSnapShotCallBack_Fn SetRecordSnapShotCallBack;
    BRAC_AudioSetVolume_Fn AudioSetVolume;
    BRAC_Connect_Fn Connect;
    BRAC_Login_Fn Login;
    BRAC_EnterRoom_Fn EnterRoom;
    BRAC_GetOnlineUser_Fn GetOnlineUser;
    BRAC_LeaveRoom_Fn LeaveRoom;
    BRAC_Logout_Fn Logout;
    BRAC_Release_Fn Release;
    BRAC_EnumVideoCapture_Fn EnumVideoCapture;
    BRAC_EnumAudioCapture_Fn EnumAudioCapture;
    BRAC_SelectAudioCapture_Fn SelectAudioCapture;
    BRAC_UserCameraControl_Fn UserCameraControl;
    BRAC_UserSpeakControl_Fn UserSpeakControl;
    BRAC_SnapShot_Fn SnapShot;
    BRAC_GetUserName_Fn GetUserName;
    BRAC_QueryUserState_Fn QueryUserState;
};

// The SDK's file name in the program's directory.
inline constexpr const char* kAnyChatLibraryName = "BRAnyChatCore.dll";

// The loaded SDK with the host functions installed; null (and a line in
// the log, once) when the file is missing, an export is missing or the
// host functions are refused.
const AnyChatApi* LoadAnyChat();
