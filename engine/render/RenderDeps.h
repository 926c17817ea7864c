// The few services of the engine core and the platform that the render code
// calls, each behind one small function: the log, reading a whole file and
// opening a file for writing.
#pragma once

#include <cstdio>

// One line of the log at the information level.
void RenderLogInfo(const char* text);

// The whole file through the engine's file layer (disk, then packs); null
// when it cannot be read. Freed with RenderFreeFile.
void* RenderLoadFile(const char* path, unsigned* size);
void RenderFreeFile(void* data);

// A file created (or replaced) for writing in byte mode; null on failure.
FILE* RenderOpenForWrite(const char* path);
