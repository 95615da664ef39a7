#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleCorpsMessages()
{
    return
        // The destruction of a building site: the attacker, then the builder.
        "@3038\n[person0.0]：「[person1.0]的築城工程，給我拆了！」[$]\n"
        "@3039\n[person0.0]：「可惡，築城工程被毀了……」[$]\n"
        "@3040\n[person0.0]：「哼，這點兵力休想阻止築城。」[$]\n"
        "@3046\n分割地點的周圍沒有空地。[$]\n"
        "@3048\n請選擇目標位置。[$]\n"
        "@3050\n目標的築城工程已被破壞，軍團的命令中止了。[$]\n"
        // The corps orders' failures.
        "@3051\n無法移動到該位置。[$]\n"
        "@3052\n該位置已有軍團。[$]\n"
        "@3053\n該城是空城。[$]\n"
        "@3054\n不能攻擊一向宗的軍團。[$]\n"
        "@3055\n無法編制。[$]\n"
        "@3056\n該城屬於其他大名。[$]\n"
        "@3057\n沒有可以尾追的軍團。[$]\n"
        "@3058\n不能攻擊我方或同盟的目標。[$]\n"
        "@3110\n不能以自己為目標。[$]\n"
        "@7030\n城中沒有武將。[$]\n"
        "@7031\n城中沒有可以出陣的武將。[$]\n"
        "@7032\n無法組成軍團。[$]\n"
        "@7033\n不能再組成更多的軍團了。[$]\n"
        "@7034\n兵糧不足。[$]\n"
        "@7035\n沒有指定軍團長。[$]\n"
        "@7036\n軍團沒有士兵。[$]\n"
        "@7037\n無法出陣。[$]\n"
        "@8070\n城中沒有士兵。[$]\n"
        // A general back at his castle: the general, his clan head, the castle.
        "@4117\n[person0.0]：「[person1.0]大人，在下回到[castle0.0]了。」[$]\n";
}

} // namespace kit
