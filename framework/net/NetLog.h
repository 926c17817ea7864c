// The connection's log lines go through the engine's log.
#pragma once

void NetLog(const char* format, int value);
