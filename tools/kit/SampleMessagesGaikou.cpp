#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleGaikouMessages()
{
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
