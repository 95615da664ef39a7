#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleBattleCommandMessages()
{
    return
        // The prompts of the player's input modes.
        "@6020\n請點選攻擊目標。[$]\n"
        "@6021\n點選他處則結束。[$]\n"
        "@6022\n請點選朝向。[$]\n"
        "@6023\n按右鍵則取消。[$]\n"
        "@6050\n請點選方向。[$]\n"
        "@6051\n按右鍵中止命令。[$]\n"
        // Policy orders given to one unit.
        "@6054\n遵命，向敵軍發動攻擊！[$]\n"
        "@6055\n遵命，固守此地！[$]\n"
        "@6056\n遵命，撤退！[$]\n"
        // Questions of the player's phase (6062 also before the menu's "靜觀"
        // lets the phase run on).
        "@6058\n要加入[person0.0]的陣形嗎？[$]\n"
        "@6061\n[person0.0]要從戰場上撤退嗎？[$]\n"
        "@6062\n[person0.0]大人，要結束本軍的行動，靜觀戰局的變化嗎？[$]\n";
}

} // namespace kit
