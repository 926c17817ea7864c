// The connection's log lines.
#include "framework/net/NetLog.h"

void NetLog(const char*, int)
{
    // FIXME: write through the engine's log once it is in the tree.
}
