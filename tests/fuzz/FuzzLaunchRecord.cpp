// The launch record that the starting program leaves for the client: any
// 660 bytes (shorter inputs padded with zeros, longer ones cut). Every text
// must be read within its field whether it ends there or not, and the port
// text must give the number it spells when that is a port, else 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/shell/LaunchRecord.h"

namespace {

// The port as atoi would read the field's text, but refusing anything that
// is not a number from 1 to 65535.
int ExpectedPort(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    else if (i < text.size() && text[i] == '-') return 0;
    unsigned long long value = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > 65535) return 0;
    }
    return digits == 0 || value == 0 ? 0 : static_cast<int>(value);
}

void Within(const std::string& text, size_t offset, size_t size, const LaunchRecord& r)
{
    if (text.size() > size || text.find('\0') != std::string::npos) __builtin_trap();
    if (std::memcmp(text.data(), r.bytes + offset, text.size()) != 0) __builtin_trap();
    if (text.size() < size && r.bytes[offset + text.size()] != 0) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LaunchRecord r;
    std::memcpy(r.bytes, data, size < LaunchRecord::kSize ? size : LaunchRecord::kSize);
    Within(r.GetHost(), LaunchRecord::kHost, LaunchRecord::kHostSize, r);
    Within(r.GetPortText(), LaunchRecord::kPort, LaunchRecord::kPortSize, r);
    Within(r.GetLoginName(), LaunchRecord::kLoginName, LaunchRecord::kLoginNameSize, r);
    Within(r.GetSnapshotName(), LaunchRecord::kSnapshotName, LaunchRecord::kSnapshotNameSize, r);
    const int port = r.GetPort();
    if (port < 0 || port > 65535 || port != ExpectedPort(r.GetPortText())) __builtin_trap();
    int32_t login;
    std::memcpy(&login, r.bytes + LaunchRecord::kLoginValue, sizeof login);
    if (r.GetLoginValue() != login) __builtin_trap();

    // What the record's setters write reads back the same.
    LaunchRecord copy;
    if (!copy.SetHost(r.GetHost()) || !copy.SetPortText(r.GetPortText()) || !copy.SetLoginName(r.GetLoginName()) ||
        !copy.SetSnapshotName(r.GetSnapshotName())) {
        // Only a text filling its whole field has no room for a terminator.
        if (r.GetHost().size() < LaunchRecord::kHostSize && r.GetPortText().size() < LaunchRecord::kPortSize &&
            r.GetLoginName().size() < LaunchRecord::kLoginNameSize &&
            r.GetSnapshotName().size() < LaunchRecord::kSnapshotNameSize)
            __builtin_trap();
        return 0;
    }
    if (copy.GetHost() != r.GetHost() || copy.GetPort() != port || copy.GetLoginName() != r.GetLoginName())
        __builtin_trap();
    return 0;
}
