#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleToolMessages()
{
    return std::string(
        // The developer editors: a name another record already bears.
        "@7050\n已有同名者，仍要使用這個名字嗎？[$]\n");
}

} // namespace kit
