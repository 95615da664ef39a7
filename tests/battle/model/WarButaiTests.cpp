// The battle unit: its chain of role links, what each role grants or refuses,
// the concrete unit's soldiers, status, orders, movement and record columns.
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButaiBody.h"
#include "battle/model/WarButaiKind.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarGundanStaff.h"
#include "map/MapCell.h"
#include "map/MapTables.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// A large field battle; army 0 has eleven generals (a large army) on the field.
struct RoleBattle : CorpsBattle {
    // Corps a fights as army 0 and corps b, with two generals, as army 1. The tests count on
    // Member(0) being the commander of army 0, so staff are picked from index 1 up.
    RoleBattle() : CorpsBattle(100, 2)
    {
        a = Corps(0, 11, 10, 5);
        b = Corps(1, 2, 11, 6);
        EXPECT_TRUE(manager->SetupFieldBattle(a, b));
        a->GetMembers(members);
    }
    CBushouHandle Member(int i) const { return members.GetValidAt(i); }
    CWarButai* UnitOf(int i) const { return Army(0)->FindButaiOfBushou(Member(i)); }
    CGundanUnitHandle a, b;
    CBushouList members;
};

// Every link of the head's chain, outside in.
std::vector<CWarButai*> Links(CWarButai* head)
{
    std::vector<CWarButai*> links;
    for (CWarButai* link = head; link;) {
        links.push_back(link);
        // The cast fails on a link that forwards to nothing, which ends the walk after that link
        // has been counted. A unit without roles gives 2: head and body.
        CWarButaiForward* f = dynamic_cast<CWarButaiForward*>(link);
        link = f ? f->GetInner() : nullptr;
    }
    return links;
}

// A body whose commands meet their own rules, to see what the roles do with the mode.
class OpenBody : public CWarButaiBody {
public:
    using CWarButaiBody::CWarButaiBody;

protected:
    // True for every command number, so a refusal from a unit built on this body must come from
    // something other than this check.
    bool MeetsCommandRules(int command) const override
    {
        (void)command;
        return true;
    }
};

} // namespace

// Makes 25 random appointments and dismissals in each of 30 seeded battles and checks the links
// after every step. The return values are ignored because many calls cannot succeed, such as
// dismissing a unit that has no such role; only the state left behind counts.
TEST(WarButaiChain, RolesGoInAndOutInAnyOrderWithoutDanglingLinks)
{
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        CRandomSeedScope scope(seed);
        RoleBattle t;
        CWarGundan* army = t.Army(0);
        for (int step = 0; step < 25; ++step) {
            const int i = 1 + RandomBelow(6);
            CWarButai* unit = t.UnitOf(i);
            switch (RandomBelow(4)) {
            case 0: army->AssignGunshi(t.Member(i)); break;
            case 1: army->AssignFukushou(t.Member(i)); break;
            case 2: army->DismissGunshi(unit, -1); break;
            default: army->DismissFukushou(unit, -1); break;
            }
            // Each slot's wrapper sits in exactly one chain, and no chain holds two staff roles.
            int gunshiLinks = 0;
            int fukushouLinks = 0;
            for (POSITION pos = army->GetReserveList().GetHeadPosition(); pos;) {
                int staff = 0;
                for (CWarButai* link : Links(army->GetReserveList().GetNext(pos))) {
                    if (dynamic_cast<CWarGunshiButai*>(link)) {
                        ++gunshiLinks;
                        ++staff;
                        // GetGunshi gives the wrapper link itself, not the head of its unit. Two
                        // strategists in the army would fail here, since one pointer cannot equal
                        // both.
                        ASSERT_EQ(army->GetGunshi(), link) << "seed " << seed;
                    }
                    if (dynamic_cast<CWarFukushouButai*>(link)) {
                        ++fukushouLinks;
                        ++staff;
                    }
                }
                ASSERT_LE(staff, 1) << "seed " << seed << " step " << step;
            }
            ASSERT_EQ(army->GetGunshi() ? 1 : 0, gunshiLinks) << "seed " << seed << " step " << step;
            // A slot still pointing at a removed wrapper makes the slots outnumber the links; a
            // wrapper left in a chain after its slot was cleared does the opposite.
            int slots = 0;
            for (int s = 0; s < 3; ++s)
                slots += army->GetFukushouSlot(s) != nullptr;
            ASSERT_EQ(slots, fukushouLinks) << "seed " << seed << " step " << step;
        }
    }
}

TEST(WarButaiChain, ASecondStrategistReplacesTheFirstProperly)
{
    RoleBattle t;
    CWarGundan* army = t.Army(0);
    // AssignGunshi answers 1 when the role is given and 0 when it is refused. A unit that already
    // has a staff role is refused, but a filled post is no obstacle: a further appointment takes
    // the role from the earlier holder.
    ASSERT_EQ(1, army->AssignGunshi(t.Member(1)));
    CWarButai* first = t.UnitOf(1);
    EXPECT_TRUE(first->IsGunshi());
    EXPECT_EQ(0, army->AssignGunshi(t.Member(1))) << "one staff role a unit";
    EXPECT_EQ(0, army->AssignFukushou(t.Member(1)));
    EXPECT_EQ(0, army->AssignFukushou(t.Member(0))) << "nor for the commander";
    ASSERT_EQ(1, army->AssignGunshi(t.Member(2)));
    EXPECT_FALSE(first->IsGunshi());
    EXPECT_TRUE(t.UnitOf(2)->IsGunshi());
    EXPECT_EQ(2u, Links(first).size()) << "head and body again";
}

TEST(WarButaiChain, AVicecommanderDeepInTheChainIsUnlinked)
{
    RoleBattle t;
    CWarGundan* army = t.Army(0);
    CWarButai* unit = t.UnitOf(3);
    ASSERT_EQ(1, army->AssignFukushou(t.Member(3)));
    // Another link goes in front of it.
    CWarButaiHead* head = dynamic_cast<CWarButaiHead*>(unit);
    ASSERT_NE(nullptr, head);
    // Put in directly, because the army refuses a second staff role to one unit. The chain is now
    // head, strategist, vice-commander, body, so the dismissal has to reach past another link and
    // turn four links into three.
    head->InsertWrapper(new CWarGunshiButai);
    ASSERT_EQ(unit, army->DismissFukushou(unit, CWarGundan::ReserveList));
    EXPECT_FALSE(unit->IsFukushou());
    EXPECT_EQ(nullptr, army->GetFukushouSlot(0));
    EXPECT_EQ(3u, Links(unit).size());
}

TEST(WarButaiChain, AFourthVicecommanderFindsNoSlot)
{
    RoleBattle t;
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(1, t.Army(0)->AssignFukushou(t.Member(i)));
    EXPECT_EQ(0, t.Army(0)->AssignFukushou(t.Member(4)));
    EXPECT_FALSE(t.UnitOf(4)->IsFukushou());
    int i = 0;
    int n = 0;
    for (CWarFukushouButai* w = t.Army(0)->GetFirstFukushou(i); w; w = t.Army(0)->GetNextFukushou(i))
        ++n;
    EXPECT_EQ(3, n);
    // Here the slots fill from 0 in the order of appointment, so general 3 sits in slot 2. A unit
    // in no slot gets the largest int, which cannot be mistaken for an index.
    EXPECT_EQ(2, t.Army(0)->GetFukushouIndex(t.UnitOf(3)));
    EXPECT_EQ(0x7fffffff, t.Army(0)->GetFukushouIndex(t.UnitOf(4)));
}

TEST(WarButaiChain, LeadersGetFastHorsesByCommand)
{
    struct Case {
        int command, commander, vice;
    };
    // The rows fit command / 15 plus 3 for the commander and plus 1 for a vice-commander: 45 / 15
    // = 3 gives 6 and 4, 105 / 15 = 7 gives 10 and 8.
    const Case cases[] = {{0, 3, 1}, {45, 6, 4}, {105, 10, 8}};
    for (const Case& c : cases) {
        RoleBattle t;
        t.Member(0)->SetCommand(c.command);
        t.Member(1)->SetCommand(c.command);
        // The army's own commander got his role during setup, before his command was changed. A
        // second chain for the same general is built here, so that its role goes on after the
        // change.
        CWarShushouButai* commander = new CWarShushouButai;
        CWarButaiHead head;
        head.Attach(new CWarButaiBody(t.Army(0), t.Member(0), 0));
        head.InsertWrapper(commander);
        EXPECT_EQ(c.commander, head.GetHayaumaCount()) << "command " << c.command;
        ASSERT_EQ(1, t.Army(0)->AssignFukushou(t.Member(1)));
        EXPECT_EQ(c.vice, t.UnitOf(1)->GetHayaumaCount()) << "command " << c.command;
    }
}

TEST(WarButaiChain, TheFormationAttackComesWithALeaderOnlyOffTheSmallMap)
{
    // Size code 0 is the small map. The formation pattern and CanLeadJinkei have to agree on every
    // size, while kPatternTsuujou is listed once on all three.
    for (int size = 0; size < 3; ++size) {
        CorpsBattle t(100, size);
        CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 1, 11, 6);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        CWarButai* commander = t.Army(0)->FindShushou();
        EXPECT_EQ(size == 0 ? 0 : 1, commander->GetPatternList()->CountKind(kPatternJinkei)) << "size " << size;
        EXPECT_EQ(1, commander->GetPatternList()->CountKind(kPatternTsuujou));
        EXPECT_EQ(size != 0, commander->CanLeadJinkei()) << "size " << size;
    }
}

TEST(WarButaiChain, RolesGrantAndRefuseByMode)
{
    RoleBattle t;
    CWarGundan* army = t.Army(0);
    // Bodies whose commands meet their own rules, one per role.
    auto make = [&](int i, CWarButaiWrapper* role) {
        CWarButaiHead* head = new CWarButaiHead;
        head->Attach(new OpenBody(army, t.Member(i), 0));
        if (role)
            head->InsertWrapper(role);
        army->GetFieldList().AddTail(head);
        return head;
    };
    CWarButai* plain = make(4, nullptr);
    CWarButai* gunshi = make(5, new CWarGunshiButai);
    CWarButai* commander = make(6, new CWarShushouButai);
    CWarButai* vice = make(7, new CWarFukushouButai);
    // All four get fast horses first. Without them an order that needs horses would be refused for
    // that reason and hide what the role grants.
    for (CWarButai* unit : {plain, gunshi, commander, vice})
        unit->SetHayaumaCount(3);
    // For CanGiden and CanKobu, mode 1 is open to a unit without a role, mode 0 needs the right
    // role and mode 2 is closed: the plain unit may use CanGiden only in mode 1, the strategist in
    // 0 and 1. CanKonran needs no role in mode 0 either. Join and retreat orders are closed to the
    // commander throughout.
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(mode == 1, plain->CanGiden(mode));
        EXPECT_EQ(mode != 2, gunshi->CanGiden(mode)) << mode;
        EXPECT_EQ(mode != 2, plain->CanKonran(mode)) << "open to all";
        EXPECT_EQ(mode != 2, commander->CanKobu(mode)) << mode;
        EXPECT_EQ(mode == 1, plain->CanKobu(mode)) << mode;
        EXPECT_EQ(mode != 2, commander->CanChangeJinkei(mode)) << mode;
        EXPECT_EQ(mode != 2, vice->CanChangeJinkei(mode)) << mode;
        EXPECT_EQ(mode != 2, commander->CanOrderAttack(mode)) << mode;
        EXPECT_FALSE(commander->CanOrderJoin(mode));
        EXPECT_FALSE(commander->CanOrderRetreat(mode));
    }
    // On the large field map the vice-commander shouts only within the commander's reach.
    vice->SetCanAct(0);
    // The can-act flag, set by hand, stands for being within reach, so no unit has to be moved.
    // The commander's answer does not wait for it.
    EXPECT_FALSE(vice->CanIkkatsu(0));
    vice->SetCanAct(1);
    EXPECT_TRUE(vice->CanIkkatsu(0));
    EXPECT_TRUE(commander->CanIkkatsu(0));
    // Leading a formation, the vice-commander takes no policy.
    EXPECT_TRUE(vice->CanOrderAttack(0));
    // The head's inner link is the vice-commander's wrapper, which is also a CWarJinkeiButai. The
    // casts count on no other kind of wrapper standing in front of it; otherwise the second would
    // give null.
    dynamic_cast<CWarJinkeiButai*>(dynamic_cast<CWarButaiForward*>(vice)->GetInner())->SetJinkei(3);
    EXPECT_FALSE(vice->CanOrderAttack(0));
    EXPECT_FALSE(vice->CanOrderDefend(0));
    // Without fast horses nobody offers the fast-horse orders.
    commander->SetHayaumaCount(0);
    EXPECT_FALSE(commander->CanKobu(1));
}

TEST(WarButaiChain, TheCommandersReachFollowsTheBetterCommand)
{
    struct Case {
        int command, reach;
    };
    // The upper bound belongs to the lower step: 50 still gives 3 and 51 gives 4, 100 gives 7 and
    // 101 gives 8.
    const Case cases[] = {{50, 3}, {51, 4}, {70, 4}, {80, 5}, {90, 6}, {100, 7}, {101, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(c.reach, CWarShushouButai::ReachForCommand(c.command)) << c.command;
    RoleBattle t;
    t.Member(0)->SetCommand(40);
    t.Member(1)->SetCommand(95);
    CWarShushouButai* commander = t.Army(0)->GetShushou();
    commander->UpdateReach(nullptr);
    EXPECT_EQ(3, commander->GetReach());
    ASSERT_EQ(1, t.Army(0)->AssignGunshi(t.Member(1)));
    // The daily update brings in the strategist: the better of 40 and 95 counts, and 95 lies
    // between 90, which gives 6, and 100, which gives 7. The dismissal below needs no such call;
    // the reach is back at 3 at once.
    t.Army(0)->DailyUpdate(nullptr);
    EXPECT_EQ(7, commander->GetReach()) << "with the strategist";
    t.Army(0)->DismissGunshi(t.UnitOf(1), CWarGundan::ReserveList);
    EXPECT_EQ(3, commander->GetReach()) << "the strategist gone";
}

TEST(WarButai, TheConcreteUnitAnswersNoRole)
{
    RoleBattle t;
    // A bare body with no head or wrapper in front of it, so the answers are the concrete unit's
    // own defaults where a role would otherwise speak.
    CWarButaiBody body(t.Army(0), t.Member(2), 0);
    EXPECT_EQ(nullptr, body.GetShushouButai());
    EXPECT_EQ(nullptr, body.GetJinkeiButai());
    EXPECT_EQ(nullptr, body.GetJinkei());
    EXPECT_FALSE(body.IsShushou() || body.IsFukushou() || body.IsGunshi());
    CWarPointList cells;
    EXPECT_EQ(0, body.GetJinkeiFreeCells(cells));
    EXPECT_EQ(-2, body.GetKindTag());
    EXPECT_TRUE(body.IsValid());
    EXPECT_EQ(0, body.GetId());
    EXPECT_EQ(10, body.GetMoraleLoss());
    EXPECT_EQ(5, body.GetMoraleGain());
    EXPECT_EQ(40, t.Army(0)->FindShushou()->GetMoraleLoss());
}

TEST(WarButai, DamageLeavesOneSoldierAndNeverGivesOne)
{
    RoleBattle t;
    CWarButai* unit = t.UnitOf(2);
    ASSERT_EQ(500, unit->GetTroops());
    // TakeDamage returns the soldiers left: 900 against 500 stops at 1, so 499 are wounded, not
    // 900.
    EXPECT_EQ(1, unit->TakeDamage(900));
    EXPECT_EQ(499, unit->GetWounded());
    unit->LoseTroopsTo(1, 0);
    ASSERT_EQ(0, unit->GetTroops());
    // The floor of one soldier must not lift an empty unit from 0 to 1, and negative damage must
    // not act as a gain. Revive does give a soldier, but just from 0: its second call finds one
    // and refuses.
    EXPECT_EQ(0, unit->TakeDamage(50)) << "nothing to lose";
    EXPECT_EQ(499, unit->GetWounded());
    EXPECT_EQ(0, unit->TakeDamage(-20));
    EXPECT_TRUE(unit->Revive());
    EXPECT_EQ(1, unit->GetTroops());
    EXPECT_FALSE(unit->Revive());
}

TEST(WarButai, WoundedGunnersLoseGuns)
{
    struct Case {
        int troopType, kind;
        bool horses, guns;
    };
    const Case cases[] = {{0, kKindFoot, false, false}, {1, kKindCavalry, true, false},
                          {2, kKindGunner, false, true}, {4, kKindMountedGun, true, true}};
    for (const Case& c : cases) {
        RoleBattle t;
        t.Member(2)->SetTroopType(c.troopType);
        CWarButaiBody body(t.Army(0), t.Member(2), 0);
        ASSERT_EQ(c.kind, body.GetKind());
        body.AddWounded(30);
        EXPECT_EQ(30, body.GetWounded());
        // The range lets 0 pass because the loop also serves kinds without horses or guns; the two
        // checks after it settle which losses must be above 0. For 30 wounded, mounted gunners
        // thus lose 20 to 29 of both.
        for (int lost : {body.GetHorsesLost(), body.GetGunsLost()}) {
            EXPECT_TRUE(lost == 0 || (lost >= 20 && lost <= 29)) << lost;
        }
        EXPECT_EQ(c.horses, body.GetHorsesLost() > 0) << "kind " << c.kind;
        EXPECT_EQ(c.guns, body.GetGunsLost() > 0) << "kind " << c.kind;
    }
}

TEST(WarButai, GeneralTwentySixFightsTwiceAsHardOnHorseback)
{
    RoleBattle t;
    CBushouHandle g = t.world.AddGeneral(26, "特", "將", 3, t.castles[0]);
    g->SetBattle(60);
    for (int type : {0, 1}) {
        g->SetTroopType(type);
        CWarButaiBody body(t.Army(0), g, 0);
        EXPECT_EQ(type == 1 ? 120 : 60, body.GetBattle());
    }
}

TEST(WarButai, MovementPointsAndCommandClassByKind)
{
    RoleBattle t;
    const int points[9] = {12, 10, 12, 20, 18, 10, 16, 12, 8};
    for (int kind = 0; kind < 9; ++kind)
        EXPECT_EQ(points[kind], CWarButaiKind(kind).GetMaxMovePoints()) << "kind " << kind;
    CWarButaiBody body(t.Army(0), t.Member(2), 0);
    // HasMoved goes by the points spent: it is false straight after the reset and true once one
    // point is gone, although the unit has not changed its cell.
    EXPECT_EQ(points[body.GetKind()], body.ResetMovePoints());
    EXPECT_FALSE(body.HasMoved());
    body.SpendMovePoints(1);
    EXPECT_TRUE(body.HasMoved());
    struct Case {
        int command, cls;
    };
    // The same body is kept while its general's command changes, so the class must follow the
    // general's current value. Each step includes its upper bound: 60 is class 0 and 61 class 1,
    // 80 is still 1 and 81 is 2.
    for (const Case& c : {Case{60, 0}, Case{61, 1}, Case{80, 1}, Case{81, 2}, Case{101, 3}}) {
        t.Member(2)->SetCommand(c.command);
        EXPECT_EQ(c.cls, body.GetCommandClass()) << c.command;
    }
}

TEST(WarButai, AMoveWithoutAViewChangesTheCellAndThePoints)
{
    RoleBattle t;
    t.SortieAll();
    t.manager->BuildActingList(0, 1);
    t.Army(0)->GetController()->PlaceAll(*t.Army(0));
    t.manager->Start(0, nullptr, nullptr);
    CWarButai* unit = t.Army(0)->GetFieldList().GetTail();
    unit->ResetMovePoints();
    const CPoint from = unit->GetCell();
    // The army stands in the west zone: two cells east is open ground.
    const CPoint to(from.x + 2, from.y);
    ASSERT_FALSE(t.manager->IsAnyButaiAt(to)) << from.x << "," << from.y;
    unit->MoveTo(to.x, to.y, 0);
    EXPECT_EQ(to, unit->GetCell());
    EXPECT_LT(unit->GetMovePoints(), unit->GetMaxMovePoints());
    EXPECT_EQ(unit, t.manager->GetButaiAt(to));
}

TEST(WarButai, StatusRecoveryChance)
{
    RoleBattle t;
    CWarButai* unit = t.UnitOf(2);
    t.Member(2)->SetIntelligence(60);
    t.Army(0)->SetMorale(120);
    // The formula below divides integers before it doubles: with an aptitude of 1, 60 / 7 = 8,
    // doubled 16, plus 30 gives 46. The expected chance is capped at 99.
    const int aptitude = CWarButaiStatus::GetAptitudeFor(*unit);
    // 120 / 4 + (60 / (8 - aptitude)) x 2, off the commander's reach.
    EXPECT_EQ(std::min(99, 30 + 60 / (8 - aptitude) * 2), CWarButaiStatus::GetRecoveryChance(*unit));
    unit->Confuse();
    EXPECT_TRUE(unit->IsConfused() && unit->IsKonran());
    RecordingWarStateMachine sm;
    int rolls = 0;
    // One Recover call can leave the unit confused, so the number of calls varies. The cap of 200
    // keeps a unit that never recovers from hanging the test.
    while (unit->IsConfused() && rolls < 200) {
        unit->GetStatus()->Recover(&sm, *unit);
        ++rolls;
    }
    EXPECT_FALSE(unit->IsConfused());
    EXPECT_EQ(1u, sm.texts.size()) << "message 6000 once";
    EXPECT_TRUE(unit->GetStatus()->Recover(&sm, *unit)) << "a normal unit stays normal";
}

TEST(WarButai, OrdersKeepWhatTheirTypeCarries)
{
    struct Case {
        int type;
        bool ok;
        int storedType, jinkei;
        bool target, cell;
    };
    // The last two columns say whether target and cell stay in the order. Type 20 is split: it is
    // stored as 16 with formation 20 - 16 = 4. The rejected types 27, -1 and 32 leave type 0 and
    // no cell but keep the target, whereas the accepted type 0 drops it.
    const Case cases[] = {
        {0, true, 0, 0, false, false},   {5, true, 5, 0, false, false},  {9, true, 9, 0, true, false},
        {12, true, 12, 0, true, false},  {4, true, 4, 0, true, true},    {30, true, 30, 0, false, true},
        {20, true, 16, 4, false, false}, {27, false, 0, 0, true, false}, {-1, false, 0, 0, true, false},
        {32, false, 0, 0, true, false},
    };
    CWarButaiBody other(nullptr, CBushouHandle(), 0);
    CWarButai* target = &other;
    for (const Case& c : cases) {
        CWarButaiOrder order;
        EXPECT_EQ(c.ok, order.Set(c.type, target, CPoint(3, 4))) << "type " << c.type;
        EXPECT_EQ(c.storedType, order.GetType()) << "type " << c.type;
        EXPECT_EQ(c.jinkei, order.GetJinkeiKind()) << "type " << c.type;
        EXPECT_EQ(c.target ? target : nullptr, order.GetTarget()) << "type " << c.type;
        EXPECT_EQ(c.cell ? CPoint(3, 4) : CPoint(-1, -1), order.GetCell()) << "type " << c.type;
    }
    CWarButaiOrder order;
    // Type 27, which Set refuses, is accepted here with a number instead of a target. A refused
    // SetValue does not keep the previous order: type and value both return to 0.
    EXPECT_TRUE(order.SetValue(27, 5));
    EXPECT_EQ(5, order.GetValue());
    EXPECT_FALSE(order.SetValue(9, 5));
    EXPECT_EQ(0, order.GetType());
    EXPECT_EQ(0, order.GetValue());
}

TEST(WarButai, JoinTargetOnlyForTheJoinOrder)
{
    RoleBattle t;
    CWarButai* unit = t.UnitOf(2);
    CWarButai* leader = t.Army(0)->FindShushou();
    unit->SetOrder(kOrderJoin, leader, -1, -1);
    EXPECT_EQ(leader, unit->GetJoinTarget());
    unit->SetOrder(kOrderDefend, leader, -1, -1);
    EXPECT_EQ(nullptr, unit->GetJoinTarget());
}

TEST(WarButai, DataViewColumns)
{
    RoleBattle t;
    CWarButai* commander = t.Army(0)->FindShushou();
    EXPECT_STREQ("武將名", GetButaiFieldName(0));
    EXPECT_STREQ("未設定", GetButaiFieldName(32));
    EXPECT_EQ(0, GetButaiFieldWidth(-1));
    // A column has a number and a text that are answered separately: the name column gives the
    // largest int beside the name, column 2 gives 5 beside the rank.
    EXPECT_EQ(2147483647, commander->GetAttrValue(0));
    EXPECT_STREQ(t.Member(0)->GetFullName(), commander->GetAttrText(0));
    EXPECT_EQ(5, commander->GetAttrValue(2));
    EXPECT_STREQ("主將", commander->GetAttrText(2));
    EXPECT_STREQ("未", commander->GetAttrText(3));
    EXPECT_STREQ("500", commander->GetAttrText(4));
    EXPECT_EQ(9, commander->GetAttrValue(5));
    EXPECT_STREQ("步兵", commander->GetAttrText(5));
    EXPECT_EQ(t.Member(0)->GetCommand(), commander->GetAttrValue(9));
    EXPECT_EQ(-1, commander->GetAttrValue(32));
    EXPECT_STREQ("", commander->GetAttrText(-1));
    // With an empty general handle even existing columns answer -1 and an empty text, just as
    // column numbers outside the table do.
    CWarButaiBody nobody(t.Army(0), CBushouHandle(), 0);
    EXPECT_EQ(-1, nobody.GetAttrValue(0));
    EXPECT_EQ(-1, nobody.GetAttrValue(9));
    EXPECT_STREQ("", nobody.GetAttrText(0));
    EXPECT_STREQ("", nobody.GetAttrText(7));
}

TEST(WarButai, EscapeFallsWithTheEnemyNumbersButStaysPossible)
{
    struct Case {
        int enemies, less;
    };
    const Case cases[] = {{5, 0}, {6, 20}, {10, 20}, {11, 50}, {15, 50}, {16, 80}};
    int base = 0;
    for (const Case& c : cases) {
        CorpsBattle t(100, 2);
        CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
        CGundanUnitHandle b = t.Corps(1, c.enemies, 11, 6);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        t.SortieAll();
        const CWarButaiBody* body = dynamic_cast<CWarButaiBody*>(t.Army(0)->GetFieldList().GetTail()->GetBody());
        ASSERT_NE(nullptr, body);
        // The case with 5 enemies must stay first: it measures the chance with nothing taken off,
        // and the later cases are compared with it. From a base of 60, for example, 16 enemies
        // would give 60 - 80 = -20, raised to the floor of 1.
        if (c.enemies == 5)
            base = body->GetEscapeChance();
        EXPECT_EQ(std::max(1, base - c.less), body->GetEscapeChance()) << c.enemies << " enemies";
    }
}

// The home ground a unit escapes over is where its own corps stands: the
// reinforcements' corps for a reinforcement, the army's for the others.
TEST(WarButai, EachUnitEscapesOverItsOwnCorpsHomeGround)
{
    int open = -1, fort = -1;  // construction objects worth +10 and +40
    // Searches for an object of each kind, keeps the first match and stops once both are found.
    for (int object = 0; object < 256 && (open < 0 || fort < 0); ++object) {
        const int kind = GetKensetsuKindOf(object);
        if (kind == 0 && open < 0)
            open = object;
        if (kind == 4 && fort < 0)
            fort = object;
    }
    ASSERT_TRUE(open >= 0 && fort >= 0);
    CorpsBattle t(1, 1, true);
    CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
    CGundanUnitHandle help = t.Corps(0, 1, 9, 5);
    CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
    ASSERT_TRUE(t.manager->SetupCastleBattle(a, b, t.castles[1], 1, help, CGundanUnitHandle()));
    t.SortieAll();
    const CWarButaiBody* mainUnit = nullptr;
    const CWarButaiBody* reinforcement = nullptr;
    for (POSITION pos = t.Army(0)->GetFieldList().GetHeadPosition(); pos;) {
        const CWarButai* u = t.Army(0)->GetFieldList().GetNext(pos);
        (u->IsReinforcement() ? reinforcement : mainUnit) = dynamic_cast<const CWarButaiBody*>(u->GetBody());
    }
    ASSERT_TRUE(mainUnit && reinforcement);
    // Both corps start on ground worth +10, so a change to the +40 object must add 40 - 10 = 30,
    // cut off at 100.
    CMapCellHandle(a->GetPosition())->SetKensetsu(open);
    CMapCellHandle(help->GetPosition())->SetKensetsu(open);
    const int mainBefore = mainUnit->GetEscapeChance();
    const int helpBefore = reinforcement->GetEscapeChance();
    // The grounds change one at a time, so a unit that read the other corps' cell would show it by
    // moving at the wrong change.
    CMapCellHandle(help->GetPosition())->SetKensetsu(fort);
    EXPECT_EQ(std::min(helpBefore + 30, 100), reinforcement->GetEscapeChance()) << "the reinforcements' ground";
    EXPECT_EQ(mainBefore, mainUnit->GetEscapeChance());
    CMapCellHandle(a->GetPosition())->SetKensetsu(fort);
    EXPECT_EQ(std::min(mainBefore + 30, 100), mainUnit->GetEscapeChance()) << "the army's ground";
}

TEST(WarButai, FireAtThePhaseStartBurnsSoldiersAndCanDriveTheUnitOff)
{
    for (int soldiers : {10, 500}) {
        RoleBattle t;
        t.SortieAll();
        t.manager->BuildActingList(0, 1);
        t.Army(0)->GetController()->PlaceAll(*t.Army(0));
        CWarButai* unit = t.Army(0)->GetFieldList().GetTail();
        // The first argument is the number to lose: 500 - 10 = 490 leaves 10 soldiers, 500 - 500 =
        // 0 leaves the unit whole.
        unit->LoseTroopsTo(unit->GetTroops() - soldiers, 0);
        t.map->SetBurning(unit->GetCell(), 1);
        RecordingWarStateMachine sm;
        // BeginPhase returns false when the unit is driven off. The accepted loss is 1 to 70
        // soldiers, so 500 must stay with 430 to 499, while a unit of 10 may go either way; no
        // seed is set here, so both endings are allowed for it.
        const bool stays = unit->BeginPhase(&sm);
        if (soldiers == 500) {
            EXPECT_TRUE(stays);
            EXPECT_GE(unit->GetTroops(), 500 - 70);
            EXPECT_LE(unit->GetTroops(), 499);
            EXPECT_TRUE(sm.units.empty());
        } else if (!stays) {
            EXPECT_TRUE(t.Army(0)->IsRetreated(unit));
            ASSERT_EQ(1u, sm.units.size()) << "message 6192";
            EXPECT_EQ(unit, sm.units[0]);
        } else {
            EXPECT_GE(unit->GetTroops(), 1);
        }
    }
}

TEST(WarButaiChain, CapturedStaffGoWithTheBattleSafely)
{
    // Army 0 goes first when the battle ends; its staff captured by army 1 go after it.
    RoleBattle t;
    ASSERT_EQ(1, t.Army(0)->AssignFukushou(t.Member(1)));
    ASSERT_EQ(1, t.Army(0)->AssignGunshi(t.Member(2)));
    t.SortieAll();
    CWarButai* vice = t.UnitOf(1);
    CWarButai* gunshi = t.UnitOf(2);
    t.manager->CaptureButai(vice);
    t.manager->CaptureButai(gunshi);
    EXPECT_TRUE(t.Army(1)->IsCaptured(vice));
    EXPECT_EQ(nullptr, t.Army(0)->GetFukushouSlot(0)) << "the captured vice-commander gave up his slot";
    EXPECT_EQ(nullptr, t.Army(0)->GetGunshi());
    EXPECT_EQ(vice, t.Army(0)->FindButai(vice)) << "still his own army's unit";
    // Army 1 holds the units as captives while army 0 still finds the vice-commander as its own.
    // No check follows: the test is that this teardown gets through without using a unit or link
    // already freed.
    CWarManager::Destroy();
}
