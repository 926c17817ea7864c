// The shared-data library through its export, loaded from the program's
// directory: records stored and found by key, the key check before any
// name is made, and records that are not owner-only never found.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/Modules.h"
#include "platform/shared/SharedData.h"

namespace {

// Where the C library keeps POSIX shared memory objects.
const std::filesystem::path kShmDir = "/dev/shm";

// Two random numbers keep keys apart between tests and between programs running at once, as the
// store is shared by the whole machine.
std::string FreshKey(const std::string& tag)
{
    std::random_device rd;
    return "t" + tag + "-" + std::to_string(rd()) + "_" + std::to_string(rd());
}

// The store's objects a key could have named (other tests store records of
// their own at the same time).
std::vector<std::string> ObjectsNamedBy(const std::string& key)
{
    // A key with a slash is cut there: "a/b" looks for names that begin with "kelvane-record.a".
    // An empty key leaves a stem that every record begins with, so for it only the exact name
    // counts.
    const std::string stem = "kelvane-record." + key.substr(0, key.find('/'));
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kShmDir, ec))
        if (const std::string name = e.path().filename().string();
            name == stem || (!key.empty() && name.rfind(stem, 0) == 0))
            names.push_back(name);
    return names;
}

// Loads the library anew for each test and removes the stored records afterwards. Keys stored
// through the Store helper are listed in stored; a test that calls the service directly has to add
// its key itself.
class SharedData : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = plat::LoadLibraryA("Shared.dll");
        ASSERT_NE(module, nullptr);
        auto entry = plat::GetProcAs<VDSInterfaceFn>(module, "VDSInterface");
        ASSERT_NE(entry, nullptr);
        service = entry();
        ASSERT_NE(service, nullptr);
    }
    // Runs even when SetUp failed; stored is then empty, so the null service is not used. Records
    // go first, because the service comes from the module being freed.
    void TearDown() override
    {
        for (const auto& key : stored)
            service->Remove(key.c_str());
        plat::FreeLibrary(module);
    }
    std::string Store(const std::string& tag, const std::vector<unsigned char>& bytes)
    {
        std::string key = FreshKey(tag);
        // The key is listed even when this check fails, so the clean-up covers it either way.
        EXPECT_EQ(service->Store(key.c_str(), bytes.data(), int(bytes.size())), 1);
        stored.push_back(key);
        return key;
    }
    std::filesystem::path ObjectOf(const std::string& key) const { return kShmDir / ("kelvane-record." + key); }

    plat::HMODULE module = nullptr;
    SharedDataService* service = nullptr;
    std::vector<std::string> stored;
};

TEST_F(SharedData, a_stored_record_is_found_with_its_size_and_bytes)
{
    std::vector<unsigned char> bytes(660);
    // The bytes wrap at 256, so entry 37 is 259 - 256 = 3. Neighbouring bytes differ, which makes
    // a shifted copy show up.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    const std::string key = Store("found", bytes);
    const int handle = service->Find(key.c_str());
    ASSERT_NE(handle, -1);
    EXPECT_EQ(service->GetSize(handle), 660);
    const auto* data = static_cast<const unsigned char*>(service->GetData(handle));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(data, data + 660), bytes);
}

TEST_F(SharedData, the_record_is_an_owner_only_object)
{
    const std::string key = Store("mode", std::vector<unsigned char>(16, 1));
    struct stat st;
    ASSERT_EQ(stat(ObjectOf(key).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
}

TEST_F(SharedData, a_record_others_may_read_or_write_is_not_found)
{
    const std::string key = Store("open", std::vector<unsigned char>(660, 2));
    // Each mode grants group or others something beyond 0600: 0620 only group writing, 0604 only
    // reading by others. Setting 0600 again at the end shows that the mode caused the refusal and
    // the record itself survived.
    for (mode_t mode : {0644, 0620, 0604, 0660}) {
        ASSERT_EQ(chmod(ObjectOf(key).c_str(), mode), 0);
        EXPECT_EQ(service->Find(key.c_str()), -1) << std::oct << mode;
    }
    ASSERT_EQ(chmod(ObjectOf(key).c_str(), 0600), 0);
    EXPECT_NE(service->Find(key.c_str()), -1);
}

TEST_F(SharedData, a_record_is_read_afresh_and_gone_once_removed)
{
    const std::string key = Store("gone", std::vector<unsigned char>(4, 3));
    EXPECT_NE(service->Find(key.c_str()), -1);
    EXPECT_EQ(service->Remove(key.c_str()), 1);
    EXPECT_EQ(service->Find(key.c_str()), -1);
    // A second removal answers 0 and does no harm; TearDown repeats it once more, since the key is
    // still listed.
    EXPECT_EQ(service->Remove(key.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(ObjectOf(key)));
}

TEST_F(SharedData, a_key_in_use_is_not_stored_over)
{
    const std::string key = Store("twice", std::vector<unsigned char>(4, 4));
    // The second record differs in length, so storing over the first would show as size 8 instead
    // of 4.
    const unsigned char other[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(service->Store(key.c_str(), other, 8), 0);
    EXPECT_EQ(service->GetSize(service->Find(key.c_str())), 4);
}

TEST_F(SharedData, a_handle_the_service_did_not_give_names_nothing)
{
    // -1 is also what Find answers for an unknown key, so its result can go straight into GetSize,
    // as other tests here do.
    for (int handle : {-1, -7, 100000}) {
        EXPECT_EQ(service->GetSize(handle), -1);
        EXPECT_EQ(service->GetData(handle), nullptr);
    }
}

TEST_F(SharedData, sizes_outside_the_store_s_limit_are_refused)
{
    // One byte above the limit and a negative size are both refused with 0, and the final Find
    // shows that neither call left a record.
    std::vector<unsigned char> big(kSharedDataMaxRecord + 1);
    const std::string key = FreshKey("big");
    EXPECT_EQ(service->Store(key.c_str(), big.data(), int(big.size())), 0);
    EXPECT_EQ(service->Store(key.c_str(), big.data(), -1), 0);
    EXPECT_EQ(service->Find(key.c_str()), -1);
}

TEST_F(SharedData, it_works_without_a_runtime_directory)
{
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied before unsetenv, after which the pointer from getenv may no longer be valid; old then
    // serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    unsetenv("XDG_RUNTIME_DIR");
    const std::string key = Store("noruntime", std::vector<unsigned char>(660, 5));
    EXPECT_EQ(service->GetSize(service->Find(key.c_str())), 660);
    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The key is a std::string because some are built at run time.
struct KeyCase {
    const char* name;
    std::string key;
    bool accepted;
};

class SharedDataKeys : public SharedData, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SharedDataKeys, a_key_is_checked_before_it_names_anything)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(IsSharedDataKey(c.key.c_str()), c.accepted);
    // Taken before the store, so that a refused key can be shown to have added no object, not even
    // one under a shortened name.
    const std::vector<std::string> before = ObjectsNamedBy(c.key);
    const unsigned char bytes[4] = {1, 2, 3, 4};
    const int storedAnswer = service->Store(c.key.c_str(), bytes, 4);
    // Goes by the service's answer, not the expected one, so a key accepted by mistake is cleaned
    // up too.
    if (storedAnswer)
        stored.push_back(c.key);
    EXPECT_EQ(storedAnswer, c.accepted ? 1 : 0);
    EXPECT_EQ(service->Find(c.key.c_str()) != -1, c.accepted);
    if (!c.accepted) {
        EXPECT_EQ(ObjectsNamedBy(c.key), before);
        EXPECT_EQ(service->Remove(c.key.c_str()), 0);
    }
}

std::string Unique(const std::string& stem) { return FreshKey(stem); }

// A fresh key of exactly n characters.
std::string UniqueOfLength(size_t n)
{
    // The fresh key has at most 5 + 10 + 1 + 10 = 26 characters, so resizing to 64 pads it and
    // keeps both random numbers; a small n would cut them off.
    std::string key = FreshKey("len");
    key.resize(n, 'a');
    return key;
}

// Accepted keys are fresh because they are really stored; refused ones can be fixed text. The 64
// and 65 character rows stand on either side of the length limit.
INSTANTIATE_TEST_SUITE_P(
    Table, SharedDataKeys,
    ::testing::Values(KeyCase{"plain", Unique("plain"), true},
                      KeyCase{"inner_blanks", Unique("with blanks ") + " x", true},
                      KeyCase{"sixty_four", UniqueOfLength(64), true},
                      KeyCase{"sixty_five", std::string(65, 'a'), false},
                      KeyCase{"separator", "a/b", false},
                      KeyCase{"backslash", "a\\b", false},
                      KeyCase{"dot_dot", "..", false},
                      KeyCase{"leading_dot", ".hidden", false},
                      KeyCase{"inner_dot", "a.b", false},
                      KeyCase{"control_byte", "a\x01z", false},
                      KeyCase{"leading_blank", " key", false},
                      KeyCase{"high_byte", "\xC4\xE3", false},
                      KeyCase{"empty", "", false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(SharedData, a_null_key_names_nothing)
{
    EXPECT_FALSE(IsSharedDataKey(nullptr));
    EXPECT_EQ(service->Find(nullptr), -1);
    // Data and size are valid here, so only the null key can cause the refusal.
    EXPECT_EQ(service->Store(nullptr, "x", 1), 0);
    EXPECT_EQ(service->Remove(nullptr), 0);
}

} // namespace
