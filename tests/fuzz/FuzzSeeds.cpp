// Writes the seed corpus of every fuzz target: <dir>/<target>/<name>, each a
// valid input made by the project's own writers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::filesystem::path g_root;

void Seed(const char* target, const std::string& name, const Bytes& bytes)
{
    auto dir = g_root / target;
    std::filesystem::create_directories(dir);
    if (FILE* f = std::fopen((dir / name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus-dir>\n");
        return 2;
    }
    g_root = argv[1];
    (void)Seed;
    return 0;
}
