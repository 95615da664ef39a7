// Whole battles without input, computer against computer: every one ends with
// an outcome within thirty days, no phase runs away, the armies' lists and
// values stay sound after every state, one seed gives one battle whether or
// not a view is attached, and the outcomes follow the armies' strength.
//
// VK_BATTLE_SOAK=n runs n seeds for each kind of battle (and for each case of
// the outcome soak) instead of the few CI runs.
#include "battle/model/WarActionStates.h"
#include "battle/model/WarHeadless.h"
#include "battle/model/WarState.h"
#include "battle/model/WarViewManager.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/battle/model/WarTraceHash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {
const long kStatesPerPhase = 600;
const long kStatesPerBattle = 100000;

int SoldiersOf(CWarGundan* army);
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

// Outcomes a player would believe. Both armies are drawn alike from the seed
// (the same generals' abilities and formations on both sides); only the
// stronger side's soldiers are multiplied. Each case is fought with the
// stronger army first and with it second. The seeds go round several maps of
// each kind, each army in either zone: how far apart a map's deployment zones
// lie decides which army comes within reach first, so a single map favours
// one side by its ground.
//
// VK_BATTLE_SOAK=n fights n seeds of each case instead of the CI count.
namespace {
struct PlausibleKind {
    const char* name;
    std::vector<int> maps;
    int sizeCode;
    bool castle;
    int generals;
};

const PlausibleKind kPlausibleKinds[] = {
    {"small field", {100, 101, 102, 103, 104, 105, 106, 107}, 0, false, 5},
    {"medium field", {110, 108, 109, 111, 112, 113, 114, 116}, 1, false, 10},
    {"large field", {115, 117, 118, 119, 120, 122, 123, 124}, 2, false, 20},
    {"medium castle", {12, 14, 20, 26}, 1, true, 10},
    {"large castle", {30, 36, 44, 72}, 2, true, 20},
};
const PlausibleKind kBranchCastle = {"branch castle", {75}, 2, true, 12};

struct Matchup {
    int strongSide;  // 0 or 1; the other side has the base soldiers
    int ratioTenths; // the strong side's soldiers in tenths of the base
    bool formations; // whether the generals know formations
    // A strong army (1200-1799 soldiers, abilities 70-99 a general) against a
    // weak one (100-299, 20-39) instead of the drawn generals.
    bool strongAgainstWeak = false;
};

struct Tally {
    int battles = 0;
    int strongWins = 0;
    int weakWins = 0;
    int bothLost = 0; // both sides lost soldiers
    void Add(const Tally& o)
    {
        battles += o.battles;
        strongWins += o.strongWins;
        weakWins += o.weakWins;
        bothLost += o.bothLost;
    }
    int Pct(int n) const { return battles ? (n * 100 + battles / 2) / battles : 0; }
};

int SoldiersOf(CWarGundan* army)
{
    int n = 0;
    for (int list = 0; list < CWarGundan::ListCount; ++list)
        for (POSITION pos = army->GetList(list)->GetHeadPosition(); pos;)
            n += army->GetList(list)->GetNext(pos)->GetTroops();
    return n;
}

// One battle of the matchup on the kind's map for the seed; adds it to the tally.
void FightMatchup(const PlausibleKind& kind, int seedIndex, const Matchup& m, Tally& tally)
{
    const uint32_t seed = 5000u + static_cast<uint32_t>(seedIndex) * 104729u;
    const int mapNumber = kind.maps[static_cast<size_t>(seedIndex) % kind.maps.size()];
    // Each army starts in either zone, on every map in turn: a zone's units
    // are placed in the map's row and column order, which puts the east and
    // south zones' commanders in their front line.
    const bool turned = (seedIndex + seedIndex / static_cast<int>(kind.maps.size())) % 2 == 1;
    const std::string what = std::string(kind.name) + " map " + std::to_string(mapNumber) + " seed "
                             + std::to_string(seed) + " strong side " + std::to_string(m.strongSide)
                             + (m.strongAgainstWeak ? " against a weak army" : "")
                             + (turned ? " turned" : "");
    struct Drawn {
        int soldiers, command, battle, intelligence, provisions;
        unsigned formations;
    };
    std::vector<Drawn> drawn;
    {
        CRandomSeedScope scope(seed);
        const int n = kind.generals - RandomBelow(kind.generals / 4 + 1);
        for (int i = 0; i < n; ++i) {
            Drawn d;
            // At most 333, so that three times as many still fit a unit.
            d.soldiers = 200 + RandomBelow(134);
            d.command = 30 + RandomBelow(60);
            d.battle = 30 + RandomBelow(60);
            d.intelligence = 30 + RandomBelow(60);
            d.provisions = 300 + RandomBelow(200);
            d.formations = 0;
            for (int k = 0; k < 8; ++k)
                if (RandomBelow(3) == 0)
                    d.formations |= 1u << k;
            drawn.push_back(d);
        }
    }
    CRandomSeedScope scope(seed ^ 0x5bd1e995u);
    CorpsBattle t(mapNumber, kind.sizeCode, kind.castle);
    CGundanUnitHandle corps[2];
    for (int side = 0; side < 2; ++side) {
        size_t i = 0;
        corps[side] = t.FormCorps(side, static_cast<int>(drawn.size()), [&]() {
            const Drawn& d = drawn[i++];
            int soldiers = side == m.strongSide ? d.soldiers * m.ratioTenths / 10 : d.soldiers;
            int command = d.command, battle = d.battle, intelligence = d.intelligence;
            if (m.strongAgainstWeak) {
                // The drawn values give each general his place within the range.
                const bool strong = side == m.strongSide;
                soldiers = (strong ? 1200 : 100) + (d.soldiers - 200) * (strong ? 600 : 200) / 134;
                const auto ability = [strong](int v) { return (strong ? 70 : 20) + (v - 30) * (strong ? 30 : 20) / 60; };
                command = ability(command);
                battle = ability(battle);
                intelligence = ability(intelligence);
            }
            CBushouHandle g = t.General(side, soldiers, command);
            g->SetBattle(battle);
            g->SetIntelligence(intelligence);
            g->SetProvisions(d.provisions);
            unsigned bit = 1;
            for (auto learn : kFormations) {
                if (m.formations && (d.formations & bit))
                    (g.operator->()->*learn)();
                bit <<= 1;
            }
            return g;
        });
    }
    ASSERT_TRUE(t.SetUpBattle(corps[0], corps[1], kind.castle, turned)) << what;
    int start[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        CWarGundan* army = t.Army(i);
        while (!army->GetReserveList().IsEmpty() && !army->IsFieldFull())
            army->SortieReserve(army->GetReserveList().GetHead());
        start[i] = SoldiersOf(army);
    }
    RecordingWarStateMachine sm;
    CWarHeadlessRunner runner(*t.manager, &sm);
    InvariantCheck check;
    runner.SetObserver(&check);
    runner.Start(0, nullptr);
    runner.Deploy();
    const int32_t outcome = runner.Run(kStatesPerBattle);
    EXPECT_GE(outcome, 1) << what;
    EXPECT_EQ("", check.breach) << what;
    const CWarGundan* decided = t.manager->GetDecidedGundan();
    int winner = decided ? decided->GetIndex() : -1;
    // Thirty days without the castle taken: the castle held.
    if (outcome == CWarManager::OutcomeTimeOver && kind.castle)
        winner = 1;
    ++tally.battles;
    if (winner == m.strongSide)
        ++tally.strongWins;
    else if (winner >= 0)
        ++tally.weakWins;
    const int lost0 = start[0] - SoldiersOf(t.Army(0));
    const int lost1 = start[1] - SoldiersOf(t.Army(1));
    // In the field both sides bleed, unless a far weaker army flees before it
    // is caught; a castle's garrison may lose nobody when the besiegers never
    // get past the gates.
    if (!kind.castle && m.ratioTenths <= 15) {
        EXPECT_TRUE(lost0 > 0 && lost1 > 0) << what << ": losses " << lost0 << " and " << lost1;
    }
    EXPECT_GT(lost0 + lost1, 0) << what << ": nobody fought";
    if (lost0 > 0 && lost1 > 0)
        ++tally.bothLost;
}

int PlausibilitySeeds(int ci)
{
    const char* v = std::getenv("VK_BATTLE_SOAK");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : ci;
}
} // namespace

TEST(WarHeadless, StrongerArmiesWinAndNeitherSideIsFavoured)
{
    struct Row {
        const PlausibleKind& kind;
        int ratioTenths;
        bool formations;
        int seeds;       // for each side, in CI
        Tally bySide[2]; // by the side of the stronger army
        bool strongAgainstWeak = false;
    };
    std::vector<Row> rows;
    // Equal armies need the most battles to show a side's share; they are
    // alike either way round, so each is fought once.
    for (const PlausibleKind& kind : kPlausibleKinds) {
        rows.push_back(Row{kind, 10, true, kind.castle ? 4 : 24, {}});
        rows.push_back(Row{kind, 15, true, 4, {}});
        rows.push_back(Row{kind, 30, true, 2, {}});
    }
    // The sample campaign's generals know no formation.
    for (int k : {1, 2})
        rows.push_back(Row{kPlausibleKinds[k], 15, false, 4, {}});
    // A strong army besieging a weak garrison, in each kind of castle; only
    // the attacker is strong (a weak army does not besiege a strong one).
    for (const PlausibleKind* kind : {&kPlausibleKinds[3], &kPlausibleKinds[4], &kBranchCastle})
        rows.push_back(Row{*kind, 10, false, 4, {}, true});
    for (Row& row : rows)
        for (int side = 0; side < (row.ratioTenths == 10 ? 1 : 2); ++side)
            for (int s = 0, n = PlausibilitySeeds(row.seeds); s < n; ++s)
                FightMatchup(row.kind, s, Matchup{side, row.ratioTenths, row.formations, row.strongAgainstWeak},
                             row.bySide[side]);

    // With equal armies the first column is the first army's wins and losses.
    std::printf("battle          strength  formations  stronger first: wins / losses  stronger second: wins / "
                "losses  both lost\n");
    for (const Row& row : rows) {
        Tally all;
        all.Add(row.bySide[0]);
        all.Add(row.bySide[1]);
        char second[32] = "       -     ";
        if (row.bySide[1].battles)
            std::snprintf(second, sizeof second, "%3d%% / %3d%%", row.bySide[1].Pct(row.bySide[1].strongWins),
                          row.bySide[1].Pct(row.bySide[1].weakWins));
        char strength[16];
        std::snprintf(strength, sizeof strength, "%4d.%dx", row.ratioTenths / 10, row.ratioTenths % 10);
        std::printf("%-15s %-7s   %-10s  %3d%% / %3d%%                    %s                     %3d%%\n",
                    row.kind.name, row.strongAgainstWeak ? "on weak" : strength, row.formations ? "known" : "none",
                    row.bySide[0].Pct(row.bySide[0].strongWins), row.bySide[0].Pct(row.bySide[0].weakWins), second,
                    all.Pct(all.bothLost));
    }

    // Bounds in percent of a row's battles, both sides together, loose enough
    // for the few CI battles of a row; the pooled ones are tighter.
    Tally firstOfEqual;   // strongWins counts the first army's wins
    Tally strongerField;  // 1.5 times as strong, in the field
    Tally strongerGarrison;  // 1.5 times as strong, holding the castle
    for (const Row& row : rows) {
        Tally all;
        all.Add(row.bySide[0]);
        all.Add(row.bySide[1]);
        const std::string what = std::string(row.kind.name) + " at " + std::to_string(row.ratioTenths) + "/10"
                                 + (row.formations ? "" : " without formations");
        EXPECT_GE(all.Pct(all.bothLost), row.kind.castle ? 50 : row.ratioTenths > 15 ? 90 : 100)
            << what << ": both sides lost soldiers";
        if (row.strongAgainstWeak) {
            // Fourteen times the garrison's soldiers, led by far better generals, take the castle.
            EXPECT_GE(all.Pct(all.strongWins), 75) << what << " against a weak garrison";
        } else if (row.ratioTenths == 30) {
            EXPECT_GE(all.Pct(all.strongWins), 75) << what;
        } else if (row.ratioTenths == 15 && !row.kind.castle) {
            EXPECT_GE(all.Pct(all.strongWins), 60) << what;
            // Swapping the sides keeps the stronger army from falling behind.
            for (const Tally& t : row.bySide)
                EXPECT_GE(t.Pct(t.strongWins), 25) << what;
            strongerField.Add(all);
        } else if (row.ratioTenths == 15) {
            // A stronger garrison holds its castle, though besiegers who
            // break a gate may take it now and then.
            EXPECT_GE(row.bySide[1].Pct(row.bySide[1].strongWins), 50) << what;
            strongerGarrison.Add(row.bySide[1]);
        } else if (!row.kind.castle) {
            // The first army's share: "stronger first" is the first army here.
            Tally first = all;
            first.strongWins = row.bySide[0].strongWins;
            EXPECT_GE(first.Pct(first.strongWins), 15) << what << ": the first army's share";
            EXPECT_LE(first.Pct(first.strongWins), 85) << what << ": the first army's share";
            firstOfEqual.Add(first);
        }
    }
    EXPECT_GE(firstOfEqual.Pct(firstOfEqual.strongWins), 30) << "the first army's share of equal field battles";
    EXPECT_LE(firstOfEqual.Pct(firstOfEqual.strongWins), 70) << "the first army's share of equal field battles";
    EXPECT_GE(strongerField.Pct(strongerField.strongWins), 70) << "1.5 times as strong in the field";
    EXPECT_GE(strongerGarrison.Pct(strongerGarrison.strongWins), 75) << "a garrison 1.5 times as strong";
}
