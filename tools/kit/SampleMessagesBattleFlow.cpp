#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleBattleFlowMessages()
{
    return
        // The aftermath's outcome.
        "@2001\n勝負未分，兩軍各自收兵。[$]\n"
        "@2002\n[person0.0]敗給了叛軍。[$]\n"
        "@2003\n[person0.0]守住了[castle0.0]。[$]\n"
        "@2004\n[person0.0]家守住了[castle0.0]。[$]\n"
        "@2005\n[person0.0]家攻下了[castle0.0]！[$]\n"
        "@2006\n[person0.0]家獲得了勝利。[$]\n"
        // Judging the captives.
        "@2007\n[person0.0]大人，請處置俘虜。[$]\n"
        "@2008\n[person0.0]：「[person1.0]大人，在下早已心向貴家。」[$]\n"
        "@2011\n[person0.0]：「要殺要剮，悉聽尊便。」[$]\n"
        "@2016\n放[person0.0]回去，日後再為我家效力。[$]\n"
        "@2026\n[person0.0]：「終於能為[person1.0]大人效力了。」[$]\n"
        // A branch castle goes over to the winner.
        "@2034\n[person0.0]：「[castle0.0]已經陷落，[castle1.0]願意歸順。」[$]\n"
        // The battle's outcome in the battle view.
        "@6012\n[person0.0]撤退了！[$]\n"
        "@6013\n[person0.0]的本隊被擊潰了！[$]\n"
        "@6014\n[person0.0]落入了敵軍手中！[$]\n"
        "@6015\n[person0.0]家的[castle0.0]陷落了！[$]\n"
        "@6016\n[person0.0]軍士氣崩潰，四散而逃！[$]\n"
        "@6017\n三十日已過，雙方收兵。[$]\n"
        "@6188\n[person0.0]：「[person1.0]已不足為懼，此戰是我軍勝了！」[$]\n"
        "@6189\n[person0.0]：「擒住了[person1.0]！[person2.0]也無力再戰了吧。」[$]\n"
        "@6190\n[person0.0]：「[person1.0]已敗，[castle0.0]是我們的了！」[$]\n"
        "@6191\n[person0.0]：「[person1.0]軍已經潰散了！」[$]\n"
        "@6193\n[person0.0]被俘虜了！[$]\n"
        // Deployment.
        "@15028\n要以此陣形佈陣嗎？[$]\n";
}

} // namespace kit
