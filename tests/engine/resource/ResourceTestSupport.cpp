// Helpers of the resource tests.
#include "engine/resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/HandlePool.h"
#include "engine/render/Texture.h"
#include "platform/Files.h"

namespace restest {

namespace {

// Gives the resource tests their surroundings: a scratch directory set as the engine's resource
// directory, TGA bytes to put in it, a view of the new log lines and a player that records what it
// receives. A test makes the ScratchDirectory first, writes files into it and lets a manager load
// them. A LogWatch notes the log's length when it is made and later reads the file from there, so
// it has to exist before the action whose lines are wanted. The resource directory and the log are
// shared by the whole process, so these objects are meant to live for one test or one block.
void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// The low half goes first, so the default colour 0xFF336699 is written as 99 66 33 FF, which is
// the blue, green, red, alpha order of a 32-bit TGA pixel.
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

std::filesystem::path ProgramDirectoryNative() {
    return plat::ToNativePath(plat::GetProgramDirectory().c_str());
}

// The directory name joins the test's name, a process-wide counter and a random number, so that
// two directories in one test, or tests in parallel processes, do not meet. The resource directory
// is one setting: a second live object takes it over, and either destructor resets it with null.
ScratchDirectory::ScratchDirectory(const std::filesystem::path& parent) {
    // The engine builds its pools once per process; the tests do the same.
    if (GetHandlePool(POOL_TEXTURE).Capacity() == 0) {
        EXPECT_EQ(InitHandlePools(), 1);
    }
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "kv_resource_";
    // There is no current test when the object is made outside a running one, and the name then
    // does without that part.
    if (info)
        name += std::string(info->test_suite_name()) + "_" + info->name() + "_";
    std::random_device random;
    name += std::to_string(counter++) + "_" + std::to_string(random());
    for (char& c : name) {
        // Names of parameterised tests contain slashes, which would otherwise make nested
        // directories.
        if (c == '/')
            c = '_';
    }
    m_native = parent / name;
    std::filesystem::remove_all(m_native);
    std::filesystem::create_directories(m_native);
    SetResourceDirectory(plat::FromNativePath(m_native.c_str()).c_str());
}

ScratchDirectory::~ScratchDirectory() {
    SetResourceDirectory(nullptr);
    std::error_code ignored;
    // The form with an error code does not throw for a failed removal, which in a destructor would
    // end the process.
    std::filesystem::remove_all(m_native, ignored);
}

// Takes either kind of slash, makes the missing folders and overwrites a file that is already
// there.
void ScratchDirectory::Write(const std::string& relative, const std::string& bytes) const {
    std::string native = relative;
    for (char& c : native) {
        if (c == '\\')
            c = '/';
    }
    const std::filesystem::path path = m_native / native;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine can open it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Joins the path as given, without the backslash conversion of Write, so callers pass forward
// slashes.
std::string ScratchDirectory::SystemPath(const std::string& relative) const {
    return plat::FromNativePath((m_native / relative).c_str());
}

// The header takes 18 bytes and each pixel four, so a 2 by 2 image is 34 bytes long.
std::string TgaImage(int width, int height, std::uint32_t argb) {
    std::string out;
    out += '\0';  // no image identifier
    out += '\0';  // no colour map
    out += '\2';  // uncompressed true colour
    out.append(5, '\0');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    out += static_cast<char>(32);
    out += static_cast<char>(0x28);  // top-left origin, 8 alpha bits
    for (int i = 0; i < width * height; ++i)
        Put32(out, argb);
    return out;
}

LogWatch::LogWatch() {
    if (!HasLog()) {
        // Unique per process too: ctest runs test processes side by side and
        // the log always lives in the program's folder.
        std::random_device random;
        const std::string base = "kv_resource_log_" + std::to_string(random()) + std::to_string(random());
        m_owned = CreateLog(base.c_str(), 0, 0) == 1;
        EXPECT_TRUE(m_owned) << "the tests need a log";
    }
    m_file = plat::ToNativePath(LogFilePath().c_str());
    // Lines already in the log end here; Lines starts reading at this offset.
    m_start = Text().size();
}

LogWatch::~LogWatch() {
    if (!m_owned)
        return;
    // The log is closed before its file is removed, and a log that was open before the watch is
    // left alone.
    CloseLog();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
}

std::string LogWatch::Text() const {
    std::ifstream in(m_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the file afresh at each call and returns its nonempty lines without line ends, whether
// those are LF or CRLF. A log shorter than the starting offset gives no lines.
std::vector<std::string> LogWatch::Lines() const {
    const std::string text = Text();
    std::vector<std::string> lines;
    std::size_t at = m_start < text.size() ? m_start : text.size();
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

bool LogWatch::Saw(const std::string& text) const {
    for (const std::string& line : Lines()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Add receives the owning pointer itself and may take the entry over; an entry it leaves behind is
// freed on return.
int Declare(ResourceManager& manager, int kind, const char* name, const char* file, int loaded) {
    auto entry = std::make_unique<ResourceEntry>();
    entry->path = file;
    return manager.Add(kind, name, entry, loaded);
}

int TextureWidth(ResourceManager& manager, const char* name) {
    return GetTextureWidth(static_cast<int>(manager.GetObject(RESOURCE_TEXTURE, name)), 1);
}

RecordingPlayer::~RecordingPlayer() { Clear(); }

// Gives the recorded frames back to the pool, so pointers taken from the list earlier must not be
// used afterwards. The counter also goes up when there was nothing to clear.
void RecordingPlayer::Clear() {
    for (PlayerFrame* frame : frames)
        FrameRecordPool::Release(frame);
    frames.clear();
    width = height = clip = 0;
    ++clears;
}

// The player owns the record from here on, until Clear releases it.
void RecordingPlayer::AppendFrame(PlayerFrame* record) { frames.push_back(record); }

void RecordingPlayer::SetBox(int w, int h, int c) {
    width = w;
    height = h;
    clip = c;
}

}  // namespace restest
