#include "messages/MessageInterpreter.h"

// The message files are compressed archives; until the archive reader is in
// the build, no file opens and the game's messages come only from tests.
std::unique_ptr<CMessageBlockSource> OpenMessageArchive(const char* fileName)
{
    (void)fileName;
    return nullptr;
}
