// Framework: the client window's root control, its services to the game and
// the game-server connection it receives events from. This part holds the
// client initialisation: the socket, the shared-data library, the key from
// the command line, the launch record and the desktop folder.
//
// Everything runs on the user-interface thread.
#pragma once

#include "framework/net/GameServerConnection.h"
#include "framework/shell/LaunchRecord.h"
#include "framework/shell/SharedDataReader.h"

class Framework : public GameServerConnection
{
public:
    // Characters of the desktop folder's path, the terminator included.
    static constexpr int kDesktopPathChars = 264;

    Framework();
    // The layout groups and the pools of released controls go with the
    // framework, while the engine still runs; then the shared-data library
    // is unloaded and the connection closed.
    ~Framework() override;

    // The client initialisation. 1, or 0 after a warning (log line and
    // box) when the socket cannot be made, the shared-data library cannot
    // be loaded, the command line has no key, the key's record cannot be
    // fetched or the command line asks for a replay. With four or more
    // command-line items nothing is fetched and the record stays zero.
    [[nodiscard]] int InitClient();

    // The copy every reader uses (zero until InitClient).
    const LaunchRecord& GetLaunchRecord() const { return m_launchRecord; }
    // The desktop folder for video snapshots; empty when unknown.
    const char* GetDesktopPath() const { return m_szDesktopPath; }

protected:
    LaunchRecord m_launchRecord;
    SharedDataReader m_sharedData;
    char m_szDesktopPath[kDesktopPathChars] = {};
};
