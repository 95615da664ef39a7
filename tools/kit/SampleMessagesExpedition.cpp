#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleExpeditionMessages()
{
    return
        // The battle's decision, and the fall of a castle without a fight.
        "@15000\n要親自指揮這場合戰嗎？[$]\n"
        "@15003\n[text0]沒有守兵，不戰而落城了。[$]\n"
        "@15004\n[text0]沒有守將，不戰而落城了。[$]\n"
        "@15005\n召集了[num0]名步兵頭。[$]\n"
        "@15006\n放棄守城嗎？[$]\n"
        // Reinforcements: the asked house's head, the asking house's head, the castle.
        "@15007\n[person1.0]請求[person0.0]出兵攻打[castle0.0]，要派出援軍嗎？[$]\n"
        "@15008\n[person1.0]請求[person0.0]出兵救援[castle0.0]，要派出援軍嗎？[$]\n"
        "@15009\n請選擇派出援軍的城。[$]\n"
        "@15010\n不派援軍了嗎？[$]\n"
        // The war council's prompt for the vice-commanders: how many may be named.
        "@15018\n請選擇最多[num0]名副將。[$]\n"
        "@15035\n[person0.0]：「[person1.0]，覺悟吧！」[$]\n"
        "@15036\n[person0.0]：「[person1.0]，放馬過來！」[$]\n"
        "@15037\n[person0.0]：「我家與[person2.0]有盟約，恕難從命，[person1.0]大人。」[$]\n"
        "@15038\n[person0.0]：「附近沒有可以出兵的城，無法援助[castle0.0]之戰。」[$]\n"
        "@15039\n[person0.0]：「[person1.0]大人，援軍已向[castle0.0]出發。」[$]\n"
        "@15040\n[person0.0]：「我家與[person2.0]有盟約，不能救援，[person1.0]大人。」[$]\n"
        "@15041\n[person0.0]：「附近沒有可以出兵的城，無法救援[castle0.0]。」[$]\n"
        "@15042\n[person0.0]：「[person1.0]大人，援軍前來救援[castle0.0]了。」[$]\n"
        "@15043\n[daimyo1.0]家對[daimyo0.0]家的友好度變為[num0]。[$]\n"
        // The announcement: the attacker, the defender, the castle; by the attacker's size.
        "@15044\n一揆勢襲向[person0.0]的軍團！[$]\n"
        "@15045\n[person0.0]率領大軍向[person1.0]的[castle0.0]進攻！[$]\n"
        "@15046\n[person0.0]率軍向[person1.0]的[castle0.0]進攻！[$]\n"
        "@15047\n[person0.0]向[person1.0]的[castle0.0]進攻！[$]\n"
        "@15048\n[person0.0]率領大軍向[person1.0]的軍團發動攻擊！[$]\n"
        "@15049\n[person0.0]率軍向[person1.0]的軍團發動攻擊！[$]\n"
        "@15050\n[person0.0]向[person1.0]的軍團發動攻擊！[$]\n"
        "@15051\n[person0.0]率領大軍向[castle0.0]進攻！[$]\n"
        "@15052\n[person0.0]率軍向[castle0.0]進攻！[$]\n"
        "@15053\n[person0.0]向[castle0.0]進攻！[$]\n"
        "@15054\n[person0.0]率領大軍發動攻擊！[$]\n"
        "@15055\n[person0.0]率軍發動攻擊！[$]\n"
        "@15056\n[person0.0]發動攻擊！[$]\n"
        // The war council opens in the name of the house's head.
        "@6179\n[person0.0]大人，召開軍議吧。[$]\n";
}

} // namespace kit
