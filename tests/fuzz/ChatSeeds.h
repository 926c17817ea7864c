// Seeds of the chat-line and GIF targets.
#pragma once

#include <functional>
#include <string>
#include <vector>

void WriteChatSeeds(const std::function<void(const char* target, const std::string& name,
                                             const std::vector<unsigned char>& bytes)>& seed);
