#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
// The construction units: forming, staffing, the work window and the line pickers.
std::string SampleDomestic2Messages()
{
    return "@1148\n不下命令，關閉畫面[$]\n"
           "@1150\n以這些武將編組建設部隊[$]\n"
           "@1151\n放棄編組[$]\n"
           "@3042\n請點選道路的終點，決定後按下「決定」。[$]\n"
           "@3044\n這條路線上沒有可以鋪路的地方。[$]\n"
           "@3070\n要拆除[text0]嗎？[$]\n"
           "@3071\n築城約需[text0]，要開始築城嗎？[$]\n"
           "@3113\n請點選治水的終點，決定後按下「決定」。[$]\n"
           "@3114\n這段河川上沒有可以治水的地方。[$]\n"
           "@3156\n建築新的支城[$]\n"
           "@3157\n修建城的防禦[$]\n"
           "@3158\n沿著河川建造堤防[$]\n"
           "@3159\n鋪設道路[$]\n"
           "@3160\n廢除支城或拆除建築[$]\n"
           "@3161\n移動部隊[$]\n"
           "@3162\n要中止目前的工作嗎？[$]\n"
           "@3167\n城內的金不夠築城的費用。築城約需[text0]，還是要開始嗎？[$]\n"
           "@3168\n要廢除[castle0.0]嗎？[$]\n"
           "@3169\n廢除城需要金2000，城內的金不夠。還是要前往嗎？[$]\n";
}

} // namespace kit
