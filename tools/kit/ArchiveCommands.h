#pragma once
// vkdata's commands for the archives, the palette and the sample picture set.
namespace vkkit {
// Runs the command named by argv[1] when it is one of these and returns its
// exit code; -1 when the command is not one of them.
int RunArchiveCommand(int argc, char** argv);
// One usage line per command.
const char* ArchiveCommandsUsage();
}  // namespace vkkit
