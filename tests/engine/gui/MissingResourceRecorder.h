// The tests' recorder of resources that were asked for and not there: while
// it lives, every name that a control's binding or GUI::PlayEffect did not
// find is kept, with its kind.
#pragma once

#include <string>
#include <vector>

namespace guitest {

class MissingResourceRecorder {
public:
    MissingResourceRecorder();
    ~MissingResourceRecorder();
    MissingResourceRecorder(const MissingResourceRecorder&) = delete;
    MissingResourceRecorder& operator=(const MissingResourceRecorder&) = delete;

    // "texture name", "animation name" or "effect name", in the order asked.
    const std::vector<std::string>& Misses() const { return m_misses; }
    void Forget() { m_misses.clear(); }

private:
    static void Record(void* context, int kind, const char* name);
    std::vector<std::string> m_misses;
};

} // namespace guitest
