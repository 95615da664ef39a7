// vkdata: the data kit's command line. Writes the game's file formats and dumps them.
#include <cstdio>

int main(int argc, char** argv)
{
    (void)argv;
    if (argc < 2) {
        std::fprintf(stderr, "usage: vkdata <command> ...\n");
        return 2;
    }
    return 2;
}
