// The formatter: records bound by position, arguments, system values, the
// shared variant, the two files, and the reference command.
#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MessageAsm.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs messages assembled in memory through two message managers, one for the main file and one
// for the battle file, and compares the returned text with values read from the same world
// records. The fixture builds the world, gives both managers their blocks, opens them and
// registers them, because GetMessageText and its variants are called without naming a manager. The
// date, the random seed and the variant live outside the managers, so a test sets what it depends
// on. Returned text stays in its manager until that file's next message, which is why some tests
// copy it first.
const char kMain[] =
    "@1\n[person0.0]/[person1.0]/[person2.0]/[castle0.0][$]\n"
    "@2\n[person0.0][$]\n"
    "@3\n[num0],[num1],[text0],[text1][$]\n"
    "@4\n[year]/[season]/[month]/[variant][$]\n"
    "@5\n[affinity(person0, person1)],[kin(person0)],[pooled(person0)],[married(person0, person1)][$]\n"
    "@6\n[set person1 = person0][person1.0][$]\n"
    "@7\n[set person1 = 12345][$]\n"
    "@8\n[rand(1000)],[chance(100)],[chance(0)][$]\n"
    "@9\nmain[$]\n"
    "@10\n[person0][$]\n"
    "@11\n[raw 02 cd 02 0f 02 01][$]\n"
    "@12\n[parentchild(person0, person1)][siblings(person0, person1)][bloodline(person0, person1)]"
    "[married(person0, person1)][$]\n"
    "@13\n[seedchance(50)],[seedrand(100)][$]\n";
// Ids 9 and 4 exist in kMain too, with different text, so the output shows which file was used.
const char kBattle[] = "@9\nbattle[$]\n@4\n[variant][$]\n";

// A bad source is reported through EXPECT_TRUE and the function still returns its blocks:
// ASSERT_TRUE cannot be used in a function that returns a value. Callers pass the same maxBlock
// here and to Open, 15 for main and 19 for battle.
MessageBlocks Assemble(const char* src, uint32_t maxBlock)
{
    CMessageAsmLimits limits;
    limits.maxBlock = maxBlock;
    MessageBlocks blocks;
    std::string error;
    EXPECT_TRUE(AssembleMessages(src, limits, &blocks, &error)) << error;
    return blocks;
}

class Formatter : public ::testing::Test {
protected:
    // The block source must be in place before Open, which reads from it. A failed ASSERT leaves
    // SetUp early, and the test body is then not run.
    void SetUp() override
    {
        b.BuildStandard();
        main.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(Assemble(kMain, 15))));
        battle.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(Assemble(kBattle, 19))));
        ASSERT_EQ(main.Open(15, 3095, 32768), 1);
        ASSERT_EQ(battle.Open(19, 3095, 32768), 1);
        SetMessageManagers(&main, &battle);
        // The variant outlives a single test, and a leftover value would show up in message 4.
        ResetMessageVariant();
    }
    // The managers are members of the fixture and die with it, so the registered pointers are
    // cleared while both still exist.
    void TearDown() override
    {
        SetMessageManagers(nullptr, nullptr);
        ResetMessageVariant();
    }
    // What a term prints of a record's row: its text, else its value unsigned.
    static std::string Name(CDataObject* r)
    {
        // An empty text means the row holds a plain value. The unsigned cast matches how terms
        // print: -1 comes out as 4294967295.
        const std::string text = r->GetAttrText(0);
        return text.empty() ? std::to_string(static_cast<uint32_t>(r->GetAttrValue(0))) : text;
    }

    WorldBuilder b;
    CMessageManager main{"MESSAGE.VRD"};
    CMessageManager battle{"BFILEMSG.VRD"};
};

// Binding counts persons and castles separately, so the order between the two kinds does not
// matter, only the order within each. An invalid handle still uses up one of the counted
// arguments: with a count of 2, the empty general is passed over and takedaHead becomes person0.
TEST_F(Formatter, BindsByPositionAndClearsAfterEveryRun)
{
    CHimeHandle princess;
    b.World().GetHime(0, princess);
    princess->SetStatus(8);
    // The checks below rely on the princess filling the third person slot, so her validity is
    // settled first.
    ASSERT_TRUE(IsValidHime(princess));
    const std::string expected = Name(b.odaHead.Get()) + "/" + Name(b.odaRetainer.Get()) + "/" +
                                 Name(princess.Get()) + "/" + Name(b.odaMain.Get());
    // Two generals and a princess share the person numbering; the castle has its own.
    EXPECT_EQ(GetMessageText(1, 4, b.odaHead, b.odaRetainer, b.odaMain, princess), Name(b.odaHead.Get()) + "/" +
              Name(b.odaRetainer.Get()) + "/" + Name(princess.Get()) + "/" + Name(b.odaMain.Get()));
    // Princess and castle have traded places in the argument list, yet the text is the same: she
    // is still person2 and the castle is still castle0.
    EXPECT_EQ(expected, GetMessageText(1, 4, b.odaHead, b.odaRetainer, princess, b.odaMain));
    // Nothing stays bound.
    EXPECT_STREQ(GetMessageText(2, 0), "‧ErrorCode[2]‧‧");
    // An invalid general takes no slot.
    EXPECT_EQ(GetMessageText(2, 2, CBushouHandle(), b.takedaHead), Name(b.takedaHead.Get()));
    // The count limits the records read.
    EXPECT_STREQ(GetMessageText(2, 0, b.takedaHead), "‧ErrorCode[2]‧‧");
    // A bare reference prints the record's handle word; no person, no word.
    EXPECT_EQ(std::string(GetMessageText(10, 1, b.odaHead)),
              std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b.odaHead.Get()))));
}

TEST_F(Formatter, TextAndNumberArguments)
{
    // The remaining eight slots are zero. In the first run the null second text prints as 0, the
    // same as a text that was not passed.
    const int32_t numbers[10] = {-5, 42};
    const char* texts[10] = {"甲斐", nullptr};
    EXPECT_STREQ(GetMessageTextEx(texts, numbers, 3, 0), "-5,42,甲斐,0");
    EXPECT_STREQ(GetMessageTextEx(nullptr, nullptr, 3, 0), "0,0,0,0") << "cleared after the run";
    EXPECT_STREQ(GetMessageTextWithText("尾張", 3, 0), "0,0,尾張,0");
    // Arrays shorter than the ten slots are read only as far as they go.
    const int32_t one[1] = {7};
    const char* name[1] = {"甲斐"};
    EXPECT_STREQ(GetMessageTextEx(name, one, 3, 0), "7,0,甲斐,0");
}

TEST_F(Formatter, SystemValues)
{
    CGameStateHandle state(0);
    // Months 12 and 2 both give season 3, which covers the season that runs across the year's end.
    const struct {
        int month;
        int season;
    } months[] = {{12, 3}, {3, 0}, {6, 1}, {11, 2}, {2, 3}};
    for (const auto& m : months) {
        state->SetDate(1575, m.month);
        // The variant was reset in SetUp, and its -1 prints unsigned as 4294967295.
        EXPECT_EQ(std::string(GetMessageText(4, 0)),
                  "1575/" + std::to_string(m.season) + "/" + std::to_string(m.month) + "/4294967295")
            << "month " << m.month;
    }
    // The variant is one value for both files; a battle id only picks the file.
    SetMessageVariant(kBattleMessage | 4, 7);
    EXPECT_STREQ(GetMessageText(kBattleMessage | 4, 0), "7");
    // The date is the one left by the last row of the loop, month 2 with season 3. The 7 was set
    // through a battle id and appears here in the main file.
    EXPECT_STREQ(GetMessageText(4, 0), "1575/3/2/7");
    ResetMessageVariant();
    EXPECT_EQ(GetMessageVariant(), -1);

    const std::string affinity = std::to_string(b.odaHead->GetAffinityDistance(b.takedaHead));
    const std::string kin = b.odaHead->IsLordsKin() ? "1" : "0";
    EXPECT_EQ(std::string(GetMessageText(5, 2, b.odaHead, b.takedaHead)), affinity + "," + kin + ",0,0");
    // A person code outside 0 to 9 is a missing reference.
    EXPECT_STREQ(GetMessageText(11, 1, b.odaHead), "‧ErrorCode[11]‧‧");

    // Random values draw from the game's generator.
    SetRandomSeed(99);
    const int32_t expected = RandomBelow(1000);
    PercentChance(100);
    PercentChance(0);
    SetRandomSeed(99);
    EXPECT_EQ(std::string(GetMessageText(8, 0)), std::to_string(expected) + ",1,0");
}

TEST_F(Formatter, KinshipValues)
{
    // Generals of the standard world may already carry a bloodline, so they are all set to 255.
    // Two records that both hold 255 do not count as one bloodline, as the strangers row shows.
    for (int id = 0; id < 850; ++id)
        if (IsValidBushou(CBushouHandle(id)))
            CBushouHandle(id)->SetBloodline(255);
    CBushouHandle father = b.AddGeneral(31, "織田", "父", 2, b.odaMain);
    CBushouHandle son = b.AddGeneral(32, "織田", "甲", 3, b.odaMain);
    CBushouHandle brother = b.AddGeneral(33, "織田", "乙", 3, b.odaMain);
    // The three new generals were added after the loop above, so they need the same reset. Only
    // the two brothers then get bloodline 7.
    for (CBushouHandle g : {father, son, brother})
        g->SetBloodline(255);
    son->SetFather(father);
    brother->SetFather(father);
    son->SetBloodline(7);
    brother->SetBloodline(7);
    CHimeHandle daughter(0), wife(1);
    daughter->SetStatus(8);
    daughter->SetFatherId(static_cast<unsigned>(father->GetId()));
    daughter->SetHusbandId(0xFFFF);
    wife->SetStatus(8);
    wife->SetFatherId(0xFFFF);
    // The marriage is entered on both records: the husband's id here, and the wife on the son's
    // side below.
    wife->SetHusbandId(static_cast<unsigned>(son->GetId()));
    son->SetWife(wife);

    struct Case {
        const char* what;
        CDataObject* a;
        CDataObject* b;
        const char* values;  // parent-child, siblings, bloodline, married
    };
    const Case cases[] = {
        {"father and son", father.Get(), son.Get(), "1000"},
        {"son and father", son.Get(), father.Get(), "1000"},
        {"brothers", son.Get(), brother.Get(), "0110"},
        {"father and daughter", father.Get(), daughter.Get(), "1000"},
        {"daughter and father", daughter.Get(), father.Get(), "1000"},
        {"brother and sister", son.Get(), daughter.Get(), "0100"},
        // His own wife is also his brother's wife: a known father makes a
        // general his own brother.
        {"husband and wife", son.Get(), wife.Get(), "0101"},
        {"wife and husband", wife.Get(), son.Get(), "0101"},
        {"brother-in-law and wife", brother.Get(), wife.Get(), "0100"},
        {"strangers", father.Get(), b.takedaHead.Get(), "0000"},
    };
    // The two records are bound as person0 and person1, and message 12 prints its four answers
    // without separators. Brothers give 0110: not parent and child, siblings, same bloodline, not
    // married.
    for (const Case& c : cases) {
        CDataObject* const records[2] = {c.a, c.b};
        EXPECT_STREQ(GetMessageTextRecords(12, 2, records), c.values) << c.what;
    }
}

TEST_F(Formatter, SeededValuesWithoutACastleBound)
{
    CGameStateHandle state(0);
    state->SetDate(1575, 4);
    // No castle: both seed ids are 2147483647, and the seed wraps in 32 bits.
    const std::string text = GetMessageText(13, 0);
    const int32_t missing = 2147483647;
    // Computed unsigned, because signed overflow is undefined in C++. The 50 is the argument of
    // seedchance: 51 times 2147483647 leaves 2147483597 in 32 bits. seedrand(100) uses the missing
    // id itself, without this step.
    const uint32_t wrapped = uint32_t(missing) + 50u * uint32_t(missing);
    const std::string expected = std::to_string(SeededRandomBelow(100, int32_t(wrapped), missing) < 50 ? 1 : 0) + ","
        + std::to_string(SeededRandomBelow(100, missing, missing));
    EXPECT_EQ(text, expected);
}

TEST_F(Formatter, TheTopBitPicksTheBattleFile)
{
    // The pointer is kept on purpose instead of a copy, so the later checks can watch the buffer
    // change.
    const char* mainText = GetMessageText(9, 0);
    EXPECT_STREQ(mainText, "main");
    EXPECT_STREQ(GetMessageText(kBattleMessage | 9, 0), "battle");
    EXPECT_STREQ(mainText, "main") << "a text stays valid until the next message of the same file";
    // Prints 0,0,0,0 into the main file's text, over the word that mainText points at.
    GetMessageText(3, 0);
    EXPECT_STRNE(mainText, "main") << "the next message of the file overwrites it";
    SetMessageManagers(&main, nullptr);
    EXPECT_STREQ(GetMessageText(kBattleMessage | 9, 0), "") << "no battle manager, no text";
}

TEST_F(Formatter, ReferenceCommandTakesOnlyRecordsOfTheWorld)
{
    // Message 6 binds person1 from person0 and then prints person1, which was not passed, so the
    // name can only come from the set command.
    EXPECT_EQ(GetMessageText(6, 1, b.odaRetainer), Name(b.odaRetainer.Get()) + std::string());
    EXPECT_STREQ(GetMessageText(7, 1, b.odaRetainer), "‧ErrorCode[7]‧‧") << "a number that names no record";
}

}  // namespace
