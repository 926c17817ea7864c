// The launch record's port text, read as atoi would but within its field and
// without overflow.
#include "framework/shell/LaunchRecord.h"

int LaunchRecord::GetPort() const
{
    const std::string text = GetPortText();
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        if (value > 65535)
            return 0;
    }
    if (!digits || negative || value < 1)
        return 0;
    return static_cast<int>(value);
}
