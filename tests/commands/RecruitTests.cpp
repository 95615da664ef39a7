// Recruiting ronin: the two chances, their rolls in order, the act of
// joining, the player's command with its messages and the computer's step.
#include "commands/RecruitCommand.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

class Recruit : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        ronin = b.odaRonin;
        recruiter = b.odaRetainer;
        ronin->SetAffinity(recruiter->GetAffinity());
        recruiter->SetPolitics(80);
    }
    // A seed whose first two percent draws succeed or fail as asked.
    static uint32_t SeedFor(int p1, bool first, int p2, bool second)
    {
        for (uint32_t seed = 1; seed < 20000; ++seed) {
            SetRandomSeed(seed);
            const bool a = PercentChance(p1);
            if (a != first)
                continue;
            if (!a || PercentChance(p2) == second)
                return seed;
        }
        ADD_FAILURE() << "no seed";
        return 1;
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
    CBushouHandle ronin, recruiter;
};

TEST_F(Recruit, ChancesAndTheirGuards)
{
    EXPECT_EQ(90, CRecruitCommand::GetFirstChance(ronin, recruiter)) << "politics 80, distance 0";
    recruiter->SetPolitics(110);
    EXPECT_EQ(105, CRecruitCommand::GetFirstChance(ronin, recruiter));
    EXPECT_EQ(0, CRecruitCommand::GetFirstChance(ronin, CBushouHandle()));

    // A clan that let him go never wins him back; another clan may try.
    ronin->SetLinkedDaimyou(b.oda);
    EXPECT_EQ(0, CRecruitCommand::GetFirstChance(ronin, recruiter));
    EXPECT_EQ(0, CRecruitCommand::GetChance(ronin, recruiter, true));
    EXPECT_GT(CRecruitCommand::GetFirstChance(ronin, b.takedaRetainer), 0);
    ronin->SetLinkedDaimyou(CDaimyouHandle());

    // Crowding: ten generals in two castles cost 2 × 2 / 2 points.
    const int before = CRecruitCommand::GetChance(ronin, recruiter, false);
    ASSERT_LE(b.oda->CountGenerals() / b.oda->CountCastles(), 3);
    for (int id = 30; b.oda->CountGenerals() < 10; ++id)
        b.AddGeneral(id, "織田", "家臣", 5, b.odaBranch);
    ASSERT_EQ(2, b.oda->CountCastles());
    EXPECT_EQ(before - 2, CRecruitCommand::GetChance(ronin, recruiter, false));

    // No clan or a clan without castles gives no chance and no division by zero.
    EXPECT_EQ(0, CRecruitCommand::GetChance(ronin, b.odaRonin, false)) << "a ronin recruiter";
    CBushouHandle lord = b.AddGeneral(40, "今川", "義元", BUSHOU_DAIMYOU, b.AddCastle(15, "駿府", 100, 100));
    b.AddClan(9, lord);
    ASSERT_EQ(0, lord->GetDaimyou()->CountCastles());
    EXPECT_GE(CRecruitCommand::GetChance(ronin, lord, false), -32);
}

TEST_F(Recruit, TheSecondRollComesOnlyAfterTheFirstSucceeded)
{
    const int p1 = CRecruitCommand::GetFirstChance(ronin, recruiter);
    const int p2 = CRecruitCommand::GetChance(ronin, recruiter, false);
    struct Case {
        bool first, second, joins;
        int draws;
    };
    const Case cases[] = {{false, false, false, 1}, {true, false, false, 2}, {true, true, true, 2}};
    for (const Case& c : cases) {
        const uint32_t seed = SeedFor(p1, c.first, p2, c.second);
        SetRandomSeed(seed);
        for (int i = 0; i < c.draws; ++i)
            RandomBelow(100);
        const uint32_t expectedAfter = GetRandomSeed();
        SetRandomSeed(seed);
        EXPECT_EQ(c.joins, CRecruitCommand::TryRecruit(ronin, recruiter)) << c.first << c.second;
        EXPECT_EQ(expectedAfter, GetRandomSeed()) << "draws " << c.draws;
    }
}

bool g_ok = true;
bool ScriptedRecruit(CRecruitChoice& choice)
{
    // One ronin and several idle generals: the ronin is chosen at once.
    EXPECT_TRUE(IsValidBushou(choice.GetTarget()));
    EXPECT_FALSE(choice.IsReady());
    EXPECT_FALSE(choice.SetRecruiter(choice.GetTarget())) << "a ronin is no recruiter";
    choice.SetRecruiter(choice.GetRecruiters().GetHead());
    return g_ok;
}

TEST_F(Recruit, PlayerCommandRollsAndReportsBothOutcomes)
{
    ScopedTestMessages messages({4131, 4134, 4140, 4143, 4152});
    RegisterRecruitDialog(ScriptedRecruit);
    CRecruitChoice preview(b.odaMain);
    ASSERT_TRUE(preview.SetRecruiter(preview.GetRecruiters().GetHead()));
    const CBushouHandle best = preview.GetRecruiter();
    const int p1 = CRecruitCommand::GetFirstChance(ronin, best);
    const int p2 = CRecruitCommand::GetChance(ronin, best, false);
    EXPECT_EQ(p2, preview.GetPreview());

    struct Case {
        bool first, second;
        std::vector<std::string> faces;
    };
    const Case cases[] = {{true, false, {"4131", "4140", "4143"}}, {true, true, {"4131", "4134", "4152"}}};
    for (const Case& c : cases) {
        sink.portraits.clear();
        best->ClearActed();
        SetRandomSeed(SeedFor(p1, c.first, p2, c.second));
        issuer.Push(new CPlayerRecruitCommand(&issuer, b.odaMain));
        issuer.RunPasses(4);
        std::vector<std::string> shown;
        for (const auto& m : sink.portraits)
            shown.push_back(m.text);
        EXPECT_EQ(c.faces, shown);
        EXPECT_TRUE(best->HasActed());
        EXPECT_EQ(c.second, ronin->IsInClan() != 0);
    }
    EXPECT_EQ(BUSHOU_RANK5, ronin->GetStatus());
    EXPECT_TRUE(ronin->GetDaimyou() == b.oda);
    EXPECT_TRUE(b.odaMain->HasGeneral(ronin));
    EXPECT_EQ(0, ronin->GetMerit());

    // No ronin left: refused before anything else, as a notice.
    sink.popups.clear();
    issuer.Push(new CPlayerRecruitCommand(&issuer, b.odaMain));
    issuer.RunPasses(3);
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("沒有浪人。", sink.popups[0].text);
    RegisterRecruitDialog(nullptr);
}

TEST_F(Recruit, ComputerTriesEveryRoninWithEachIdleGeneralOnce)
{
    CBushouHandle second = b.AddGeneral(41, "浪人", "乙", BUSHOU_RONIN, b.odaMain);
    CBushouList idle;
    b.odaMain->GetIdleGenerals(idle);
    for (POSITION pos = idle.GetHeadPosition(); pos;) {
        CBushouHandle g = idle.GetNext(pos);
        g->SetPolitics(110);
        g->SetRecruitSkill();
        g->SetAffinity(ronin->GetAffinity());
    }
    second->SetAffinity(ronin->GetAffinity());
    issuer.Push(new CRecruitCommand(&issuer, b.odaMain));
    issuer.RunPasses(3);
    // Certain first rolls and a second chance at 100: both join, by different recruiters.
    EXPECT_TRUE(ronin->IsInClan());
    EXPECT_TRUE(second->IsInClan());
    int acted = 0;
    for (POSITION pos = idle.GetHeadPosition(); pos;)
        acted += idle.GetNext(pos)->HasActed() ? 1 : 0;
    EXPECT_EQ(2, acted);
}

// The computer's step over two ronin and every idle general, from a seed:
// the same seed gives the same world, and the draws end at the same state.
std::vector<uint8_t> PlayRecruitment(uint32_t seed)
{
    WorldBuilder w;
    w.BuildStandard();
    std::vector<std::string> log;
    TestIssuer issuer(log);
    w.AddGeneral(41, "浪人", "乙", BUSHOU_RONIN, w.odaMain);
    SetRandomSeed(seed);
    issuer.Push(new CRecruitCommand(&issuer, w.odaMain));
    issuer.RunPasses(3);
    std::vector<uint8_t> bytes = SnapshotWorld(w.World());
    const uint32_t after = GetRandomSeed();
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&after), reinterpret_cast<const uint8_t*>(&after) + 4);
    return bytes;
}

TEST(RecruitDraws, SameSeedGivesTheSameWorldBytes)
{
    for (uint32_t seed : {1u, 77u, 4242u})
        EXPECT_TRUE(PlayRecruitment(seed) == PlayRecruitment(seed)) << seed;
}

} // namespace
