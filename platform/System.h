// The process: the last error of the calling thread, environment
// variables, the command line and ending the process.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

namespace plat {

DWORD GetLastError();
void SetLastError(DWORD error);

// Copies the value (bytes as they are) and answers its length; when size is
// too small, answers the size needed with the terminator and copies
// nothing; absent: 0 and ERROR_ENVVAR_NOT_FOUND.
DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableA(const char* name, const char* value);

// The command line as one text: the program's path in quotes, then each
// argument, quoted when it holds a blank or is empty. Set from the process's
// own arguments at start; SetCommandLine replaces it (tests, launchers).
const char* GetCommandLineA();
void SetCommandLine(const std::string& commandLine);

// OLE and COM: nothing needs starting here; the calls answer S_OK (a
// second OleInitialize S_FALSE, as the platform's does) and count.
using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
// Tests: while failure is not S_OK every OleInitialize answers it and
// counts nothing; S_OK restores the normal answers.
void SetOleInitializeFailure(HRESULT failure);
// The OleInitialize calls not yet matched by an OleUninitialize.
int GetOleInitializeCount();

// The host's name and addresses, as the sockets library reports them (the
// framework logs them at start-up). 0 or -1 (SOCKET_ERROR); the reason in
// WSAGetLastError.
int GetHostNameA(char* name, int size);
struct HostEntry {
    std::string name;
    std::vector<std::string> aliases;
    int addressType = 0; // 2: IPv4
    int length = 0;      // bytes of one address
    std::vector<std::string> addresses; // dotted form
};
int GetHostByNameA(const char* name, HostEntry* out);
int WSAGetLastError();

// Ends the process with the code (-1 arrives as 255 on Linux). A test can
// install a hook that is called instead (it must not return normally, e.g.
// it throws); null removes it.
[[noreturn]] void ExitProcess(UINT code);
using ExitProcessHook = void (*)(UINT code);
ExitProcessHook SetExitProcessHook(ExitProcessHook hook);

} // namespace plat
