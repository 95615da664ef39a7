// The aftermath's frame: the phases in their order, one a pass, back to the
// parent after the last; the record read into winner and loser; the outcome
// message chosen by who won where.
#include "battle/flow/WarResultProcess.h"
#include "corps/ShutsujinResult.h"
#include "records/Daimyou.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/support/ProcessHarness.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string g_order;
template <int N>
void Note(CWarResultProcess&)
{
    g_order += std::to_string(N) + " ";
}
} // namespace

TEST(WarResultProcess, RunsItsPhasesInOrderAndReturnsToItsParent)
{
    FlowSink sink;
    ScopedSink scoped(sink);
    g_order.clear();
    CWarResultProcess::RegisterPhase(4, Note<4>);
    CWarResultProcess::RegisterPhase(9, Note<9>);
    CWarResultProcess::RegisterPhase(5, Note<5>);
    CWarResultProcess::RegisterPhase(8, Note<8>);
    CWarResultProcess::RegisterPhase(10, Note<10>);
    CWarResultProcess::RegisterPhase(23, Note<23>);
    std::vector<std::string> log;
    TestIssuer root(log);
    CShutsujinResult none;
    none.outcome = 4;
    none.battleSize = 2;
    CWarResultProcess* aftermath = new CWarResultProcess(&root);
    aftermath->InitFromExpedition(none);
    root.Push(aftermath);
    const std::string passes = root.RunPasses(27);
    EXPECT_EQ("4 9 5 8 10 23 ", g_order);
    EXPECT_EQ(1, sink.mainMaps) << "the main map came back first";
    // The push, 24 phases, then the parent again.
    EXPECT_EQ("|||||||||||||||||||||||||parent|parent", passes);
    for (int state : {4, 9, 5, 8, 10, 23})
        CWarResultProcess::RegisterPhase(state, nullptr);
}

TEST(WarResultProcess, ChoosesTheOutcomeMessageByWhoWonWhere)
{
    CorpsBattle t(12, 1, true);
    t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
    const CBushouHandle g0 = t.General(0);
    const CBushouHandle g1 = t.General(1);
    const CBushouHandle rebel = t.General(0);
    rebel->SetStatus(11);
    struct Case {
        const char* name;
        CBushouHandle first;
        bool siege;
        int decided;  // 0 none, 1 the first army, 2 the second
        int id;
        CBushouHandle named;
        bool namesCastle;
    };
    const Case cases[] = {
        {"draw", g0, false, 0, 2001, CBushouHandle(), false},
        {"the first army wins in the field", g0, false, 1, 2006, t.heads[0], false},
        {"the first army takes the castle", g0, true, 1, 2005, t.heads[0], true},
        {"the castle holds", g0, true, 2, 2004, t.heads[1], true},
        {"the second army wins in the field", g0, false, 2, 2006, t.heads[1], false},
        {"an uprising wins", rebel, false, 1, 2002, g1, false},
    };
    for (const Case& c : cases) {
        CWarResultRecord r;
        r.m_firstBushou = c.first;
        r.m_secondBushou = g1;
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = c.decided == 1 ? t.Army(0) : c.decided == 2 ? t.Army(1) : nullptr;
        r.m_isSiege = c.siege;
        r.m_outcome = c.decided ? 1 : 5;
        r.m_mapSize = 2;
        CWarResultProcess aftermath;
        aftermath.InitFromBattle(r);
        EXPECT_EQ(c.decided == 0, aftermath.IsDraw()) << c.name;
        CBushouHandle named;
        CShiroHandle castle;
        EXPECT_EQ(c.id, aftermath.ChooseOutcomeMessage(named, castle)) << c.name;
        if (c.id != 2001) {
            EXPECT_TRUE(named.IsEqual(c.named)) << c.name;
        }
        EXPECT_EQ(c.namesCastle, castle.IsEqual(t.castles[1])) << c.name;
    }
}
