// vkdata: the data kit's command line. Writes the game's file formats, dumps
// them as readable text, and writes the whole sample data set.
// Formats add their commands from their own files (tools/kit/KitCommand.h).
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/KitCommand.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Lists the built-in commands, then one line for each registered command.
void Usage(std::FILE* out)
{
    std::fprintf(out, "usage: vkdata <command> [args...]\n");
    std::fprintf(out, "  help                 this list\n");
    std::fprintf(out, "  dump <file>          print a file of any known format as text\n");
    std::fprintf(out, "  sample <folder>      write the sample data set into a folder\n");
    for (const kit::Command& c : kit::Commands())
        std::fprintf(out, "  %s\n", c.usage);
}

int Dump(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!vkkit::ReadFileBytes(path, bytes)) {
        std::fprintf(stderr, "vkdata: cannot open %s\n", path.c_str());
        return 1;
    }
    // The first dumper to return true ends the search, so a dumper must print nothing before it
    // returns false.
    for (const kit::Dumper& d : kit::Dumpers()) {
        if (d.dump(path, bytes, stdout))
            return 0;
    }
    std::fprintf(stderr, "vkdata: %s: no known format\n", path.c_str());
    return 1;
}

int Sample(const std::string& folder)
{
    std::vector<std::string> errors;
    // The messages are printed whatever the result; only ok decides the exit status.
    const bool ok = kit::WriteSampleSet(folder, errors);
    for (const std::string& e : errors)
        std::fprintf(stderr, "vkdata: sample %s\n", e.c_str());
    return ok ? 0 : 1;
}

}  // namespace

// Returns 2 for a bad command line; otherwise the status comes from the command that ran.
int main(int argc, char** argv)
{
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    const std::string cmd = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (cmd == "help") {
        Usage(stdout);
        return 0;
    }
    // With a wrong number of arguments, dump and sample fall through to the registered commands
    // and, if none has that name, to the usage text.
    if (cmd == "dump" && args.size() == 1)
        return Dump(args[0]);
    if (cmd == "sample" && args.size() == 1)
        return Sample(args[0]);
    // The first command with a matching name runs and checks its own arguments, as RunWav does.
    for (const kit::Command& c : kit::Commands()) {
        if (cmd == c.name)
            return c.run(args);
    }
    Usage(stderr);
    return 2;
}
