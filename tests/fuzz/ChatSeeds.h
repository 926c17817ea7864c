// Seeds of the chat-line, GIF and page-address targets.
#pragma once

#include <functional>
#include <string>
#include <vector>

void WriteChatSeeds(const std::function<void(const char* target, const std::string& name,
                                             const std::vector<unsigned char>& bytes)>& seed);
