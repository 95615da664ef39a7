#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleBattlePanelMessages()
{
    return
        // The battle menu's "靜觀": the commander is asked before the phase runs on.
        "@6062\n[person0.0]：「就此靜觀戰局的變化嗎？」[$]\n";
}

} // namespace kit
