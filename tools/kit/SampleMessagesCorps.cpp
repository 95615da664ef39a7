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
        "@7035\n軍團沒有士兵。[$]\n"
        "@7036\n軍團沒有攜帶軍糧，仍要出陣嗎？[$]\n"
        "@7037\n無法出陣。[$]\n"
        "@8070\n城中沒有士兵。[$]\n"
        // Forming, organising and commanding a corps.
        "@1268\n這個軍團現在無法下達任何命令。[$]\n"
        "@3034\n沒有武將的一方還留有物資，這些物資將會遺失。要繼續嗎？[$]\n"
        "@3036\n有軍團沒有攜帶軍糧。要繼續嗎？[$]\n"
        "@3047\n請選擇新軍團的位置。[$]\n"
        "@3049\n要在這裡分割軍團嗎？[$]\n"
        "@3088\n請選擇參軍的武將。[$]\n"
        "@3089\n找不到前往目標的道路。[$]\n"
        "@3090\n[person0.0]：「要與[person1.0]的軍團會合嗎？」[$]\n"
        "@3093\n請選擇主將。[$]\n"
        "@3112\n沒有武將編入新軍團。要中止分割嗎？[$]\n"
        "@3115\n攻擊[$]\n"
        "@3116\n編制[$]\n"
        "@3117\n分割[$]\n"
        "@3118\n輸送[$]\n"
        "@3119\n尾追[$]\n"
        "@3120\n移動[$]\n"
        "@7069\n大名親自出陣時，由大名擔任主將。[$]\n"
        "@7071\n有武將沒有士兵，他們將留在城中。要繼續嗎？[$]\n"
        "@7072\n主將沒有士兵。[$]\n"
        // What a corps sets out to do: its commander, his clan head, then the target.
        "@3094\n[person0.0]：「[person1.0]大人，在下這就出發。」[$]\n"
        "@3095\n[person0.0]：「[person1.0]大人，在下這就前往[castle0.0]。」[$]\n"
        "@3096\n[person0.0]：「[person1.0]大人，在下去追擊[person2.0]的軍團。」[$]\n"
        "@3097\n[person0.0]：「[person1.0]大人，在下去破壞[person2.0]的築城工程。」[$]\n"
        "@3098\n[person0.0]：「[person1.0]大人，在下這就去攻打[castle0.0]。」[$]\n"
        "@3099\n[person0.0]：「[person1.0]大人，在下去討伐據守[castle0.0]的[person2.0]。」[$]\n"
        "@3101\n[person0.0]：「[person1.0]大人，在下去迎擊[person2.0]的軍團。」[$]\n"
        "@3102\n[person0.0]：「[person1.0]大人，在下去與[person2.0]的軍團會合。」[$]\n"
        "@3103\n[person0.0]：「[person1.0]大人，在下去分割軍團。」[$]\n"
        "@3104\n[person0.0]：「[person1.0]大人，在下把物資送往[castle0.0]。」[$]\n"
        // A general back at his castle: the general, his clan head, the castle.
        "@4117\n[person0.0]：「[person1.0]大人，在下回到[castle0.0]了。」[$]\n";
}

} // namespace kit
