/*
 * Supplies the message texts for plots against other houses: catching a plotter and settling his
 * fate, the reasons a plot is refused, the scenes of betrayal, incitement, rumours, swaying,
 * assassination and sabotage, and the plotter's own estimate of his chance. One function joins the
 * literals and returns them by value as a single source string; it keeps no state, so it may be
 * called at any time. A record is an id line and then a text closed by [$]. Bracketed names such
 * as [person0.0] or [num0] mark the places for values, and [if variant ...] chooses between
 * wordings. Records are grouped by subject, not sorted: 3165 follows 9067.
 */
#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleDiplomacyMessages()
{
    // Slot numbers have no fixed role: 9013 praises the plotter as person1 and names the man won
    // over as person2, while 9056 praises person2 and names the dead man as person1. Swapped
    // values would still read well but tell the wrong story. In 9069 and 9071 the test > 100 must
    // stay first, or >= 60 would hide it: 101 says the target is already won, 100 gives the
    // hopeful text, 59 even odds, 29 the poor outlook. No commas stand between the literals; one
    // would pass two pointers, which std::string takes as an iterator range.
    return std::string(
        // A plotter caught, and what the captor's house does with him.
        "@2015\n[person0.0]不願為[person1.0]效力。[$]\n"
        "@2019\n放[person0.0]回去。[$]\n"
        "@2020\n[person1.0]放走了[person0.0]。[$]\n"
        "@2023\n將[person0.0]處斬。[$]\n"
        "@2024\n[person0.0]被[person1.0]處斬了。[$]\n"
        "@2029\n讓[person0.0]為[person1.0]效力。[$]\n"
        "@2030\n[person0.0]投靠了[person1.0]。[$]\n"
        "@9000\n[person0.0]：「[person1.0]！你在這裡鬼鬼祟祟做什麼？」[$]\n"
        "@9001\n[person0.0]被捕了。該如何處置？[$]\n"
        "@9003\n[person0.0]：「好險，差點就被發現了。」[$]\n"
        // Why a plot cannot be carried out.
        "@8010\n不能對同盟國施行謀略。[$]\n"
        "@8013\n那座城的防禦已經低到無法再破壞了。[$]\n"
        "@8042\n不能對自家的武將施行謀略。[$]\n"
        "@8053\n對方不是大名家的武將。[$]\n"
        "@9004\n不能對大名施行這個謀略。[$]\n"
        "@9005\n此人已經是我方的內應了。[$]\n"
        "@9006\n此人已經被我方策反了。[$]\n"
        "@9007\n此人已經毫無義氣可言，謠言對他無效。[$]\n"
        "@9067\n不能對叛軍的首領施行謀略。[$]\n"
        // The plot menu finds no castle to aim at.
        "@3165\n天下已經沒有其他大名了。[$]\n"
        "@8001\n沒有可以施行謀略的城。[$]\n"
        // Betrayal.
        "@9008\n[person0.0]：「[person1.0]大人，[person2.0]大人十分看重您，願不願意做我方的內應？」[$]\n"
        "@9009\n有人在暗中拉攏[person0.0]。[$]\n"
        "@9010\n[person0.0]似乎正在和別家接觸，我方的[text0]恐怕不保。[$]\n"
        "@9011\n[person0.0]：「好吧，[person1.0]，時機一到我便打開城門。」[$]\n"
        "@9012\n[person0.0]：「那就一言為定了，[person1.0]大人。」[$]\n"
        "@9013\n[person0.0]：「[person1.0]，幹得好！[person2.0]做了我方的內應。」[$]\n"
        "@9014\n[person0.0]：「[person1.0]，休想讓我背叛主公！」[$]\n"
        "@9015\n[person0.0]：「看來是白跑一趟了……」[$]\n"
        // Incitement.
        "@9016\n[person0.0]：「[person1.0]大人，您的主公待您不公，何不起而代之？[person2.0]大人會助您一臂之力。」[$]\n"
        "@9017\n有人在暗中煽動[person0.0]謀反。[$]\n"
        "@9018\n[person0.0]也在煽動我方策反的人，我方的[text0]恐怕不保。[$]\n"
        "@9019\n[person0.0]：「[person1.0]，回去告訴[person2.0]，我絕不做謀反之事！」[$]\n"
        "@9020\n[person0.0]：「看來此人是說不動了……」[$]\n"
        "@9022\n[person0.0]：「那就等大人的好消息了，[person1.0]大人。」[$]\n"
        "@9023\n[person0.0]：「好！[person1.0]已經有了謀反之心，[person2.0]辛苦了。」[$]\n"
        "@9024\n[person0.0]：「……[person1.0]，你說的也有道理。」[$]\n"
        // Rumours.
        "@9025\n[person0.0]：「聽說[person1.0]對[person2.0]大人早有不滿……」[$]\n"
        "@9027\n[person0.0]：「[person1.0]，這種謠言騙不了人！回去轉告[person2.0]吧。」[$]\n"
        "@9028\n[person0.0]：「可惡，是誰在散佈這種謠言！主公會怎麼看我……」[$]\n"
        "@9029\n[person0.0]的名聲受到了謠言的影響。[person1.0]家的謀略成功了。[$]\n"
        "@9030\n[person0.0]：「[person1.0]，做得好。這下[person2.0]家裡要不安寧了。」[$]\n"
        // Swaying.
        "@9037\n[person0.0]：「[person1.0]大人，一味講究威信，反倒誤了大事啊。」[$]\n"
        "@9038\n[person0.0]：「[person1.0]大人，威信才是立身之本啊。」[$]\n"
        "@9039\n[person0.0]：「[person1.0]，我的想法輪不到你和[person2.0]來改變。」[$]\n"
        "@9040\n[person0.0]：「[person1.0]，你說的也許沒錯……」[$]\n"
        // Assassination.
        "@9051\n[person0.0]：「[person1.0]，為了[person2.0]大人，今夜就取你性命！」[$]\n"
        "@9052\n[person0.0]：「來人啊！有刺客！[person1.0]，回去告訴[person2.0]，別想得逞！」[$]\n"
        "@9053\n[person0.0]：「嗚……[person1.0]……竟然……」[$]\n"
        "@9054\n[person0.0]：「得手了。趕快回去向[person2.0]大人稟報。」[$]\n"
        "@9055\n[person0.0]遭到暗殺，身亡了。[$]\n"
        "@9056\n[person0.0]：「[person2.0]，幹得好！這下少了[person1.0]這個心腹大患。」[$]\n"
        "@9057\n[person0.0]：「[person1.0]竟被[person2.0]暗殺了……此仇必報！」[$]\n"
        // Sabotage.
        "@9060\n[person0.0]：「今夜就潛入[castle0.0]動手。」[$]\n"
        "@9061\n[person0.0]：「守備太嚴，無從下手……只好撤退了。」[$]\n"
        "@9062\n[person0.0]：「放火！把[castle0.0]燒個精光！」[$]\n"
        "@9063\n[castle0.0]起火了！防禦降到[num0]，軍糧剩下[num1]。[$]\n"
        "@9064\n[person0.0]：「城牆和城門都破壞了，撤！」[$]\n"
        "@9065\n[castle0.0]遭到破壞，防禦降到[num0]。[$]\n"
        "@9080\n[castle0.0]附近發現了可疑的人物。[$]\n"
        "@9081\n[castle0.0]的[person0.0]成了謠傳的對象。[$]\n"
        // What the plotter says of his chance in the plot's dialog.
        "@9069\n[person0.0]：「[person1.0]大人，"
        "[if variant > 100 {][person2.0]早已是我方的內應了。[} elif variant >= 60 {]說動[person2.0]做內應大有希望。"
        "[} elif variant >= 30 {]能否說動[person2.0]做內應，只有一半的把握。[} else {]要[person2.0]做內應恐怕很難。[}]」[$]\n"
        "@9071\n[person0.0]：「[person1.0]大人，"
        "[if variant > 100 {][person2.0]早已被我方策反了。[} elif variant >= 60 {]煽動[person2.0]謀反大有希望。"
        "[} elif variant >= 30 {]能否煽動[person2.0]，只有一半的把握。[} else {]要煽動[person2.0]恐怕很難。[}]」[$]\n"
        "@9073\n[person0.0]：「[person1.0]大人，"
        "[if variant >= 60 {]關於[person2.0]的謠言一定會傳開。[} elif variant >= 30 {]謠言能否傳開，只有一半的把握。"
        "[} else {][person2.0]恐怕不會受謠言影響。[}]」[$]\n"
        "@9075\n[person0.0]：「[person1.0]大人，"
        "[if variant >= 60 {]說服[person2.0]大有希望。[} elif variant >= 30 {]能否說服[person2.0]，只有一半的把握。"
        "[} else {]要說服[person2.0]恐怕很難。[}]」[$]\n"
        "@9077\n[person0.0]：「[person1.0]大人，"
        "[if variant >= 60 {]取[person2.0]的性命易如反掌。[} elif variant >= 30 {]能否得手，只有一半的把握。"
        "[} else {]要暗殺[person2.0]恐怕很難。[}]」[$]\n"
        "@9079\n[person0.0]：「[person1.0]大人，"
        "[if variant >= 60 {]破壞[castle0.0]大有希望。[} elif variant >= 30 {]能否破壞[castle0.0]，只有一半的把握。"
        "[} else {][castle0.0]守備森嚴，恐怕很難下手。[}]」[$]\n");
}

} // namespace kit
