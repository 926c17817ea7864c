// Seeds of the image fuzz target.
#pragma once

#include <vector>

using ImageSeedSink = void (*)(const char* name, const std::vector<unsigned char>& bytes);

void WriteImageSeeds(ImageSeedSink sink);
