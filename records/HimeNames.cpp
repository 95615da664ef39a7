// Princesses' given names: the first sixteen are named only by a princess's
// stored index, the rest are the pool that new princesses draw from.

#include "records/Hime.h"


namespace {
const char* const kGivenNames[CHime::GivenNames] = {
    "市姬", "松姬", "犬姬", "福姬", "竹姬", "梅姬", "菊姬", "藤姬", "桐姬", "雪姬",
    "月姬", "花姬", "春姬", "夏姬", "秋姬", "冬姬", "蘭姬", "鶴姬", "龜姬", "千姬",
    "萬姬", "初姬", "江姬", "督姬", "駒姬", "奈姬", "香姬", "芳姬", "菖姬", "蓮姬",
    "楓姬", "葵姬", "桔姬", "椿姬", "櫻姬", "清姬", "靜姬", "彩姬", "綾姬", "絹姬",
    "錦姬", "珠姬", "玉姬", "鈴姬", "琴姬", "笛姬", "扇姬", "鏡姬", "虎姬", "熊姬",
    "豐姬", "吉姬", "慶姬", "德姬", "瑞姬", "光姬", "和姬", "寧姬", "阿市", "阿松",
    "阿犬", "阿福", "阿竹", "阿梅", "阿菊", "阿藤", "阿桐", "阿雪", "阿月", "阿花",
    "阿春", "阿夏", "阿秋", "阿冬", "阿蘭", "阿鶴", "阿龜", "阿千", "阿萬", "阿初",
    "阿江", "阿督", "阿駒", "阿奈", "阿香", "阿芳", "阿菖", "阿蓮", "阿楓", "阿葵",
    "阿桔", "阿椿", "阿櫻", "阿清", "阿靜", "阿彩", "阿綾", "阿絹", "阿錦", "阿珠",
    "阿玉", "阿鈴", "阿琴", "阿笛", "阿扇", "阿鏡", "阿虎", "阿熊", "阿豐", "阿吉",
    "阿慶", "阿德", "阿瑞", "阿光", "阿和", "阿寧",
};
} // namespace

const char* CHime::GetGivenNameText(int index)
{
    // A name is only shown: a damaged index takes the first name of the pool
    // rather than a draw from the game's generator.
    if (index < 0 || index >= GivenNames)
        index = 16;
    return kGivenNames[index];
}
