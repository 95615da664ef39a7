#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleDomesticMessages()
{
    return "@3170\n開發部隊本月已經行動過了。[$]\n"
           "@4080\n[person0.0]：「[castle0.0]的開發計畫已經全部完成，我們這就回城。」[$]\n"
           "@7096\n[person0.0]：「[person1.0]大人，[person2.0]似乎不太賣力……」[$]\n"
           "@7097\n[person0.0]：「[person1.0]大人，本月的開發進展得非常順利！」[$]\n"
           "@7098\n[person0.0]：「[person1.0]大人，本月的開發不太順利……」[$]\n"
           "@7099\n[person0.0]：「[person1.0]大人，開發就快完成了。」[$]\n"
           "@7100\n[person0.0]：「[person1.0]大人，城裡的金錢不夠了，開發無法繼續。」[$]\n";
}

} // namespace kit
