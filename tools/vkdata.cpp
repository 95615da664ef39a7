// vkdata: the data kit's command line. Writes the game's file formats and dumps them.
#include "tools/kit/MessageTool.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vkdata <command> ...\n");
        return 2;
    }
    const int messages = MessageToolMain(argc, argv);
    if (messages >= 0)
        return messages;
    return 2;
}
