// kv_packbuild: builds a zip pack from files on the command line.
//
//   kv_packbuild OUT.zip [-p PASSWORD] [-s | -d] ENTRY=FILE ...
//
// -p sets the password of the entries that follow ("-p ''" clears it); -s
// stores the entries that follow, -d deflates them (the default).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/packbuilder/PackBuilder.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.zip [-p PASSWORD] [-s | -d] ENTRY=FILE ...\n", argv[0]);
        return 2;
    }
    kvtools::PackBuilder builder;
    kvtools::PackMethod method = kvtools::PackMethod::Deflated;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-p" && i + 1 < argc) {
            builder.SetPassword(argv[++i]);
        } else if (arg == "-s") {
            method = kvtools::PackMethod::Stored;
        } else if (arg == "-d") {
            method = kvtools::PackMethod::Deflated;
        } else {
            size_t eq = arg.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "bad entry '%s' (want ENTRY=FILE)\n", arg.c_str());
                return 2;
            }
            std::ifstream in(arg.substr(eq + 1), std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read '%s'\n", arg.c_str() + eq + 1);
                return 1;
            }
            std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            builder.Add(arg.substr(0, eq), data, method);
        }
    }
    if (!builder.WriteTo(argv[1])) {
        std::fprintf(stderr, "cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
