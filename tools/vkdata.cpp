// vkdata: the data kit's command line. Writes the game's file formats and dumps them.
#include "tools/kit/ArchiveCommands.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vkdata <command> ...\n%s", vkkit::ArchiveCommandsUsage());
        return 2;
    }
    int rc = vkkit::RunArchiveCommand(argc, argv);
    if (rc >= 0)
        return rc;
    std::fprintf(stderr, "vkdata: unknown command %s\n", argv[1]);
    return 2;
}
