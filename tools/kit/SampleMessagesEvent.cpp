#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleEventMessages()
{
    return std::string();
}

} // namespace kit
