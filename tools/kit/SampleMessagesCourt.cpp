#include "tools/kit/SampleMessages.h"

namespace kit {

// Message source (UTF-8 here, compiled to Big5): "@<id>" lines, as in MessageTool.cpp.
std::string SampleCourtMessages()
{
    return std::string(
        // No house a petition may name.
        "@3164\n沒有可以請求的對象。[$]\n"
        "@8034\n現在沒有可以請求朝廷對付的大名。[$]\n"
        "@8038\n沒有可以推薦的同盟國。[$]\n"
        // What the envoy says of his chance in the petition dialogs.
        "@1253\n[person0.0]：「[person1.0]大人，"
        "[if variant >= 60 {]請朝廷討伐[person2.0]大有希望。[} elif variant >= 30 {]能否請得討伐令，只有一半的把握。"
        "[} else {]要朝廷討伐[person2.0]恐怕很難。[}]」[$]\n"
        "@1259\n[person0.0]：「[person1.0]大人，"
        "[if variant >= 60 {]推薦[person2.0]大有希望。[} elif variant >= 30 {]能否推薦[person2.0]，只有一半的把握。"
        "[} else {]現在恐怕難以推薦[person2.0]。[}]」[$]\n"
        "@1263\n[person0.0]：「[person1.0]大人，"
        "[if variant >= 60 {]中傷[person2.0]大有希望。[} elif variant >= 30 {]能否中傷[person2.0]，只有一半的把握。"
        "[} else {]朝廷恐怕不會相信對[person2.0]的讒言。[}]」[$]\n"
        "@1261\n[person0.0]：「[person1.0]大人，"
        "[if variant >= 100 {]這些金錢朝廷一定會收下。[} else {]這點金錢，朝廷恐怕看不上眼。[}]」[$]\n"
        // The decree of subjugation delivered.
        "@5081\n[person0.0]：「[person1.0]橫行無道，朝廷今下討伐令！」[$]\n"
        // The tribute at court.
        "@5104\n[person0.0]：「[person2.0]獻上黃金[num0]，以表敬意。」[$]\n"
        "@5106\n[person0.0]：「[person2.0]的心意，朝廷收下了。」[$]\n"
        "@5107\n[daimyo0.0]家與朝廷的關係提升了[num0]，達到[num1]。[$]\n"
        "@5125\n[person0.0]：「區區此數，朝廷不能收下。」[$]\n");
}

} // namespace kit
