#include <cstdio>
#include <cstring>
#include <string>

#include "BrickwiseVersion.h"

namespace {
void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: brickwise [options]\n"
                 "  --help       show this help and exit\n"
                 "  --version    print the version and exit\n");
}
}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            PrintUsage(stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("Brickwise %s\n", BRICKWISE_VERSION);
            return 0;
        }
        std::fprintf(stderr, "brickwise: unknown option '%s'\n", argv[i]);
        PrintUsage(stderr);
        return 2;
    }
    PrintUsage(stdout);
    return 0;
}
