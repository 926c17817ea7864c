// The network link as the tests that talk to a peer set it up: the tests'
// packet key and IV in place of the settings, and "Netlink.dll" loaded
// from the program's directory, started, and attached to the message loop
// of the test's thread (the library's events reach the sinks only there).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/net/NetLinkLibrary.h"
#include "framework/net/PacketKeySettings.h"

class NetLinkSetUp
{
public:
    // Installs the tests' key and IV, keeping the settings they replace,
    // then loads, starts and attaches lib; a failure names its step.
    ::testing::AssertionResult Start(NetLinkLibrary& lib)
    {
        if (!m_keysSaved)
            m_savedKeys = GetPacketKeySettings();
        m_keysSaved = true;
        PacketKeySettings keys;
        for (int i = 0; i < 32; ++i)
            keys.key[i] = static_cast<uint8_t>(0xA0 + i);
        for (int i = 0; i < 16; ++i)
            keys.iv[i] = static_cast<uint8_t>(0x10 * i + 1);
        SetPacketKeySettings(keys);
        if (!lib.Load("Netlink.dll"))
            return ::testing::AssertionFailure() << "Netlink.dll did not load";
        (void)lib.Startup(); // ignored, as by the client
        if (!lib.AttachToMessageLoop())
            return ::testing::AssertionFailure() << "Netlink.dll is not attached to the message loop";
        return ::testing::AssertionSuccess();
    }

    // Unloads lib and puts back the settings that Start replaced.
    void Stop(NetLinkLibrary& lib)
    {
        lib.Unload();
        if (m_keysSaved)
            SetPacketKeySettings(m_savedKeys);
        m_keysSaved = false;
    }

private:
    PacketKeySettings m_savedKeys{};
    bool m_keysSaved = false;
};
