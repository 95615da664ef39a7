// The sample set's second message file, BFILEMSG.VRD: the biographies of
// the generals' faces, of women who took up arms and of the uprisings'
// leaders, and the princesses' titles and descriptions.
//
// A face's biography binds no record. The general behind a face is one
// person in every scenario (a face is its general's id), so the text names
// him, gives his birth year and is composed from phrase tables by the face id
// alone (origin in one of the provinces, character, a deed, how he is
// remembered): the same text on every run and in every scenario.
#include "tools/kit/SampleBattleMessages.h"

#include "tools/kit/SampleCampaign.h"

#include <cstdio>

namespace kit {
namespace {

// Biography headings and bodies: faces 0-799, 50 faces a block of a thousand.
enum { kBiographyFaces = 800, kFacesPerBlock = 50 };

const char* const kEpithets[] = {
    "勇冠三軍的猛將", "沉著冷靜的智將", "忠義無雙的老臣", "深謀遠慮的軍師", "豪放磊落的武人",
    "精於治民的能吏", "百戰不殆的宿將", "善於築城的名手", "擅長水戰的將領", "剛直不阿的家臣",
    "機敏過人的奇才", "文武兼備的良將", "身先士卒的先鋒", "外柔內剛的謀臣", "一諾千金的武士",
    "通曉茶道的風雅之士", "精通鐵砲的射手", "善用騎兵的驍將",
};
const char* const kOrigins[] = {"地侍之家", "豪族之家", "寺院", "商家", "浪人之家", "鄉士之家", "武家的旁支"};
const char* const kCharacters[] = {
    "自幼習武，膂力過人", "少時好讀兵書，通曉古今戰例", "為人寡言，處事謹慎", "性情豪爽，好結交豪傑",
    "待人寬厚，深得士卒愛戴", "精於算術，善理錢糧", "個性剛烈，臨陣從不退縮", "生性機警，長於察言觀色",
    "喜好和歌，舉止風雅", "重義輕利，視主君之恩如山", "心思縝密，凡事必先謀而後動", "胸懷大志，不甘屈居人下",
};
const char* const kDeeds[] = {
    "曾於亂軍之中孤身斷後，保全了主君", "曾以寡兵堅守孤城，終使敵軍退去", "曾修築堤防，使領內免於水患",
    "曾奉命出使鄰國，以一席話化解干戈", "曾率先登城，奪得敵將首級", "曾開墾荒地，使領內糧倉充盈",
    "曾夜襲敵營，火燒其糧草", "曾調停家中紛爭，使上下一心", "曾招撫流民，重建荒廢的村落",
    "曾於大雪中翻越山嶺，奇襲敵後", "曾整頓市集，招來四方商人", "曾識破敵方的計謀，使主家轉危為安",
};
const char* const kEndings[] = {
    "其名傳於鄰國。", "後人多稱頌其功績。", "家中上下無不敬服。", "敵將亦為之嘆服。",
    "領民至今仍感念其恩德。", "晚年仍為主家出謀劃策。", "其事蹟見於各地的軍記。", "世人稱之為一代名將。",
};

// Faces with a portrait of their own among the princesses: 0-15.
enum { kPortraitPrincesses = 16 };
const char* const kPrincessTitles[] = {
    "才色兼備的公主", "溫婉賢淑的公主", "精通琴藝的公主", "天真爛漫的公主", "聰慧過人的公主",
    "剛毅果敢的公主", "喜好和歌的公主", "心地善良的公主",
};
const char* const kPrincessTraits[] = {
    "容貌秀麗，舉止端莊", "自幼通讀詩書，見識不凡", "擅長彈琴，琴聲清澈動人", "性情開朗，常逗得眾人歡笑",
    "心思細膩，常為家人著想", "騎術精湛，不輸男兒", "喜好花草，親手打理庭園", "待下人寬厚，深受侍女們愛戴",
};
// The princess's id mod 3 picks one of these.
const char* const kPrincessClosings[3] = {"眾人都說她將來必定嫁入名門。", "她的婚事是家中上下最關心的事。",
                                         "鄰國的武將也聽聞了她的美名。"};

// A woman's or a princess's heading: her name and birth year.
const char kBornLine[] = "[person0.0]　[num0]年生";

template <size_t N> const char* Pick(const char* const (&table)[N], unsigned i) { return table[i % N]; }

void AddMessage(std::string& s, int id, const std::string& body)
{
    char head[16];
    std::snprintf(head, sizeof head, "@%d\n", id);
    s += head;
    s += body;
    s += "[$]\n";
}

void Biographies(std::string& s)
{
    for (int face = 0; face < kBiographyFaces; ++face) {
        const int id = 1000 * (face / kFacesPerBlock + 1) + 2 * (face % kFacesPerBlock);
        const unsigned f = static_cast<unsigned>(face);
        char born[16];
        std::snprintf(born, sizeof born, "%d", SampleGeneralBirthYear(face));
        AddMessage(s, id, std::string(Pick(kEpithets, f * 7 + f / 18)) + "　" + SampleGeneralName(face));
        std::string body = std::string(born) + "年生，出身於" + SampleProvinceName(static_cast<int>(f * 37 % 64)) + "的" + Pick(kOrigins, f / 3);
        body += "。";
        body += Pick(kCharacters, f * 5 + f / 12);
        body += "。";
        body += Pick(kDeeds, f * 11 + f / 144);
        body += "，";
        body += Pick(kEndings, f / 4 + f);
        AddMessage(s, id + 1, body);
    }
}

// Women who took up arms: the general, her father when he lives (not bound
// otherwise), her birth year as the first number, the variant her id mod 3.
// Uprisings' leaders: the general and the castle his unit stands on; the
// sect's leaders also bind the lord they served, who may be gone, so the texts
// name only the leader and the castle.
void SpecialBiographies(std::string& s)
{
    AddMessage(s, 18001, kBornLine);
    AddMessage(s, 18002,
               "[if parentchild(person1, person0) {][person1.0]之女。[} else {]出身武家的女子。[}]"
               "[if variant = 0 {]自幼隨父兄習武，槍法不輸男兒，終於披甲上陣。"
               "[} elif variant = 1 {]精於騎射，亂世之中決意以武守護家門。"
               "[} else {]聰慧果斷，以女子之身統率士卒，令敵軍不敢輕視。[}]");
    AddMessage(s, 18003, "[castle0.0]的一揆首領　[person0.0]");
    AddMessage(s, 18004, "[person0.0]不堪苛捐雜稅，聚集[castle0.0]一帶的農民揭竿而起，佔據了城池。");
    AddMessage(s, 18005, "一揆首領　[person0.0]");
    AddMessage(s, 18006, "[person0.0]原是村中的長老，為了百姓的生計，帶領農民起而反抗領主。");
    AddMessage(s, 18008, "[castle0.0]的一向宗首領　[person0.0]");
    AddMessage(s, 18009, "[person0.0]率領虔誠的門徒，以[castle0.0]為據點，與諸大名對抗。");
    AddMessage(s, 18010, "一向宗首領　[person0.0]");
    AddMessage(s, 18011, "[person0.0]奉宗門之命四處傳教，號召門徒舉兵，令各地的大名頭痛不已。");
}

// The princesses: faces 0-15 bind nothing; the others bind the princess, a
// relative (her father, or for a fatherless princess the first fatherless
// general, who may be none) and her husband when she has one, with her
// birth year as the first number. A relative who is none is not bound, so
// the husband of a fatherless princess is the second or the third person:
// the text asks which.
void Princesses(std::string& s)
{
    const std::string closing = std::string("[if variant = 0 {]") + kPrincessClosings[0] + "[} elif variant = 1 {]" +
                                kPrincessClosings[1] + "[} else {]" + kPrincessClosings[2] + "[}]";
    for (int face = 0; face < kPortraitPrincesses; ++face) {
        const unsigned f = static_cast<unsigned>(face);
        // Princess `face` wears this face, the daughter of the head of house
        // `face`, general `face` in every scenario.
        AddMessage(s, 19000 + 2 * face, Pick(kPrincessTitles, f + f / 8));
        AddMessage(s, 19001 + 2 * face,
                   SampleGeneralName(face) + "之女。" + Pick(kPrincessTraits, f * 3) + "。" + closing);
    }
    AddMessage(s, 19033, kBornLine);
    AddMessage(s, 19034, "[person1.0]之女。尚未婚配，在父親身邊過著平靜的日子。" + closing);
    AddMessage(s, 19036, kBornLine);
    AddMessage(s, 19037, "[person1.0]之女。嫁給了[person2.0]，夫妻和睦，共同支撐著家業。");
    AddMessage(s, 19038, kBornLine);
    AddMessage(s, 19039, "父親早逝，由家中的老臣們撫養長大。尚未婚配。" + closing);
    AddMessage(s, 19040, kBornLine);
    AddMessage(s, 19041, "父親早逝，由家中的老臣們撫養長大。後來嫁給了"
                         "[if married(person0, person1) {][person1.0][} else {][person2.0][}]，夫妻和睦。");
}

} // namespace

std::string SampleBattleMessageSource()
{
    std::string s = "# BFILEMSG.VRD\n";
    AddMessage(s, 0, "");
    Biographies(s);
    SpecialBiographies(s);
    Princesses(s);
    return s;
}

} // namespace kit
