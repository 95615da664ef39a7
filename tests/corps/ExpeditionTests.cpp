// The attack and the expedition: the heaven's punishment, the uprising's
// captains, the castle's defending corps, the reinforcements, the battle map,
// the war council, the choice of how the battle is fought, and attacks carried
// from the first step to the end of the aftermath without a window.
#include "battle/flow/WarResultProcess.h"
#include "battle/flow/WarStartProcess.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "corps/GundanAttackCommand.h"
#include "corps/GundanCommand.h"
#include "corps/ShutsujinProcess.h"
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/AftermathWatch.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <deque>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Counts the cell effects a main map would have played, when it is there.
class ExpeditionSink : public RecordingSink {
public:
    // The call is noted even when there is no main map; the return value tells the caller whether
    // an effect really plays and has an end to wait for. The pause test relies on both: with
    // mainMap false it still finds one recorded cell.
    bool PlayCellEffect(int x, int y) override
    {
        effects.emplace_back(x, y);
        return mainMap;
    }
    // Reduces the popups to their texts in the order shown, so a test can look for a message or
    // compare two whole runs with one ==.
    std::vector<std::string> PopupTexts() const
    {
        std::vector<std::string> t;
        for (const Popup& p : popups)
            t.push_back(p.text);
        return t;
    }
    // Looks through the popups first and then the portraits, so a caller need not know which of
    // the two carried the message. The match is on the whole text, not a part of it.
    bool Showed(const std::string& text) const
    {
        const std::vector<std::string> t = PopupTexts();
        if (std::find(t.begin(), t.end(), text) != t.end())
            return true;
        for (const Portrait& p : portraits)
            if (p.text == text)
                return true;
        return false;
    }
    // False by default: unless a test sets it, an expedition runs as it would with no main map on
    // screen and its pauses have no effect to wait for.
    bool mainMap = false;
    std::vector<std::pair<int, int>> effects;
};

// The standard two clans, with the expedition's messages reading as their ids.
class Expedition : public ::testing::Test {
protected:
    // The sink, the messages and the issuer are fixture members and so already exist here; the
    // world has to be built before a test body adds castles, generals or corps to it.
    void SetUp() override
    {
        b.BuildStandard();
        RegisterExpedition();
    }
    // The battle manager and the battle map are reached through static calls and outlive the
    // expedition that made them. Without this, a test that stops after setting up a battle would
    // hand its manager and map to the next test.
    void TearDown() override
    {
        CWarManager::Destroy();
        CWarMap::Destroy();
    }

    // Dereferences the handle without a check, so the corps must still be in the world. After an
    // aftermath that may have broken it up, look for it first, as RunComputerAttack does.
    CUnit& U(CGundanUnitHandle corps) { return *ToUnitHandle(corps).Get(); }
    CGameStateHandle State() { return CGameStateHandle(0); }

    // Each call takes the next id, so generals made in one test cannot overwrite each other. The
    // status matters for soldiers: the punishment test counts on at most 900 for status 1 and none
    // for status 7.
    CBushouHandle General(CShiroHandle castle, int soldiers, int status = 3)
    {
        CBushouHandle g = b.AddGeneral(nextId++, "武", "將", status, castle);
        g->SetSoldiers(soldiers);
        return g;
    }
    // A corps of n generals of the castle on the cell, the first leading.
    CGundanUnitHandle Corps(CShiroHandle castle, int n, CMapPoint at, int soldiers = 300)
    {
        CGundanUnitHandle corps = b.World().CreateGundanUnit();
        for (int i = 0; i < n; ++i) {
            CBushouHandle g = General(castle, soldiers);
            // General() has just put him into the castle. He must leave it before he joins the
            // corps, or he would be counted both at home and in the field.
            castle->RemoveGeneral(g);
            U(corps).AddMember(g);
            if (i == 0)
                U(corps).SetCommander(g);
        }
        // Done after the loop so that the home castle is given to the full set of members, and
        // before the castle is told of its new unit.
        U(corps).AssignMembersCastle(castle);
        castle->AddUnit(ToUnitHandle(corps));
        U(corps).SetMapPosition(at.x, at.y);
        return corps;
    }
    // Takes the first cell of the collected list. Which side of p that is does not matter to the
    // tests, as they need just a cell next to p; the list must not be empty.
    CMapPoint NeighbourOf(const CMapPoint& p)
    {
        CMapPointList cells;
        CollectNeighbourCells(cells, p, true);
        return cells.GetHead();
    }

    WorldBuilder b;
    // Members are built in the order they are declared and destroyed in reverse. The sink must
    // therefore stand before the ScopedSink that refers to it, and the log before the issuer that
    // writes to it.
    ExpeditionSink sink;
    ScopedSink scoped{sink};
    // Each listed message reads as its own number, so a popup text of "15050" means that message
    // 15050 was shown. A test that looks for a further message has to add its id here.
    ScopedTestMessages messages{{6179,  15000, 15003, 15004, 15005, 15006, 15007, 15008, 15009, 15010, 15035,
                                 15036, 15037, 15038, 15039, 15040, 15041, 15042, 15043, 15044, 15045,
                                 15046, 15047, 15048, 15049, 15050, 15051, 15052, 15053, 15054, 15055, 15056}};
    Log log;
    TestIssuer issuer{log};
    // Starts well above the ids 60 and up that AddThirdHouse gives out in the same world, so the
    // two ways of making generals do not collide.
    int nextId = 300;
};

// Shared by the free function RunComputerAttack and the tests that read it afterwards. It keeps
// the runs it has seen, so it must be set back to a fresh AftermathWatch before each new
// expedition.
AftermathWatch g_expeditionHanded;

} // namespace

// --- the attack order -------------------------------------------------------------------

TEST_F(Expedition, HeavenPunishesOnlyADefenderWhoHoldsTheTreasureAndHasLostSoldiers)
{
    const CMapPoint here(60, 70);
    CGundanUnitHandle target = Corps(b.takedaMain, 1, NeighbourOf(here));
    CBushouHandle defender = target->GetCommander();
    // The treasure belongs to the commander of the attacked corps. The loop below then varies just
    // his status and soldiers, and the last part of the test takes the treasure away.
    b.AddTreasure(CGundanAttackCommand::HeavenTreasure, "天", 1, 3, defender);
    struct Case {
        const char* name;
        int status;  // 1: at most 900 soldiers; 7: none at all
        int soldiers;
        bool draws;
    };
    // The share is a whole percentage of the maximum. 810 of 900 is 90 and does not draw; 801 of
    // 900 is 89 and does; 450 of 900 is 50, where the chance to be spared has sunk to 0. A maximum
    // of none must not lead to a division by zero.
    const Case cases[] = {
        {"exactly nine tenths", 1, 810, false},
        {"just below nine tenths", 1, 801, true},
        {"half or less", 1, 450, true},
        {"a maximum of none", 7, 0, false},
    };
    for (const Case& c : cases) {
        defender->SetStatus(c.status);
        defender->SetSoldiers(c.soldiers);
        CGundanAttackCommand attack(&issuer, b.odaCorps, target);
        bool expected = false;
        uint32_t after = 0;
        {
            // Rehearses the draw with the same seed the command will get, so the expected result
            // and the seed left behind are known in advance. The inner block ends this scope
            // before the command gets its own.
            CRandomSeedScope seed(11);
            // The divisor 1 just keeps the sum defined for the status without soldiers. Otherwise
            // the defender is spared with a chance of r - 50 percent: 89 gives 39, 50 gives 0, and
            // anything lower is held at 0.
            const int r = c.soldiers * 100 / (c.status == 1 ? 900 : 1);
            if (c.draws)
                expected = !PercentChance(r - 50 > 0 ? r - 50 : 0);
            after = GetRandomSeed();
        }
        CRandomSeedScope seed(11);
        EXPECT_EQ(expected, attack.IsHeavenPunished()) << c.name;
        // Comparing the seeds catches a draw too many or too few even when the answer happens to
        // be right. Such a draw would shift later random events and break the repeatability of a
        // seeded run.
        EXPECT_EQ(after, GetRandomSeed()) << c.name << ": draws only when the defender is below nine tenths";
    }
    // Without the treasure nothing draws and nothing strikes.
    defender->SetStatus(1);
    // 100 of 900 is 11 percent, far below nine tenths, so with the treasure still in his hands
    // this defender would cause a draw. The missing owner alone must prevent it.
    defender->SetSoldiers(100);
    CItemHandle(CGundanAttackCommand::HeavenTreasure)->SetOwner(CBushouHandle());
    CGundanAttackCommand attack(&issuer, b.odaCorps, target);
    CRandomSeedScope seed(11);
    EXPECT_FALSE(attack.IsHeavenPunished());
    // The seed is still the 11 it was set to, which shows that no number was drawn at all.
    EXPECT_EQ(11u, GetRandomSeed());
}

TEST_F(Expedition, ThePunishmentHalvesEveryAttackerRoundingUp)
{
    CGundanUnitHandle corps = Corps(b.odaMain, 3, CMapPoint(60, 70));
    // The odd counts show the rounding: 7 halves to 3.5 and keeps 4, and a lone soldier stays 1,
    // so halving alone does not leave an attacker with none.
    const int soldiers[] = {1, 7, 500};
    const int kept[] = {1, 4, 250};
    CBushouList members;
    U(corps).GetMembers(members);
    int i = 0;
    // Both walks go through the same member list in the same order, so index i ties each general
    // to his entry in the two tables. The soldiers set here replace the 300 that Corps() gave.
    for (POSITION pos = members.GetHeadPosition(); pos; ++i)
        members.GetNext(pos)->SetSoldiers(soldiers[i]);
    CGundanAttackCommand attack(&issuer, corps, b.takedaMain);
    attack.HalveSoldiers();
    i = 0;
    for (POSITION pos = members.GetHeadPosition(); pos; ++i)
        EXPECT_EQ(kept[i], members.GetNext(pos)->GetSoldiers()) << soldiers[i];
}

TEST_F(Expedition, TheAttackRefusesFriendsEmptyCastlesAndTheIkkoForSomeHouses)
{
    CGundanUnitHandle own = Corps(b.odaMain, 1, CMapPoint(62, 70));
    CGundanUnitHandle enemy = Corps(b.takedaMain, 1, CMapPoint(64, 70));
    // Added without an owner and without generals, which is what makes it an empty castle for the
    // check below.
    CShiroHandle empty = b.AddCastle(6, "空", 90, 40);
    struct Case {
        const char* name;
        CGundanUnitHandle corps;
        CShiroHandle castle;
        int code;
        const char* text;
    };
    // A code of -1 means that no numbered reason was given. That alone does not mean the attack
    // may go ahead: the last case also has -1 but refuses with a text of its own.
    const Case cases[] = {
        {"a corps of the own house", own, CShiroHandle(), 3058, nullptr},
        {"an enemy corps", enemy, CShiroHandle(), -1, nullptr},
        {"an own castle", CGundanUnitHandle(), b.odaBranch, 3058, nullptr},
        {"an empty castle", CGundanUnitHandle(), empty, 3053, nullptr},
        {"an enemy castle", CGundanUnitHandle(), b.takedaMain, -1, nullptr},
        {"nothing", CGundanUnitHandle(), CShiroHandle(), -1, "對象無效"},
    };
    for (const Case& c : cases) {
        // The two kinds of target use different constructors. With neither target valid, the
        // castle constructor is used and is given an invalid castle, which is the "nothing" case.
        std::unique_ptr<CGundanAttackCommand> attack(
            IsValidGundanUnit(c.corps) ? new CGundanAttackCommand(&issuer, b.odaCorps, c.corps)
                                       : new CGundanAttackCommand(&issuer, b.odaCorps, c.castle));
        const bool passed = attack->ResetAndCheckSubject();
        // Passing requires both no code and no text. Testing the code alone would expect the
        // attack on nothing to pass, because its refusal comes as text.
        EXPECT_EQ(c.code == -1 && !c.text, passed) << c.name;
        if (c.code != -1) {
            EXPECT_EQ(c.code, attack->GetFailureCode()) << c.name;
        }
        if (c.text) {
            CString text;
            attack->GetFailureText(text);
            EXPECT_STREQ(c.text, static_cast<const char*>(text)) << c.name;
        }
    }
}

// --- from the first step to the aftermath ----------------------------------------------

namespace {
// Plain copies of what a run left behind. RunComputerAttack builds its world as a local variable,
// so results have to be read out before it returns; a handle kept here would point into a world
// that is gone.
struct FlowOutcome {
    bool returned = false;
    std::vector<uint8_t> world;
    std::vector<std::string> popups;
    long repairs = 0;
    // True means that both the battle manager and the battle map are gone by the time control is
    // back, not that one of them is still there.
    bool managerLeft = true;
    // Stays -1 until it is read. Afterwards 0 covers two endings: the corps stands without an
    // order, or the corps no longer exists.
    int attackerOrder = -1;
    int captains = 0;
    int leaderSoldiers = 0;
    bool leaderCannon = false;
};

// Oda's corps attacks a Takeda corps that stands next to it, or the castle
// next to it, with the computer battle setting; the aftermath's last phase is noted.
FlowOutcome RunComputerAttack(int otherBattleMode, bool onCastle, int castleSoldiers, bool uprising, uint32_t seed)
{
    FlowOutcome out;
    WorldBuilder w;
    w.BuildStandard();
    RegisterExpedition();
    ExpeditionSink sink;
    ScopedSink scoped(sink);
    ScopedTestMessages messages({15003, 15035, 15036, 15044, 15045, 15046, 15047, 15048, 15049, 15050});
    // An expedition that comes to a battle loads its map from disk, so the sample maps have to be
    // in place before the first pass.
    WarMapFolder maps(kit::SampleWarMaps());
    // Seeded before the soldiers are set and the attack is created, so the whole run depends on
    // the seed and the arguments. The test that compares two runs byte by byte needs this.
    CRandomSeedScope seeded(seed);
    CGameStateHandle(0)->SetOtherBattleMode(otherBattleMode);
    g_expeditionHanded = AftermathWatch();

    CBushouList members;
    ToUnitHandle(w.odaCorps)->GetMembers(members);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        // The uprising gets a small count because forming multiplies it: 60 soldiers become 600,
        // more than the 500 one leader or captain takes, so captains are really created and have
        // to be cleared again.
        g->SetSoldiers(uprising ? 60 : 400);
        if (uprising)
            g->SetStatus(BUSHOU_IKKO);
    }
    CMapPointList cells;
    CProcess* attack = nullptr;
    Log log;
    TestIssuer issuer(log);
    // The watch looks at the issuer after every pass instead of once at the end, when the
    // aftermath would already be over and could no longer be seen.
    issuer.afterPass = [&issuer] { g_expeditionHanded.Look(issuer); };
    if (onCastle) {
        w.takedaMain->SetSoldiers(castleSoldiers);
        CollectNeighbourCells(cells, w.takedaMain->GetPosition(), true);
        const CMapPoint next = cells.GetHead();
        // The corps is set down beside the castle. If it had to march there first, it would not
        // fight in the turn it arrives and the run would end without a battle.
        ToUnitHandle(w.odaCorps)->SetMapPosition(next.x, next.y);
        attack = new CGundanAttackCommand(&issuer, w.odaCorps, w.takedaMain);
    } else {
        CollectNeighbourCells(cells, ToUnitHandle(w.odaCorps)->GetPosition(), true);
        const CMapPoint next = cells.GetHead();
        CBushouHandle leader = w.AddGeneral(40, "馬場", "信春", 2, w.takedaMain);
        CBushouHandle second = w.AddGeneral(41, "內藤", "昌豐", 3, w.takedaMain);
        // Both generals were added as people of the castle. They leave it before AddCorps takes
        // them, so that they are not in the castle and in the field at once.
        w.takedaMain->RemoveGeneral(leader);
        w.takedaMain->RemoveGeneral(second);
        leader->SetSoldiers(500);
        second->SetSoldiers(300);
        CGundanUnitHandle target = w.AddCorps(w.takedaMain, {leader, second}, next.x, next.y);
        attack = new CGundanAttackCommand(&issuer, w.odaCorps, target);
    }
    issuer.Push(attack);
    // One pass at a time, until "parent" shows that control is back with the issuer. The limit
    // turns an expedition that never ends into a failed check on returned instead of a test that
    // hangs.
    for (int pass = 0; pass < 400000 && !out.returned; ++pass)
        out.returned = issuer.RunPasses(1).find("parent") != std::string::npos;
    // Goes through the whole range of captain ids, so foot captains of a garrison and captains of
    // an uprising are both counted if they were left in play.
    for (int id = CWorld::FirstCaptainId; id <= CWorld::LastCaptainId; ++id)
        out.captains += IsValidBushou(CBushouHandle(id)) ? 1 : 0;
    const CBushouHandle leader = members.GetHead();
    out.leaderSoldiers = leader->GetSoldiers();
    out.leaderCannon = leader->HasCannon() != 0;
    // Read before the two Destroy calls further down, which would make the answer true whatever
    // the expedition had done.
    out.managerLeft = !CWarManager::Exists() && CWarMap::Get() == nullptr;
    out.popups = sink.PopupTexts();
    // The snapshot comes before the consistency walk, so a repair made by the walk cannot find its
    // way into the bytes that are compared between runs.
    out.world = SnapshotWorld(w.World());
    out.repairs = ConsistencyWalkRepairs(w.World());
    // The aftermath may have broken the corps up: only a corps still in the
    // world is looked at.
    CGundanUnitList corps;
    corps.CollectAll();
    // The list of existing corps is searched first because ToUnitHandle on a corps that was broken
    // up would lead to a unit that is gone.
    const bool stands = corps.Find(w.odaCorps) != nullptr;
    out.attackerOrder = stands ? ToUnitHandle(w.odaCorps)->GetOrderCode() : 0;
    // Clears up after a run that did not reach its end, so the next one starts without a battle.
    // The result was taken above and is not changed by this.
    CWarManager::Destroy();
    CWarMap::Destroy();
    return out;
}

bool HasText(const std::vector<std::string>& texts, const char* text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
} // namespace

TEST(ExpeditionFlow, AComputerAttackOnACorpsIsFoughtAndEndsInTheAftermath)
{
    struct Case {
        const char* name;
        int mode;
        bool quick;
    };
    // The two modes lead to the same aftermath by different roads. Mode 3 settles the battle at
    // once; mode 0 goes through the full battle flow, which has to finish by itself with nobody at
    // the controls.
    const Case cases[] = {
        {"settled quickly", 3, true},
        {"fought in the battle flow without a view", 0, false},
    };
    for (const Case& c : cases) {
        const FlowOutcome out = RunComputerAttack(c.mode, false, 0, false, 7);
        EXPECT_TRUE(out.returned) << c.name << ": control came back to the order's issuer";
        EXPECT_TRUE(out.managerLeft) << c.name << ": the battle manager and map are gone";
        // Exactly one: none would mean that the battle was dropped, and two that its consequences
        // were applied twice.
        EXPECT_EQ(1, g_expeditionHanded.runs) << c.name;
        EXPECT_EQ(c.quick, g_expeditionHanded.quick) << c.name;
        EXPECT_GE(g_expeditionHanded.outcome, 1) << c.name << ": a fought battle reaches the aftermath decided";
        EXPECT_TRUE(HasText(out.popups, "15050")) << c.name << ": the announcement of a small attack on a corps";
        EXPECT_EQ(-1, out.repairs) << c.name << ": the consistency walk finds nothing to mend";
        EXPECT_EQ(0, out.attackerOrder) << c.name << ": the attack is over";
    }
}

TEST(ExpeditionFlow, TheSameSeedGivesTheSameExpedition)
{
    const FlowOutcome first = RunComputerAttack(3, false, 0, false, 21);
    const FlowOutcome again = RunComputerAttack(3, false, 0, false, 21);
    // Two runs that both got stuck could be equal as well, so the first must have come to its end
    // before the comparison says anything.
    ASSERT_TRUE(first.returned);
    // The worlds are compared with a plain ==, because a failing EXPECT_EQ would print two long
    // byte vectors.
    EXPECT_TRUE(first.world == again.world);
    EXPECT_EQ(first.popups, again.popups);
}

TEST(ExpeditionFlow, ACastleWithoutSoldiersFallsWithoutABattleAndTheUprisingSplitIsTakenBack)
{
    // The arguments choose a castle with 0 soldiers and an uprising as the attacker. The corps is
    // split into captains when it forms, and with no battle to follow the split has to be undone
    // on the way to the aftermath.
    const FlowOutcome out = RunComputerAttack(3, true, 0, true, 5);
    EXPECT_TRUE(out.returned);
    EXPECT_TRUE(out.managerLeft);
    EXPECT_EQ(1, g_expeditionHanded.runs);
    // Being decided is not enough here: the outcome must say that the castle surrendered, so that
    // the aftermath treats it as a fall and not as a lost or won battle.
    EXPECT_EQ(CWarManager::OutcomeCastleSurrendered, g_expeditionHanded.outcome);
    EXPECT_TRUE(HasText(out.popups, "15003")) << "the fall is told even with no player involved";
    EXPECT_EQ(-1, out.repairs);
    EXPECT_EQ(0, out.captains) << "the uprising's captains were cleared again";
    // The split's soldiers going back to the leader is pinned where the split
    // is undone (TheUprisingSplits...); here the aftermath then settles the
    // castle, and a stand-in uprising of house generals leaves play with it.
}

// --- forming ------------------------------------------------------------------------------

TEST_F(Expedition, TheUprisingSplitsIntoCaptainsOfAtMostFiveHundredWithoutArms)
{
    struct Case {
        int soldiers;
        int commander;
        std::vector<int> captains;
    };
    // Forming makes ten soldiers out of one, and a captain takes at most 500. 120 become 1200,
    // split as 500 for the leader, 500 and 200. 300 become 3000: four full captains, and the
    // remaining 1000 stay with the leader. 40 become 400, which the leader holds alone.
    const Case cases[] = {
        {120, 500, {500, 200}},
        {300, 1000, {500, 500, 500, 500}},
        {40, 400, {}},
    };
    for (const Case& c : cases) {
        CGundanUnitHandle corps = Corps(b.odaMain, 1, CMapPoint(70, 70), c.soldiers);
        CBushouHandle leader = corps->GetCommander();
        leader->SetStatus(BUSHOU_IKKO);
        // The leader carries both arms, so a captain made as a copy of him would show up below
        // with a cannon or an ironclad that nobody ever built.
        leader->SetCannon(1);
        leader->SetIronclad(1);
        CShutsujinProcess expedition(&issuer, corps, CGundanUnitHandle(), b.takedaMain, 1);
        expedition.PrepareCorps(corps);
        CBushouList members;
        U(corps).GetMembers(members);
        // Stops the test on a wrong count, because the walk below takes one member for each
        // expected captain and would run past the end of a shorter list.
        ASSERT_EQ(c.captains.size() + 1, static_cast<size_t>(members.GetCount())) << c.soldiers;
        EXPECT_EQ(c.commander, leader->GetSoldiers()) << c.soldiers;
        POSITION pos = members.GetHeadPosition();
        // Steps over the leader, who stays at the head of the list; the captains follow in the
        // order in which they were filled.
        members.GetNext(pos);
        for (int expected : c.captains) {
            CBushouHandle captain = members.GetNext(pos);
            EXPECT_EQ(expected, captain->GetSoldiers()) << c.soldiers;
            EXPECT_EQ(BUSHOU_IKKO, captain->GetStatus()) << c.soldiers;
            EXPECT_FALSE(captain->HasCannon()) << c.soldiers << ": no cannon that never existed";
            EXPECT_FALSE(captain->HasIronclad()) << c.soldiers;
            EXPECT_GE(captain->GetId(), CWorld::FirstCaptainId + 32) << "the uprising captains' slots";
        }
        // Undoing must bring back the count from before the split, not the tenfold one: the case
        // of 120 ends at 120 again, with the leader as the only member.
        expedition.UndoUprisingCaptains();
        EXPECT_EQ(1, U(corps).GetMemberCount()) << c.soldiers;
        EXPECT_EQ(c.soldiers, leader->GetSoldiers()) << c.soldiers;
        // Index 32 is the first of the uprising's ten slots. A captain left in it would make the
        // search answer with a later one.
        EXPECT_EQ(32, b.World().GetCaptainIndex(b.World().FindFreeCaptain32to41()))
            << c.soldiers << ": the slots are free again";
    }
}

TEST_F(Expedition, TheCastleFillsItsGarrisonWithFootCaptainsUpToItsWatchtowers)
{
    struct Case {
        const char* name;
        int generals;  // besides the lord
        int defence;   // 80: three watchtowers
        int captains;
    };
    // In the first case the lord and one general are joined by two captains, four members for
    // three watchtowers. In the second, the lord and five generals are already more than the
    // castle's works call for, and no captain is added.
    const Case cases[] = {
        {"two generals, three watchtowers", 1, 80, 2},
        {"more generals than watchtowers", 5, 40, 0},
    };
    for (const Case& c : cases) {
        // The address of c within the table gives the number of the case, so the first builds
        // castle 6 at x 90 and the second castle 7 at x 94. The loop variable has to stay a
        // reference, since a copy would not lie in the table.
        CShiroHandle castle = b.AddCastle(6 + (&c - cases), "砦", 90 + 4 * static_cast<int>(&c - cases), 40, b.takeda);
        castle->SetDefenseRaw(c.defence);
        castle->SetSoldiers(5000);
        castle->SetRations(3000);
        // The lord and the generals start with 0 soldiers, so each soldier counted in the garrison
        // later must have come out of the castle's 5000.
        CBushouHandle lord = General(castle, 0, 2);
        for (int i = 0; i < c.generals; ++i)
            General(castle, 0, 4);
        CShutsujinProcess expedition(&issuer, b.odaCorps, CGundanUnitHandle(), castle, 1);
        CGundanUnitHandle garrison = expedition.MakeGarrison(castle);
        ASSERT_TRUE(IsValidGundanUnit(garrison)) << c.name;
        CBushouList members;
        U(garrison).GetMembers(members);
        int captains = 0;
        for (POSITION pos = members.GetHeadPosition(); pos;)
            captains += members.GetNext(pos)->IsCaptainPoolMember() ? 1 : 0;
        EXPECT_EQ(c.captains, captains) << c.name;
        EXPECT_TRUE(U(garrison).GetCommander().IsEqual(lord)) << c.name << ": the lord leads";
        EXPECT_EQ(0, castle->GetRations()) << c.name << ": every ration goes with the garrison";
        EXPECT_EQ(3000, U(garrison).GetRations()) << c.name;
        int soldiers = 0;
        for (POSITION pos = members.GetHeadPosition(); pos;)
            soldiers += members.GetNext(pos)->GetSoldiers();
        // Nothing may be lost or made up on the way: whatever the garrison did not take must still
        // be in the castle, and the two parts together give the 5000 of the start.
        EXPECT_EQ(5000, soldiers + castle->GetSoldiers()) << c.name << ": the soldiers left the castle";
    }
}

TEST_F(Expedition, AGarrisonStopsTakingGeneralsWhenTheCastleHasNoSoldiersLeft)
{
    CShiroHandle castle = b.AddCastle(6, "砦", 90, 40, b.takeda);
    castle->SetDefenseRaw(200);
    castle->SetSoldiers(700);
    // All three generals start without soldiers of their own, so the 700 in the castle are
    // everything there is to share out among them.
    General(castle, 0, 2);
    General(castle, 0, 4);
    General(castle, 0, 4);
    CShutsujinProcess expedition(&issuer, b.odaCorps, CGundanUnitHandle(), castle, 1);
    CGundanUnitHandle garrison = expedition.MakeGarrison(castle);
    ASSERT_TRUE(IsValidGundanUnit(garrison));
    CBushouList members;
    U(garrison).GetMembers(members);
    for (POSITION pos = members.GetHeadPosition(); pos;)
        EXPECT_GT(members.GetNext(pos)->GetSoldiers(), 0) << "nobody leaves with no soldiers";
    // The castle is drained completely before the garrison stops growing; a remainder would mean
    // that someone stayed behind although there were soldiers for him.
    EXPECT_EQ(0, castle->GetSoldiers());
    // Index 0 is the first slot for foot captains. It is free again only if a captain who was
    // created but found no soldiers is also released.
    EXPECT_EQ(0, b.World().GetCaptainIndex(b.World().FindFreeCaptain0to31()))
        << "foot captains left behind free their slots";
}

TEST_F(Expedition, ABloodlineNineteenGeneralLeavesAsInfantryUnlessHeKnowsTheMountedGuns)
{
    CShiroHandle castle = b.AddCastle(6, "砦", 90, 40, b.takeda);
    // 1000 each of soldiers, horses and guns is more than the 900 this general can lead, so the
    // castle's stock does not decide the type of troop in the first two choices.
    castle->SetSoldiers(1000);
    castle->SetHorses(1000);
    castle->SetGuns(1000);
    CBushouHandle g = General(castle, 0, 1);
    g->SetBattle(90);
    g->SetCavalryAptitude(5);
    g->SetSpearAptitude(5);
    g->SetInfantryAptitude(0);
    CShutsujinProcess expedition(&issuer, b.odaCorps, CGundanUnitHandle(), b.takedaMain, 1);
    int type = -1, soldiers = 0;
    // Type and soldiers are output arguments. Type 0 is infantry; the general's aptitudes are set
    // high for the mounted and spear troops and to 0 for infantry, so he has no reason of his own
    // to go on foot.
    expedition.ChooseTroop(castle, g, 0, type, soldiers);
    EXPECT_NE(0, type) << "a strong horseman or gunner does not stay on foot";
    // Nothing but the bloodline changes between the two calls, so the change of type can come from
    // nothing else.
    g->SetBloodline(19);
    expedition.ChooseTroop(castle, g, 0, type, soldiers);
    EXPECT_EQ(0, type);
    EXPECT_EQ(900, soldiers) << "as many as he may lead";
    // With no soldiers in the castle the answer is type 255, no troop at all, together with 0
    // soldiers. A caller has to test for it before using the type as an index.
    castle->SetSoldiers(0);
    expedition.ChooseTroop(castle, g, 0, type, soldiers);
    EXPECT_EQ(255, type);
    EXPECT_EQ(0, soldiers);
}

// --- the battle map ---------------------------------------------------------------------

TEST_F(Expedition, AFieldBattleTakesItsMapFromWhatStandsOnTheDefendersCell)
{
    struct Case {
        const char* name;
        int x, y;
        int construction;  // an object id; 255 none
        int terrain;       // a terrain feature id; -1 leaves the plain
        int map;
    };
    // Where a kind of ground has several maps, x + y picks one. Paddy: 70 + 72 is even and gives
    // 93, 71 + 72 is odd and gives 94. Dry field: 144 % 6 is 0 and gives 97. Plain: 149 % 4 is 1
    // and gives 88. Sea has the single map 121.
    const Case cases[] = {
        {"paddy of level 2, even", 70, 72, 2, -1, 93},
        {"paddy of level 2, odd", 71, 72, 2, -1, 94},
        {"dry field", 70, 74, 0, -1, 97 + (70 + 74) % 6},
        {"sea without construction", 72, 76, 255, 0, 121},
        {"plain without construction", 73, 76, 255, -1, 87 + (73 + 76) % 4},
    };
    for (const Case& c : cases) {
        // The cell is prepared before the map is chosen, and what stands on it stays there for
        // later cases. That is why every case puts its defender on a cell of its own.
        CMapCellHandle cell(CMapPoint(c.x, c.y));
        cell->SetKensetsu(c.construction);
        if (c.terrain >= 0)
            cell->SetTerrainFeature(c.terrain);
        // Fifteen defenders would make a large battle if they counted towards its size. The
        // attacker stands one cell to the west, so a map chosen from the wrong cell would show as
        // well.
        CGundanUnitHandle defender = Corps(b.takedaMain, 15, CMapPoint(c.x, c.y));
        CGundanUnitHandle attacker = Corps(b.odaMain, 4, CMapPoint(c.x - 1, c.y));
        CShutsujinProcess expedition(&issuer, attacker, defender);
        EXPECT_EQ(c.map, expedition.ChooseBattleMap()) << c.name;
        EXPECT_EQ(0, expedition.GetSizeCode()) << c.name << ": only the attacker's four count";
        // The naval flag in the battle manager has to agree with the map: set for map 121 and
        // clear for every other map in the table.
        EXPECT_EQ(c.map == 121, CWarManager::Get()->IsNavalBattle() != 0) << c.name;
    }
}

TEST_F(Expedition, ACastleBattleIsNeverSmallAndLargeForBigCorpsOrTowers)
{
    struct Case {
        const char* name;
        int attackers;
        bool main;
        int maxDefence;  // 140: six watchtowers at most
        int size;
    };
    // Size 2 is reached in two ways: by a big attacking corps, here eleven, or by a main castle
    // whose maximum defence allows six watchtowers. The last case has the same 140 but is a branch
    // castle, so the towers do not count and it stays at 1.
    const Case cases[] = {
        {"eleven against a branch castle", 11, false, 40, 2},
        {"three against a main castle of six towers", 3, true, 140, 2},
        {"three against a main castle of five towers", 3, true, 120, 1},
        {"three against a branch castle", 3, false, 140, 1},
    };
    for (const Case& c : cases) {
        // The branch castle belongs to the attacker's own house. That does no harm here, because
        // ChooseBattleMap is called directly and the check that refuses friends belongs to the
        // attack command.
        CShiroHandle castle = c.main ? b.takedaMain : b.odaBranch;
        castle->SetMaxDefense(c.maxDefence);
        CGundanUnitHandle attacker = Corps(b.odaMain, c.attackers, CMapPoint(75, 45));
        CShutsujinProcess expedition(&issuer, attacker, CGundanUnitHandle(), castle, 1);
        const int map = expedition.ChooseBattleMap();
        EXPECT_EQ(c.size, expedition.GetSizeCode()) << c.name;
        if (c.main) {
            // Main castles have one map for each province, numbered from 1 by the province id.
            // Branch castles take theirs from a range that begins at 71, so the two groups must
            // not overlap.
            EXPECT_EQ(castle->GetCountry()->GetId() + 1, map) << c.name << ": the province's own map";
        } else {
            EXPECT_GE(map, 71) << c.name;
        }
    }
}

TEST_F(Expedition, WithNothingToFightOverTheExpeditionEndsInTheAftermathWithoutAMap)
{
    CShutsujinProcess* expedition = new CShutsujinProcess(&issuer, b.odaCorps, CGundanUnitHandle());
    // Map 0 is the answer when there is neither a corps nor a castle to attack. SetUpBattle must
    // take it as "no battle" and go on to the aftermath; no sample maps are provided here, so it
    // has nothing to load.
    EXPECT_EQ(0, expedition->ChooseBattleMap());
    expedition->SetState(CShutsujinProcess::SetUp);
    expedition->SetUpBattle();
    EXPECT_EQ(CShutsujinProcess::Aftermath, expedition->GetState());
    // This expedition was never pushed to the issuer, so the test still owns it and deletes it
    // itself.
    delete expedition;
}

// --- the war council ------------------------------------------------------------------------

namespace {
// Bit i of the mask stands for the formation in place i of both tables, and ChooseFormation
// reports it as kind i + 1: 0x01 is 1, 0x04 is 3, 0x20 is 6. The two tables must keep the same
// order, or a bit would set one formation and clear another.
void SetFormations(CBushouHandle g, unsigned mask)
{
    typedef void (CBushou::*Setter)();
    static const Setter kSet[8] = {&CBushou::SetFormationKakuyoku, &CBushou::SetFormationGyorin,
                                   &CBushou::SetFormationGankou,   &CBushou::SetFormationEngetsu,
                                   &CBushou::SetFormationKouyaku,  &CBushou::SetFormationChouda,
                                   &CBushou::SetFormationHoushi,   &CBushou::SetFormationHouen};
    static const Setter kClear[8] = {&CBushou::ClearFormationKakuyoku, &CBushou::ClearFormationGyorin,
                                     &CBushou::ClearFormationGankou,   &CBushou::ClearFormationEngetsu,
                                     &CBushou::ClearFormationKouyaku,  &CBushou::ClearFormationChouda,
                                     &CBushou::ClearFormationHoushi,   &CBushou::ClearFormationHouen};
    // All eight are written each time, set or cleared, so nothing the general knew in the case
    // before is left over.
    for (int i = 0; i < 8; ++i)
        ((*g.Get()).*((mask >> i) & 1 ? kSet[i] : kClear[i]))();
}
} // namespace

TEST_F(Expedition, TheFormationComesFromTheStrategistsFirstThreeThenTheCommander)
{
    CBushouHandle a = General(b.odaMain, 0);
    CBushouHandle s = General(b.odaMain, 0);
    struct Case {
        const char* name;
        unsigned commander;
        unsigned strategist;
        bool withStrategist;
        int kind;
    };
    // Three rounds are searched in turn: the strategist's kinds 1 to 3, the commander's, then the
    // rest of the strategist's. In the second case the strategist knows just kind 8, so the
    // commander's 6 comes first; in the third the commander knows none and the strategist's 7 is
    // taken. 0 means that neither knows one.
    const Case cases[] = {
        {"strategist's gyorin before the commander's kakuyoku", 0x01, 0x02, true, 2},
        {"the commander's before the strategist's later ones", 0x20, 0x80, true, 6},
        {"the strategist's later ones last", 0x00, 0x40, true, 7},
        {"no strategist", 0x04, 0x00, false, 3},
        {"nobody knows one", 0x00, 0x00, true, 0},
    };
    for (const Case& c : cases) {
        SetFormations(a, c.commander);
        SetFormations(s, c.strategist);
        EXPECT_EQ(c.kind, CShutsujinProcess::ChooseFormation(a, c.withStrategist ? s : CBushouHandle())) << c.name;
    }
}

TEST_F(Expedition, AComputerCouncilNamesViceCommandersByTheCommandersCommandInALargeFieldBattle)
{
    WarMapFolder maps(kit::SampleWarMaps());
    struct Case {
        const char* name;
        int command;
        bool castle;
        int vice;
    };
    // The commander's command decides the number: 50 gives none, 71 two and 95 three. The last
    // case repeats 95 with a castle behind the defender and gets none, which shows that vice
    // commanders belong to field battles.
    const Case cases[] = {
        {"command 71", 71, false, 2},
        {"command 50", 50, false, 0},
        {"command 95", 95, false, 3},
        {"command 95 before a castle", 95, true, 0},
    };
    for (const Case& c : cases) {
        // Twelve attackers make the battle large, size 2, which the council needs before it names
        // vice commanders. The size is checked below so that a 0 cannot come from a battle that
        // was too small.
        CGundanUnitHandle attacker = Corps(b.odaMain, 12, CMapPoint(79, 41), 200);
        attacker->GetCommander()->SetCommand(c.command);
        CGundanUnitHandle defender = Corps(b.takedaMain, 3, CMapPoint(80, 42), 200);
        std::unique_ptr<CShutsujinProcess> expedition(
            c.castle ? new CShutsujinProcess(&issuer, attacker, defender, b.takedaMain, 1)
                     : new CShutsujinProcess(&issuer, attacker, defender));
        expedition->SetUpBattle();
        // SortieAttacker works on the battle manager and map that SetUpBattle leaves behind, so
        // the test stops here if the setup went elsewhere.
        ASSERT_EQ(CShutsujinProcess::AttackerSide, expedition->GetState()) << c.name << ": the battle is set up";
        EXPECT_EQ(2, expedition->GetSizeCode()) << c.name;
        expedition->SortieAttacker();
        CWarGundan* army = CWarManager::Get()->GetGundan(0);
        int named = 0;
        for (int i = 0; i < 3; ++i)
            named += army->GetFukushouSlot(i) ? 1 : 0;
        EXPECT_EQ(c.vice, named) << c.name;
        EXPECT_FALSE(army->GetFieldList().IsEmpty()) << c.name << ": the council sent units to the field";
        // Each case sets up a battle of its own. Manager and map are taken down inside the loop,
        // so the next case does not find the army of this one.
        CWarManager::Destroy();
        CWarMap::Destroy();
    }
}

TEST_F(Expedition, ASmallCorpsSortiesWholeAndAConfusedOneNeverHoldsACouncil)
{
    WarMapFolder maps(kit::SampleWarMaps());
    struct Case {
        const char* name;
        int members;
        bool confused;
        bool council;  // the council names a strategist in a medium battle
    };
    // Five members are a small battle and hold no council; seven are a medium one and do. The
    // third case has the same seven, so the missing strategist can come from nothing but their
    // confusion.
    const Case cases[] = {
        {"five members", 5, false, false},
        {"seven members", 7, false, true},
        {"seven confused members", 7, true, false},
    };
    for (const Case& c : cases) {
        CGundanUnitHandle attacker = Corps(b.odaMain, c.members, CMapPoint(79, 41), 200);
        CGundanUnitHandle defender = Corps(b.takedaMain, 2, CMapPoint(80, 42), 200);
        // Marked before the battle is set up, so that the confusion is already there when the army
        // is built from the corps.
        if (c.confused)
            U(attacker).MarkMembersConfused();
        CShutsujinProcess expedition(&issuer, attacker, defender);
        expedition.SetUpBattle();
        ASSERT_EQ(CShutsujinProcess::AttackerSide, expedition.GetState()) << c.name;
        expedition.SortieAttacker();
        CWarGundan* army = CWarManager::Get()->GetGundan(0);
        EXPECT_EQ(c.council, army->GetGunshi() != nullptr) << c.name;
        // Without a council the units must still be sent out. An empty reserve shows that everyone
        // left for the field in all three cases, with or without a strategist.
        EXPECT_TRUE(army->GetReserveList().IsEmpty()) << c.name << ": all of them fit the field";
        CWarManager::Destroy();
        CWarMap::Destroy();
    }
}

// --- how the battle is fought -----------------------------------------------------------------

TEST_F(Expedition, TheBattleSettingsChooseTheViewOrTheQuickBattle)
{
    CGundanUnitHandle defender = Corps(b.takedaMain, 1, CMapPoint(80, 42));
    // A player's house elsewhere, for the question between computer houses.
    const CDaimyouHandle elsewhere = b.AddClan(9, General(b.odaBranch, 0, BUSHOU_DAIMYOU));
    elsewhere->SetPlayer();
    struct Case {
        const char* name;
        bool player;
        bool delegated;
        int playerMode;
        int otherMode;
        int answer;  // -1 no question
        int state;
    };
    // A player's battle follows the player setting and one between computer houses the other
    // setting. The setting that should be ignored is given too: "player, mode 0" is paired with
    // other mode 3, which would lead to the quick battle if the wrong one were read.
    const Case cases[] = {
        {"player, mode 0", true, false, 0, 3, -1, CShutsujinProcess::FullBattle},
        {"player, mode 1, his own hand", true, false, 1, 3, -1, CShutsujinProcess::FullBattle},
        {"player, mode 1, delegated", true, true, 1, 3, -1, CShutsujinProcess::QuickBattle},
        {"player, mode 2, yes", true, false, 2, 3, 1, CShutsujinProcess::FullBattle},
        {"player, mode 2, no", true, false, 2, 3, 0, CShutsujinProcess::QuickBattle},
        {"player, mode 3, his own hand", true, false, 3, 0, -1, CShutsujinProcess::QuickBattle},
        {"computers, mode 0", false, false, 0, 0, -1, CShutsujinProcess::FullBattle},
        {"computers, mode 1", false, false, 0, 1, -1, CShutsujinProcess::QuickBattle},
        {"computers, mode 2, a player left, yes", false, false, 0, 2, 1, CShutsujinProcess::FullBattle},
        {"computers, mode 3", false, false, 0, 3, -1, CShutsujinProcess::QuickBattle},
    };
    for (const Case& c : cases) {
        // Whether a house is a player's is kept twice, as a flag on the house and in the game
        // state's list of players. Both are changed together here, or the two would contradict
        // each other.
        if (c.player) {
            b.oda->SetPlayer();
            State()->AddPlayerDaimyou(b.oda);
        } else {
            b.oda->ClearPlayer();
            State()->RemovePlayerDaimyou(b.oda);
            State()->AddPlayerDaimyou(elsewhere);
        }
        if (c.delegated)
            b.odaMain->SetDelegated();
        else
            b.odaMain->EndDelegation();
        State()->SetPlayerBattleMode(c.playerMode);
        State()->SetOtherBattleMode(c.otherMode);
        // Questions and answers left from the case before are thrown away, so the count of
        // questions below belongs to this case and an unused answer cannot serve the next one.
        sink.questions.clear();
        sink.yesNoAnswers.clear();
        if (c.answer >= 0)
            sink.yesNoAnswers.push_back(c.answer == 1);
        CShutsujinProcess expedition(&issuer, b.odaCorps, defender);
        // The expedition is put straight into the decision state, so no march, garrison or battle
        // map is needed to test the choice alone.
        expedition.SetState(CShutsujinProcess::Decision);
        expedition.DecideBattle();
        EXPECT_EQ(c.state, expedition.GetState()) << c.name;
        EXPECT_EQ(c.answer >= 0 ? 1u : 0u, sink.questions.size()) << c.name;
        // Taken off the list again so that the next case begins with the players it names itself.
        State()->RemovePlayerDaimyou(elsewhere);
    }
}

// --- reinforcements ---------------------------------------------------------------------------

namespace {
// A third house with a castle in the attacked castle's province, pledged to both sides.
struct ThirdHouse {
    CDaimyouHandle house;
    CShiroHandle castle;
    std::vector<CBushouHandle> generals;
};
ThirdHouse AddThirdHouse(WorldBuilder& b, int soldiers, int generals)
{
    ThirdHouse t;
    CBushouHandle head = b.AddGeneral(60, "上杉", "謙信", BUSHOU_DAIMYOU);
    t.house = b.AddClan(9, head);
    t.castle = b.AddCastle(7, "春日山", 84, 44, t.house);
    // The head is made before there is a castle, because the clan needs him and the castle needs
    // the clan. He is then joined to the castle from both sides: the castle lists him and he names
    // it as his home.
    t.castle->AddGeneral(head);
    head->SetCastle(t.castle);
    t.generals.push_back(head);
    // Starts at 1 because the head already counts as the first: six generals are the head and five
    // retainers with the ids 61 to 65.
    for (int i = 1; i < generals; ++i)
        t.generals.push_back(b.AddGeneral(60 + i, "直江", "景綱", 2, t.castle));
    t.castle->SetSoldiers(soldiers);
    // Pledged to both sides, so the same house can be asked by the defender or by the attacker and
    // the tests can compare the two answers.
    b.takeda->AddHelper(t.house);
    b.oda->AddHelper(t.house);
    return t;
}
} // namespace

TEST_F(Expedition, AComputerHouseHelpsADefenderFromAStrongCastleAndAnAttackerFromAWeakOne)
{
    struct Case {
        const char* name;
        int soldiers;
        int side;
        bool sends;
    };
    // The same two castles are tried for both sides and give opposite answers: with 3000 soldiers
    // the house helps the defender and not the attacker, with 2000 the other way round.
    const Case cases[] = {
        {"3000 soldiers, the defender", 3000, CShutsujinProcess::SideDefender, true},
        {"3000 soldiers, the attacker", 3000, CShutsujinProcess::SideAttacker, false},
        {"2000 soldiers, the attacker", 2000, CShutsujinProcess::SideAttacker, true},
        {"2000 soldiers, the defender", 2000, CShutsujinProcess::SideDefender, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh world, because asking for help changes friendship, merit and the
        // helper's castle, and the next case has to start from 50 and 20 again.
        WorldBuilder w;
        w.BuildStandard();
        ThirdHouse third = AddThirdHouse(w, c.soldiers, 6);
        CGundanUnitHandle garrison = w.AddCorps(w.takedaMain, {w.takedaRetainer}, 80, 40);
        CShutsujinProcess expedition(&issuer, w.odaCorps, garrison, w.takedaMain, 1);
        const CDaimyouHandle requester = c.side == CShutsujinProcess::SideAttacker ? w.oda : w.takeda;
        requester->SetFriendship(third.house, 50);
        third.house->SetMerit(20);
        EXPECT_EQ(c.sends, expedition.AskSupporter(c.side, third.house, requester)) << c.name;
        const CGundanUnitHandle support = expedition.GetSupport(c.side);
        EXPECT_EQ(c.sends, IsValidGundanUnit(support) != 0) << c.name;
        if (c.sends) {
            // Help raises the friendship by 5, from 50 to 55, and costs the helper no merit. A
            // refusal lowers both: 50 x 3 / 100 is 1 in whole numbers, so 49 remains, and the
            // merit falls by 5 to 15.
            EXPECT_EQ(55, requester->GetFriendship(third.house)) << c.name;
            EXPECT_EQ(20, third.house->GetMerit()) << c.name;
            // Six generals: at most a third of them, the head first.
            EXPECT_LE(ToUnitHandle(support)->GetMemberCount(), 3) << c.name;
            EXPECT_TRUE(support->GetCommander().IsEqual(third.generals[0])) << c.name << ": the highest rank leads";
        } else {
            EXPECT_EQ(49, requester->GetFriendship(third.house)) << c.name << ": 50 falls by 50 x 3 / 100";
            EXPECT_EQ(15, third.house->GetMerit()) << c.name;
        }
    }
}

TEST_F(Expedition, APlayersRefusalCostsFriendshipAndPrestigeAndIsTold)
{
    ThirdHouse third = AddThirdHouse(b, 3000, 3);
    // As a player's house it is asked through the sink. Left to the computer, a castle of 3000
    // soldiers would help the defender, so the refusal below really comes from the answer given.
    third.house->SetPlayer();
    struct Case {
        const char* name;
        int friendship;
        int merit;
        int after;
    };
    // The loss is 3 percent in whole numbers: 33 x 3 / 100 is 0 and 70 x 3 / 100 is 2. Merit falls
    // by 5 but not below 0, so the first house stays at 0 and the second goes from 8 to 3.
    const Case cases[] = {
        {"friendship 33 falls by nothing", 33, 0, 33},
        {"friendship 70 falls by two", 70, 8, 68},
    };
    for (const Case& c : cases) {
        b.takeda->SetFriendship(third.house, c.friendship);
        third.house->SetMerit(c.merit);
        sink.popups.clear();
        sink.yesNoAnswers = {false};
        CShutsujinProcess expedition(&issuer, b.odaCorps, CGundanUnitHandle(), b.takedaMain, 1);
        EXPECT_FALSE(expedition.AskSupporter(CShutsujinProcess::SideDefender, third.house, b.takeda)) << c.name;
        EXPECT_EQ(c.after, b.takeda->GetFriendship(third.house)) << c.name;
        EXPECT_EQ(c.merit > 5 ? c.merit - 5 : 0, third.house->GetMerit()) << c.name;
        const std::vector<std::string> texts = sink.PopupTexts();
        // The friendship notice appears only when the number really changed, so it is missing at
        // 33. The notice about prestige comes in both cases, even when there was no merit left to
        // lose.
        EXPECT_EQ(c.after != c.friendship, HasText(texts, "15043")) << c.name << ": the friendship notice";
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [](const std::string& t) { return t.find("的威信") != std::string::npos; }))
            << c.name << ": the player is told of his lost prestige";
    }
}

TEST_F(Expedition, AHouseAlliedWithTheEnemyIsNeverAskedAndNoHouseIsAskedTwice)
{
    ThirdHouse third = AddThirdHouse(b, 3000, 3);
    CShutsujinProcess expedition(&issuer, b.odaCorps, CGundanUnitHandle(), b.takedaMain, 1);
    CDaimyouList candidates;
    expedition.CollectSupportHouses(b.takeda, b.oda, candidates);
    EXPECT_EQ(1, candidates.GetCount());
    // The alliance is entered at both houses, so it holds whichever of the two is asked about it.
    third.house->SetAlliance(b.oda);
    b.oda->SetAlliance(third.house);
    // The list is emptied before each collection, so what it holds afterwards was put there by
    // that call alone.
    candidates.RemoveAll();
    expedition.CollectSupportHouses(b.takeda, b.oda, candidates);
    EXPECT_TRUE(candidates.IsEmpty()) << "an ally of the attacker does not help the castle";
    // The house's own pledge to itself is no pledge.
    b.takeda->AddHelper(b.takeda);
    candidates.RemoveAll();
    expedition.CollectSupportHouses(b.takeda, b.oda, candidates);
    EXPECT_TRUE(candidates.IsEmpty());
}

// --- the pauses on the main map --------------------------------------------------------------

TEST_F(Expedition, APausePairEndsByTheEffectsEndOrAClickAndIsSkippedWithoutTheMainMap)
{
    CGundanUnitHandle defender = Corps(b.takedaMain, 1, NeighbourOf(CMapPoint(60, 70)));
    State()->SetOtherBattleMode(1);
    struct Case {
        const char* name;
        bool mainMap;
        std::vector<int> inputs;  // 0 the effect's end, 1 a click; each after one step
        int stepsToAnnounce;
    };
    // With a main map each of the two halves takes one step to begin and one input to end, and the
    // third step reaches the announcement. Without one there is nothing to wait for, and two steps
    // are enough.
    const Case cases[] = {
        {"no main map: both halves skipped", false, {}, 2},
        {"the effect ends, then a click", true, {0, 1}, 3},
        {"two clicks", true, {1, 1}, 3},
    };
    for (const Case& c : cases) {
        sink.mainMap = c.mainMap;
        sink.effects.clear();
        CShutsujinProcess expedition(&issuer, b.odaCorps, defender);
        int steps = 0;
        size_t input = 0;
        // The limit of ten steps ends the loop if a pause never finishes; the count of steps then
        // fails the check instead of the test hanging.
        while (expedition.GetState() != CShutsujinProcess::Announcement && steps < 10) {
            expedition.Step();
            ++steps;
            // Input is given only while the arrival pause is running, one for each step, so the
            // first ends the attacker's half and the second the defender's.
            if (expedition.GetState() == CShutsujinProcess::ArrivalPause && input < c.inputs.size()) {
                if (c.inputs[input++] == 0)
                    expedition.OnNotify(0x8005, 0, 0);
                else
                    expedition.OnWindowMessage(0x0201, 0, 0);
            }
        }
        EXPECT_EQ(c.stepsToAnnounce, steps) << c.name;
        // Without a main map the first effect is refused and the second is not even tried, so one
        // cell is noted instead of two.
        EXPECT_EQ(c.mainMap ? 2u : 1u, sink.effects.size()) << c.name << ": the attacker's cell, then the defender's";
        EXPECT_FALSE(expedition.IsPauseRunning()) << c.name;
    }
    // A click outside a pause changes nothing.
    CShutsujinProcess expedition(&issuer, b.odaCorps, defender);
    // The announcement has no pause running. The counter must not move on a click here, or a stray
    // click would count towards a later pause.
    expedition.SetState(CShutsujinProcess::Announcement);
    const int before = expedition.GetPauseCounter();
    expedition.OnWindowMessage(0x0201, 0, 0);
    EXPECT_EQ(before, expedition.GetPauseCounter());
}

TEST_F(Expedition, AnAttackOnACastleDoesNotFightInTheTurnItArrives)
{
    const CMapPoint castleCell = b.takedaMain->GetPosition();
    // Two cells away: one step brings the corps next to the castle.
    CMapPointList ring;
    // The neighbours of a neighbour include the castle's own cell and cells beside it. The
    // distance test keeps those exactly two away, and the last one found is used.
    CollectNeighbourCells(ring, NeighbourOf(castleCell), true);
    CMapPoint start;
    for (POSITION pos = ring.GetHeadPosition(); pos;) {
        const CMapPoint p = ring.GetNext(pos);
        if (p.Distance(castleCell) == 2)
            start = p;
    }
    // If no cell fits, start keeps its default value, which is not valid. The corps would then
    // stand nowhere and the test would prove nothing.
    ASSERT_TRUE(start.IsValid());
    CGundanUnitHandle corps = Corps(b.odaMain, 1, start);
    g_expeditionHanded = AftermathWatch();
    issuer.afterPass = [this] { g_expeditionHanded.Look(issuer); };
    issuer.Push(new CGundanAttackCommand(&issuer, corps, b.takedaMain));
    issuer.RunPasses(30);
    EXPECT_EQ(1, U(corps).GetPosition().Distance(castleCell)) << "the corps stands next to the castle";
    EXPECT_EQ(0, g_expeditionHanded.runs) << "and fights no battle this turn";
    // Order code 1 together with the target castle is what lets the attack go on by itself next
    // turn. If either were cleared on arrival, the corps would stand beside the castle and do
    // nothing.
    EXPECT_EQ(1, U(corps).GetOrderCode()) << "the order stays for the next turn";
    EXPECT_TRUE(U(corps).GetTargetCastle().IsEqual(b.takedaMain));
    issuer.afterPass = nullptr;
}

TEST_F(Expedition, AnUprisingWithNoReachableDefenderWaitsForTheNextMonth)
{
    CGundanUnitHandle uprising = Corps(b.odaMain, 1, CMapPoint(20, 150));
    uprising->GetCommander()->SetStatus(BUSHOU_IKKO);
    // Target and order are set by hand, as they would be for an uprising already on its way. The
    // last checks then show that the command left them alone, not that it set them.
    U(uprising).SetMembersCastleTarget(b.takedaMain);
    U(uprising).SetMembersOrder(1);
    g_expeditionHanded = AftermathWatch();
    issuer.afterPass = [this] { g_expeditionHanded.Look(issuer); };
    CGundanCastleAttackCommand* attack = new CGundanCastleAttackCommand(&issuer, uprising, b.takedaMain);
    issuer.Push(attack);
    const std::string passes = issuer.RunPasses(30);
    // The command must hand control back although it found nobody to fight. An uprising that
    // waited inside it would hold up everything that comes after.
    EXPECT_NE(std::string::npos, passes.find("parent"));
    EXPECT_EQ(0, g_expeditionHanded.runs);
    EXPECT_EQ(1, U(uprising).GetOrderCode()) << "the uprising keeps attacking its castle";
    EXPECT_TRUE(U(uprising).GetTargetCastle().IsEqual(b.takedaMain));
    issuer.afterPass = nullptr;
}

TEST_F(Expedition, WhenNoBattleFollowsTheGarrisonGoesBackAndItsFootCaptainsLeave)
{
    CShiroHandle castle = b.takedaMain;
    castle->SetDefenseRaw(80);
    castle->SetSoldiers(2000);
    castle->SetRations(500);
    CBushouList before;
    // Counted before the garrison is formed, so it holds the castle's generals without the foot
    // captains, who are not there yet.
    const int generals = castle->GetGenerals(before);
    CShutsujinProcess* expedition = new CShutsujinProcess(&issuer, b.odaCorps, CGundanUnitHandle(), castle, 1);
    expedition->SetState(CShutsujinProcess::Garrison);
    expedition->FormGarrison();
    ASSERT_TRUE(IsValidGundanUnit(expedition->GetDefender()));
    EXPECT_LT(castle->GetSoldiers(), 2000) << "the garrison took the castle's soldiers";
    g_expeditionHanded = AftermathWatch();
    issuer.afterPass = [this] { g_expeditionHanded.Look(issuer); };
    // Goes from the garrison straight to the aftermath, past the battle. This is the road on which
    // nobody but the expedition itself can send the garrison home.
    expedition->SetState(CShutsujinProcess::Aftermath);
    issuer.Push(expedition);
    issuer.RunPasses(40);
    EXPECT_EQ(1, g_expeditionHanded.runs);
    // The aftermath of a fall without a battle settles the castle's people
    // (its lord may end a ronin there); none is left in the garrison.
    for (POSITION pos = before.GetHeadPosition(); pos;) {
        CBushouHandle g = before.GetNext(pos);
        EXPECT_FALSE(g->HasUnit()) << "general " << g->GetId();
        EXPECT_TRUE(castle->HasGeneral(g) || castle->HasRonin(g)) << "general " << g->GetId();
    }
    CBushouList after;
    // Generals and ronin are added together because the aftermath may turn the one into the other.
    // Their sum has to stay the same; a foot captain left in the castle would make it larger.
    EXPECT_EQ(generals, castle->GetGenerals(after) + castle->CountRonin()) << "no captain stays in the castle";
    // All 2000 are back, including those the foot captains had led. Releasing a captain without
    // returning his soldiers first would lose them.
    EXPECT_EQ(2000, castle->GetSoldiers());
    EXPECT_EQ(0, b.World().GetCaptainIndex(b.World().FindFreeCaptain0to31()));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
    issuer.afterPass = nullptr;
}

TEST_F(Expedition, TheAnnouncementNamesTheTargetAndTheAttackersSize)
{
    struct Case {
        const char* name;
        int attackers;
        bool castle;
        bool uprising;
        bool unowned;
        const char* text;
    };
    // Against an owned castle the text follows the size of the corps: 15047 for three, 15046 for
    // six, 15045 for eleven. An uprising has its own text whatever its size, here eleven as well.
    // A castle of nobody has one too, so that no owner has to be named.
    const Case cases[] = {
        {"three on a castle", 3, true, false, false, "15047"},
        {"six on a castle", 6, true, false, false, "15046"},
        {"eleven on a castle", 11, true, false, false, "15045"},
        {"an uprising on a corps", 11, false, true, false, "15044"},
        {"three on a corps", 3, false, false, false, "15050"},
        {"eleven on a corps", 11, false, false, false, "15048"},
        {"three on a castle of nobody", 3, true, false, true, "15053"},
    };
    // This castle has no owner but does have a keeper with 300 soldiers, so it is not the empty
    // castle that the attack order refuses.
    CShiroHandle free = b.AddCastle(6, "空", 90, 40);
    CBushouHandle keeper = General(free, 300, 6);
    (void)keeper;
    for (const Case& c : cases) {
        CGundanUnitHandle attacker = Corps(b.odaMain, c.attackers, CMapPoint(70, 70));
        if (c.uprising)
            attacker->GetCommander()->SetStatus(BUSHOU_IKKO);
        CGundanUnitHandle defender = Corps(b.takedaMain, 1, CMapPoint(71, 70));
        std::unique_ptr<CShutsujinProcess> expedition(
            c.castle ? new CShutsujinProcess(&issuer, attacker, CGundanUnitHandle(), c.unowned ? free : b.takedaMain, 1)
                     : new CShutsujinProcess(&issuer, attacker, defender));
        sink.popups.clear();
        expedition->Announce();
        // Exactly one message is expected, and the test stops if there is none, because the next
        // line reads the first entry.
        ASSERT_EQ(1u, sink.popups.size()) << c.name;
        EXPECT_EQ(c.text, sink.popups[0].text) << c.name;
    }
}

// The sortie of the player's reinforcements in these tests: the first
// general of the castle, or a cancel.
bool g_sortieConfirms = true;
int g_sortieRuns = 0;
// Stands in for the sortie dialog and follows its contract: 1 means confirmed, with the chosen
// generals added to the list, and 2 means cancelled, with the list left as it was. A castle
// without generals also counts as a cancel.
int SortieOfTheFirstGeneral(CDaimyouHandle, CShiroHandle castle, CBushouList& generals)
{
    ++g_sortieRuns;
    CBushouList all;
    castle->GetGenerals(all);
    if (!g_sortieConfirms || all.IsEmpty())
        return 2;
    generals.AddTail(all.GetHead());
    return 1;
}

TEST_F(Expedition, APlayersReinforcementsComeFromTheCastleHePicksInTheSupportList)
{
    ThirdHouse third = AddThirdHouse(b, 3000, 3);
    third.house->SetPlayer();
    b.takeda->SetFriendship(third.house, 70);
    CExpeditionDialogs dialogs = GetExpeditionDialogs();
    // A copy of the dialogs taken before the hook is replaced. They are shared by all expeditions,
    // so the last line of the test puts this copy back.
    const CExpeditionDialogs saved = dialogs;
    dialogs.chooseSortie = SortieOfTheFirstGeneral;
    SetExpeditionDialogs(dialogs);
    struct Case {
        const char* name;
        std::deque<int> castles;  // the list's answers, -1 a cancel
        std::deque<bool> yesNo;   // help, then give up? after each cancel
        bool sortieConfirms;
        std::vector<std::string> questions;
        size_t lists;
        bool formed;
    };
    // Each cancel in the list is followed by question 15010, whether to give up; "no" opens the
    // list again. A cancel in the sortie leads back to the list without that question: the last
    // case picks, cancels the sortie, cancels the second list and gives up, with two lists but one
    // 15010.
    const Case cases[] = {
        {"picks the castle", {0}, {true}, true, {"15008"}, 1, true},
        {"cancels, stays, then picks", {-1, 0}, {true, false}, true, {"15008", "15010"}, 2, true},
        {"cancels and gives up", {-1}, {true, true}, true, {"15008", "15010"}, 1, false},
        {"cancels the sortie, then gives up", {0, -1}, {true, true}, false, {"15008", "15010"}, 2, false},
    };
    for (const Case& c : cases) {
        third.house->SetMerit(10);
        b.takeda->SetFriendship(third.house, 70);
        sink.questions.clear();
        sink.castleChoices.clear();
        sink.castlePrompts.clear();
        sink.castleColumns.clear();
        sink.castleAnswers = c.castles;
        sink.yesNoAnswers = c.yesNo;
        g_sortieConfirms = c.sortieConfirms;
        // Noted before the house is asked, because the general who leads the support leaves the
        // castle and would no longer be at the head of its list.
        CBushouList inCastle;
        third.castle->GetGenerals(inCastle);
        const CBushouHandle firstInCastle = inCastle.GetHead();
        CShutsujinProcess expedition(&issuer, b.odaCorps, CGundanUnitHandle(), b.takedaMain, 1);
        EXPECT_EQ(c.formed, expedition.AskSupporter(CShutsujinProcess::SideDefender, third.house, b.takeda)) << c.name;
        EXPECT_EQ(c.questions, sink.questions) << c.name;
        ASSERT_EQ(c.lists, sink.castleChoices.size()) << c.name;
        for (size_t i = 0; i < c.lists; ++i) {
            // The list offers the helper's own castle and no other, each time it is opened.
            EXPECT_EQ(std::vector<int>{third.castle->GetId()}, sink.castleChoices[i]) << c.name;
            EXPECT_EQ("15009", sink.castlePrompts[i]) << c.name;
            EXPECT_EQ(CUiSink::CastleList::SupportFrom, sink.castleColumns[i]) << c.name;
        }
        const CGundanUnitHandle support = expedition.GetSupport(CShutsujinProcess::SideDefender);
        EXPECT_EQ(c.formed, IsValidGundanUnit(support) != 0) << c.name;
        if (c.formed) {
            EXPECT_TRUE(ToUnitHandle(support)->GetCommander().IsEqual(firstInCastle)) << c.name;
            // The reinforcements start out on the cell of the castle they were taken from, not
            // beside the battle.
            EXPECT_EQ(third.castle->GetPosition(), ToUnitHandle(support)->GetPosition()) << c.name;
            // The support is taken out of the world so that it does not stand in the way of the
            // next case, which forms a new one.
            b.World().DeleteUnit(ToUnitHandle(support));
        } else {
            // Giving up after having agreed costs the same as refusing at once: 70 x 3 / 100 is 2,
            // which leaves 68, and the merit falls from 10 to 5.
            EXPECT_EQ(68, b.takeda->GetFriendship(third.house)) << c.name << ": giving up is a refusal";
            EXPECT_EQ(5, third.house->GetMerit()) << c.name;
        }
    }
    SetExpeditionDialogs(saved);
}
