// Whole battles without input, computer against computer: every one ends with
// an outcome within thirty days, no phase runs away, the armies' lists and
// values stay sound after every state, and one seed gives one battle whether
// or not a view is attached.
//
// VK_BATTLE_SOAK=n runs n seeds for each kind of battle instead of the few CI runs.
#include "battle/model/WarActionStates.h"
#include "battle/model/WarHeadless.h"
#include "battle/model/WarState.h"
#include "battle/model/WarViewManager.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {
const long kStatesPerPhase = 600;
const long kStatesPerBattle = 100000;

struct BattleKind {
    const char* name;
    int mapNumber;
    int sizeCode;
    bool castle;
    bool naval;
    int generals;
};

const BattleKind kKinds[] = {
    {"small field", 100, 0, false, false, 5},   {"medium field", 110, 1, false, false, 10},
    {"large field", 115, 2, false, false, 20},  {"medium castle", 12, 1, true, false, 10},
    {"large castle", 30, 2, true, false, 20},   {"large branch castle", 75, 2, true, false, 12},
    {"naval", 121, 1, false, true, 8},
};

void (CBushou::*const kFormations[])() = {
    &CBushou::SetFormationKakuyoku, &CBushou::SetFormationGyorin,  &CBushou::SetFormationGankou,
    &CBushou::SetFormationEngetsu,  &CBushou::SetFormationKouyaku, &CBushou::SetFormationChouda,
    &CBushou::SetFormationHoushi,   &CBushou::SetFormationHouen,
};

// Views that draw nothing, so a battle can run with one attached.
class NullViewManager : public CWarViewManager {};
class NullView : public CWarBattleView {
public:
    CWarViewManager* GetViewManager() override { return &manager; }
    NullViewManager manager;
};
class NullViewButai : public CWarViewButai {};

// FNV-1a over the values that make up the battle after each state.
class TraceHash : public CWarHeadlessRunner::Observer {
public:
    void OnState(const CWarState& state) override
    {
        CWarManager* m = CWarManager::Get();
        Add(state.GetStateKind());
        Add(m->GetDayCount());
        Add(m->GetPhase());
        Add(m->GetOutcome());
        for (int i = 0; i < 2; ++i) {
            CWarGundan* army = m->GetGundan(i);
            Add(army->GetMorale());
            Add(army->GetSupplies());
            for (int n = 0; n < CWarGundan::ListCount; ++n) {
                const CWarButaiPtrList& list = *army->GetList(n);
                Add(static_cast<int>(list.GetCount()));
                for (POSITION pos = list.GetHeadPosition(); pos;) {
                    const CWarButai* u = list.GetNext(pos);
                    Add(u->GetCell().x);
                    Add(u->GetCell().y);
                    Add(u->GetTroops());
                    Add(u->GetKind());
                    Add(u->GetFacing());
                    Add(u->GetOrderType());
                }
            }
        }
    }
    void Add(int v)
    {
        for (int i = 0; i < 4; ++i) {
            hash ^= static_cast<uint32_t>(v >> (8 * i)) & 0xFF;
            hash *= 16777619u;
        }
    }
    uint32_t hash = 2166136261u;
};

// What must hold after every state; the first breach is kept.
class InvariantCheck : public CWarHeadlessRunner::Observer {
public:
    void OnState(const CWarState& state) override
    {
        CWarManager* m = CWarManager::Get();
        const int phaseKey = m->GetDayCount() * 8 + m->GetPhase();
        if (phaseKey != m_phaseKey) {
            m_phaseKey = phaseKey;
            m_inPhase = 0;
        }
        ++kinds[state.GetStateKind()];
        if (++m_inPhase > maxInPhase)
            maxInPhase = m_inPhase;
        if (!breach.empty())
            return;
        std::ostringstream why;
        const CWarMap* map = CWarMap::Get();
        std::map<const CWarButai*, int> seen;
        std::map<long, const CWarButai*> cells;
        for (int i = 0; i < 2; ++i) {
            CWarGundan* army = m->GetGundan(i);
            if (army->GetMorale() < 0 || army->GetMorale() > CWarGundan::MaxMorale)
                why << "army " << i << " morale " << army->GetMorale() << "; ";
            if (army->GetSupplies() < 0)
                why << "army " << i << " supplies " << army->GetSupplies() << "; ";
            for (int n = 0; n < CWarGundan::ListCount; ++n) {
                const CWarButaiPtrList& list = *army->GetList(n);
                for (POSITION pos = list.GetHeadPosition(); pos;) {
                    const CWarButai* u = list.GetNext(pos);
                    if (++seen[u] > 1)
                        why << "a unit in two lists; ";
                    if (u->GetTroops() < 0)
                        why << "troops " << u->GetTroops() << "; ";
                    if (n != CWarGundan::FieldList || u->GetCell() == CPoint(-1, -1))
                        continue;
                    if (!map->IsValidCell(u->GetCell()))
                        why << "a field unit off the map at " << u->GetCell().x << "," << u->GetCell().y << "; ";
                    const long key = u->GetCell().y * 100L + u->GetCell().x;
                    if (cells.count(key))
                        why << "two units on " << u->GetCell().x << "," << u->GetCell().y << "; ";
                    cells[key] = u;
                }
            }
        }
        const int outcome = m->GetOutcome();
        if (outcome < 0 || outcome > 5 || (outcome != 0) != (m->IsBattleOver() != 0))
            why << "outcome " << outcome << " with over " << m->IsBattleOver() << "; ";
        if ((outcome >= 1 && outcome <= 4) != (m->GetDecidedGundan() != nullptr))
            why << "outcome " << outcome << " and its decided army disagree; ";
        if (m->GetPhase() < 4 && m->GetActiveGundan()) {
            const CWarButaiPtrList& acting = m->GetActingList();
            for (POSITION pos = acting.GetHeadPosition(); pos;)
                if (!m->GetActiveGundan()->IsOnField(acting.GetNext(pos)))
                    why << "an acting unit not on the active army's field; ";
        }
        breach = why.str();
        if (!breach.empty())
            breach = "after state " + std::to_string(state.GetStateKind()) + " on day "
                     + std::to_string(m->GetDayCount()) + ": " + breach;
    }

    std::string breach;
    long maxInPhase = 0;
    std::map<int, long> kinds;

private:
    int m_phaseKey = -1;
    long m_inPhase = 0;
};

class BothObservers : public CWarHeadlessRunner::Observer {
public:
    BothObservers(CWarHeadlessRunner::Observer& a, CWarHeadlessRunner::Observer& b) : m_a(a), m_b(b) {}
    void OnState(const CWarState& state) override
    {
        m_a.OnState(state);
        m_b.OnState(state);
    }

private:
    CWarHeadlessRunner::Observer& m_a;
    CWarHeadlessRunner::Observer& m_b;
};

struct BattleResult {
    int32_t outcome = 0;
    int day = 0;
    long states = 0;
    uint32_t hash = 0;
    InvariantCheck check;
};

// One battle of the kind from the seed, both armies the computer's.
void Fight(const BattleKind& kind, uint32_t seed, bool withView, BattleResult& result)
{
    CRandomSeedScope scope(seed);
    CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
    if (kind.naval)
        t.manager->SetNavalBattle(1);
    // The corps differ by seed, drawn from the seed's own stream before the battle.
    CGundanUnitHandle corps[2];
    for (int side = 0; side < 2; ++side) {
        const int n = kind.generals - RandomBelow(kind.generals / 2 + 1);
        corps[side] = t.FormCorps(side, n, [&]() {
            CBushouHandle g = t.General(side, 100 + RandomBelow(1400), 20 + RandomBelow(80));
            g->SetBattle(20 + RandomBelow(80));
            g->SetIntelligence(20 + RandomBelow(80));
            g->SetProvisions(50 + RandomBelow(400));
            for (auto learn : kFormations)
                if (RandomBelow(3) == 0)
                    (g.operator->()->*learn)();
            return g;
        });
    }
    ASSERT_TRUE(t.SetUpBattle(corps[0], corps[1], kind.castle)) << kind.name;
    for (int i = 0; i < 2; ++i) {
        CWarGundan* army = t.Army(i);
        while (!army->GetReserveList().IsEmpty() && !army->IsFieldFull())
            army->SortieReserve(army->GetReserveList().GetHead());
    }
    NullView view;
    std::vector<std::unique_ptr<NullViewButai>> drawn;
    if (withView) {
        t.map->SetViewManager(&view.manager);
        for (int i = 0; i < 2; ++i)
            for (int n = 0; n < CWarGundan::ListCount; ++n)
                for (POSITION pos = t.Army(i)->GetList(n)->GetHeadPosition(); pos;) {
                    drawn.emplace_back(new NullViewButai);
                    t.Army(i)->GetList(n)->GetNext(pos)->SetViewButai(drawn.back().get());
                }
    }
    RecordingWarStateMachine sm;
    CWarHeadlessRunner runner(*t.manager, &sm);
    TraceHash trace;
    BothObservers both(trace, result.check);
    runner.SetObserver(&both);
    runner.Start(0, withView ? &view : nullptr);
    runner.Deploy();
    result.outcome = runner.Run(kStatesPerBattle);
    result.day = t.manager->GetDayCount();
    result.states = runner.GetStateCount();
    result.hash = trace.hash;
    t.map->SetViewManager(nullptr);
}

int SoakSeeds()
{
    const char* v = std::getenv("VK_BATTLE_SOAK");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 1;
}
} // namespace

TEST(WarHeadless, EveryKindOfBattleEndsWithinThirtyDaysAndStaysSound)
{
    const int seeds = SoakSeeds();
    for (const BattleKind& kind : kKinds)
        for (int s = 0; s < seeds; ++s) {
            const uint32_t seed = 1000u + static_cast<uint32_t>(s) * 7919u;
            BattleResult r;
            Fight(kind, seed, false, r);
            const std::string what = std::string(kind.name) + " seed " + std::to_string(seed);
            EXPECT_GE(r.outcome, 1) << what << " after " << r.states << " states on day " << r.day;
            EXPECT_LE(r.outcome, 5) << what;
            EXPECT_LE(r.day, 31) << what;
            EXPECT_LT(r.check.maxInPhase, kStatesPerPhase) << what;
            EXPECT_EQ("", r.check.breach) << what;
        }
}

TEST(WarHeadless, OneSeedGivesOneBattleWithOrWithoutAView)
{
    struct Case {
        const BattleKind& kind;
        uint32_t seed;
    };
    for (const Case& c : {Case{kKinds[2], 7u}, Case{kKinds[3], 4242u}}) {
        BattleResult bare;
        BattleResult shown;
        BattleResult again;
        Fight(c.kind, c.seed, false, bare);
        Fight(c.kind, c.seed, true, shown);
        Fight(c.kind, c.seed, false, again);
        const std::string what = std::string(c.kind.name) + " seed " + std::to_string(c.seed);
        EXPECT_EQ(bare.hash, again.hash) << what;
        EXPECT_EQ(bare.hash, shown.hash) << what;
        EXPECT_EQ(bare.states, shown.states) << what;
        EXPECT_EQ(bare.outcome, shown.outcome) << what;
    }
}
