#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleComputerMessages()
{
    return std::string(
        // A delegated castle whose target was its own castle.
        "@7138\n[castle0.0]的委任目標無效，目標已取消。[$]\n");
}

} // namespace kit
