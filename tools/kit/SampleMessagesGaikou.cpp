/*
 * Supplies the message texts for open dealings between houses: results such as alliances,
 * marriages and surrenders, the lines spoken while an envoy is received, his estimate of success
 * beforehand, and the reasons a proposal cannot be made. The function takes no input and returns
 * the whole text by value, leaving the slots and conditions in it unresolved. A negotiation is
 * spread over several records: for an alliance, 5020 is the proposal, 5021 or 5023 the answer, and
 * 5022 the announcement. Changing who fills a slot in one of them therefore means checking the
 * others. The ids follow the subject rather than numeric order, so 1237 comes after 8031.
 */
#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleGaikouMessages()
{
    // The estimates do not share one scale. With variant at 55, 1237 gives even odds because its
    // steps are 60 and 30, but 1241 is already hopeful because its steps are 50 and 20; 1245 has
    // one step, so 99 doubts the gift and 100 is sure of it. Each estimate spans two literals, and
    // only the second ends in a line break, which keeps the sentence on one line. Slots change
    // role as well: in 5034 person0 surrenders to person1, while in 5031 person0 receives the
    // castle's submission. The wording of 1039 already says the merit fell, so num0 reads as a
    // positive amount.
    return std::string(
        // Outcomes of negotiations between houses.
        "@1039\n[daimyo0.0]家背信棄義，功績減少了[num0]。[$]\n"
        "@1072\n[daimyo0.0]家的功績增加了[num0]。[$]\n"
        "@5015\n[daimyo0.0]家前來[text0]。要答應嗎？[$]\n"
        "@5016\n[daimyo0.0]家送來了[text0]。要收下嗎？[$]\n"
        "@5022\n[person0.0]與[person1.0]締結了同盟。[$]\n"
        "@5026\n[person0.0]與[person1.0]結為姻親。[$]\n"
        "@5031\n[castle0.0]歸順了[person0.0]。[$]\n"
        "@5034\n[person0.0]向[person1.0]降服了。[$]\n"
        "@5046\n[person0.0]：「與[person1.0]的援軍之約就此作廢。」[$]\n"
        "@5113\n[person0.0]已有婚約，[daimyo0.0]家的聯姻之議作罷。[$]\n"
        "@5126\n家臣們對背棄盟約一事頗有微詞。[$]\n"
        // The negotiation scenes: the common opening.
        "@5000\n[person0.0]：「主公，[person3.0]大人的使者[person2.0]求見。」[$]\n"
        "@5001\n[person1.0]奉[person2.0]之命，前來拜見[person0.0]。[$]\n"
        "@5005\n[person0.0]：「我是[daimyo0.0]家的[person0.0]。[daimyo1.0]家的使者，請上前來。」[$]\n"
        "@5008\n[person0.0]：「在下是[castle0.0]的[person0.0]，奉[person2.0]之命前來。」[$]\n"
        "@5014\n[person0.0]：「[person1.0]，有何來意？」[$]\n"
        "@5017\n[person0.0]：「多謝大人，在下這就回去稟報[person2.0]。」[$]\n"
        "@5018\n[person0.0]：「……真是遺憾，在下告辭了。」[$]\n"
        // The alliance.
        "@5020\n[person0.0]：「[person2.0]希望能與貴家締結同盟。」[$]\n"
        "@5021\n[person0.0]：「好，就與[person2.0]結為同盟吧。」[$]\n"
        "@5023\n[person0.0]：「同盟之事，恕難從命。」[$]\n"
        // The marriage tie.
        "@5024\n[person0.0]：「[person2.0]大人若不嫌棄，願將[person3.0]許配於您。」[$]\n"
        "@5025\n[person0.0]：「[person3.0]能嫁來本家，真是可喜可賀。」[$]\n"
        "@5027\n[person0.0]：「[person3.0]的婚事，還是作罷吧。」[$]\n"
        // The absorption.
        "@5028\n[person0.0]：「不如歸順[person2.0]，共圖大業如何？」[$]\n"
        "@5029\n[person0.0]：「我還不打算寄人籬下。」[$]\n"
        "@5030\n[person0.0]：「好吧，我願歸順[person2.0]。」[$]\n"
        "@5116\n[person0.0]：「[daimyo0.0]家的使者？找我這個獨立之人有何貴幹？」[$]\n"
        // The demand for surrender.
        "@5032\n[person0.0]：「[person2.0]勸貴家歸降，以免生靈塗炭。」[$]\n"
        "@5033\n[person0.0]：「……大勢已去，我願降服。」[$]\n"
        "@5035\n[person0.0]：「豈有此理！回去告訴[person2.0]，我絕不投降。」[$]\n"
        // The gift.
        "@5036\n[person0.0]：「這是[person2.0]的一點心意，請收下這件[text0]。」[$]\n"
        "@5037\n[person0.0]：「真是難得的寶物，替我謝過[person2.0]。」[$]\n"
        "@5038\n[person0.0]：「這種東西，本家不稀罕。」[$]\n"
        // Breaking an alliance.
        "@5040\n[person0.0]：「[person2.0]決定與貴家解除同盟。」[$]\n"
        "@5041\n[person0.0]：「什麼！[person2.0]竟然背信棄義！」[$]\n"
        "@5042\n[person0.0]：「話已帶到，在下告辭。」[$]\n"
        "@5043\n[person0.0]與[person1.0]的同盟破裂了。[$]\n"
        // The help request.
        "@5047\n[person0.0]：「一旦開戰，還望貴家派出援軍相助。」[$]\n"
        "@5048\n[person0.0]：「派兵之事，恕難答應。」[$]\n"
        "@5049\n[person0.0]：「好，到時必定出兵相助。」[$]\n"
        "@5050\n[person0.0]拒絕了求援。[$]\n"
        "@5051\n[person0.0]答應在戰時派出援軍。[$]\n"
        "@8071\n[person0.0]得到了援軍的承諾。[$]\n"
        "@8031\n已經答應派出援軍了。[$]\n"
        // The envoy's word on the chance, in the dialogs.
        "@1237\n[person0.0]：「[person1.0]大人，[if variant >= 60 {]與[person2.0]同盟大有希望。"
        "[} elif variant >= 30 {]同盟能否談成，只有一半的把握。[} else {]現在恐怕談不成同盟。[}]」[$]\n"
        "@1239\n[person0.0]：「[person1.0]大人，[if variant >= 60 {][person2.0]多半會答應這門婚事。"
        "[} elif variant >= 30 {]婚事能否談成，只有一半的把握。[} else {]這門婚事恐怕很難談成。[}]」[$]\n"
        "@1241\n[person0.0]：「[person1.0]大人，[if variant >= 50 {]城主多半會歸順。"
        "[} elif variant >= 20 {]能否收編，只有一半的把握。[} else {]要收編恐怕很難。[}]」[$]\n"
        "@1243\n[person0.0]：「[person1.0]大人，[if variant >= 60 {][person2.0]多半會降服。"
        "[} elif variant >= 30 {]能否勸降，只有一半的把握。[} else {][person2.0]恐怕不會降服。[}]」[$]\n"
        "@1245\n[person0.0]：「[person1.0]大人，[if variant >= 100 {][person2.0]一定會收下這份禮。"
        "[} else {]這份禮恐怕入不了[person2.0]的眼。[}]」[$]\n"
        "@1247\n[person0.0]：「[person1.0]大人，[if variant >= 60 {][person2.0]多半會答應出兵。"
        "[} elif variant >= 30 {]能否請得援軍，只有一半的把握。[} else {]現在恐怕請不到援軍。[}]」[$]\n"
        "@1264\n[person0.0]：「[person1.0]大人與[person2.0]雖已決裂，在下仍願留在本家效命。」[$]\n"
        // Why a diplomacy item cannot be used now.
        "@3163\n已經沒有其他大名了。[$]\n"
        "@8014\n沒有可以同盟的大名。[$]\n"
        "@8015\n已經是同盟關係了。[$]\n"
        "@8016\n並非同盟關係。[$]\n"
        "@8017\n沒有可以交涉的大名。[$]\n"
        "@8018\n沒有可以收編的城。[$]\n"
        "@8019\n沒有可以餽贈的家寶。[$]\n"
        "@8022\n沒有可以出嫁的公主。[$]\n"
        "@8025\n已經有姻親關係了。[$]\n"
        "@8026\n這座城並非獨立勢力所有。[$]\n"
        "@8029\n對方的友好度已經是最高了。[$]\n"
        "@8044\n沒有可以聯姻的大名。[$]\n"
        "@8045\n對方沒有適合的夫婿。[$]\n"
        "@8047\n已經派出聯姻的使者了。[$]\n"
        "@8052\n沒有可以求援的大名。[$]\n");
}

} // namespace kit
