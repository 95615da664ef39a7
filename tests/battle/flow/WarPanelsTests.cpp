// What the battle view's bar, small map, information windows and battle
// menu commands show and decide, without a window.
#include "battle/flow/WarPanels.h"

#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarState.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the head of the field list as it stands, so the army needs a unit on the field before this
// is called.
CWarButai* FirstField(CWarGundan* army) { return army->GetFieldList().GetHead(); }

}  // namespace

TEST(WarBar, DateWeatherAndWindPictures)
{
    // The day is padded to two characters like the month, and a day of 0 is shown as 1.
    EXPECT_EQ(" 3月 1日", WarBarDateText(3, 0)) << "before the first day: day 1";
    EXPECT_EQ("12月30日", WarBarDateText(12, 30));
    // Pairs of weather and expected picture. 7 and -1 lie outside the codes 0 to 3 and fall back
    // to 2984, the picture of weather 0.
    const int weather[][2] = {{0, 2984}, {1, 2985}, {2, 2983}, {3, 2986}, {7, 2984}, {-1, 2984}};
    for (const auto& w : weather)
        EXPECT_EQ(w[1], WarBarWeatherPicture(w[0])) << w[0];
    // wind, rotation, picture
    const int wind[][3] = {{0, 0, 2955}, {1, 0, 2954}, {2, 0, 2957}, {3, 0, 2958}, {1, 1, 2957},
                           {3, 1, 2955}, {2, 3, 2954}, {4, 0, 2956}, {4, 2, 2956}};
    // The rotation is added to the wind and wraps at four: wind 2 turned 3 gives 5, which wraps to
    // 1 and so to picture 2954. Wind 4 stays out of this and keeps 2956 whether turned 0 or 2.
    for (const auto& w : wind)
        EXPECT_EQ(w[2], WarBarWindPicture(w[0], w[1])) << w[0] << " turned " << w[1];
}

TEST(WarBar, ArmyNamesByTheCommandersHouse)
{
    CorpsBattle t;
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 2, 10, 5), t.Corps(1, 2, 11, 6), false));
    std::string name = "old";
    ASSERT_TRUE(WarBarGundanName(t.Army(0), name));
    EXPECT_EQ(std::string(t.clans[0]->GetClanName()), name);
    // The handle refers to the commander the army itself uses, so a status set through it changes
    // the next name lookup without setting up the battle again.
    CBushouHandle g = t.Army(1)->GetShushou()->GetBushou();
    g->SetStatus(6);
    ASSERT_TRUE(WarBarGundanName(t.Army(1), name));
    EXPECT_EQ("獨立勢力", name);
    g->SetStatus(11);
    ASSERT_TRUE(WarBarGundanName(t.Army(1), name));
    EXPECT_EQ("一向起義", name);
    // A null army is answered with false and the output string is left alone, so a caller must
    // check the result before taking the text as current.
    EXPECT_FALSE(WarBarGundanName(nullptr, name));
    EXPECT_EQ("一向起義", name) << "no army: the name stays";
}

TEST(WarBar, CellTextsNameTheWorksAndGatesOnTheCell)
{
    CorpsBattle t(12, 1, true);
    CWarMap* map = t.map;
    ASSERT_NE(nullptr, map);
    // A cell carrying a gate.
    CPoint gateCell(-1, -1);
    int gateSide = -1;
    // The break leaves the side loop only. The two outer loops stop because gateSide is no longer
    // negative, which keeps gateCell and gateSide a matching pair.
    for (int y = 0; y < 13 && gateSide < 0; ++y)
        for (int x = 0; x < 13 && gateSide < 0; ++x)
            for (int d = 0; d < 4; ++d)
                if (map->GetGateList().FindAt(CPoint(x, y), d)) {
                    gateCell = CPoint(x, y);
                    gateSide = d;
                    break;
                }
    ASSERT_GE(gateSide, 0) << "the castle map has gates";
    CWarCellTexts texts;
    ASSERT_TRUE(WarBarCellTexts(gateCell, texts));
    // A gate is found by cell and side together, so the side from the search is needed again here.
    const CWarGate* gate = map->GetGateList().FindAt(gateCell, gateSide);
    const char* sides[4] = {"北", "東", "南", "西"};
    const std::string expected = std::string("門(") + sides[gateSide] + ") " + std::to_string(gate->GetDurability()) + " ";
    // The text is searched for the gate's entry and not compared whole, since the cell may carry
    // further works or a gate on another side.
    EXPECT_NE(std::string::npos, texts.works.find(expected)) << texts.works;
    EXPECT_EQ("地形效果", texts.effectLabel);
    EXPECT_EQ("高度", texts.heightLabel);
    EXPECT_EQ(std::to_string(map->GetHeightChecked(gateCell.x, gateCell.y)), texts.height);

    // A fence on an open cell: its name and durability, then nothing else.
    CPoint open(-1, -1);
    // Looks for a cell with terrain 0 and no gate on any of its four sides. A gate would add its
    // own entry and spoil the exact comparisons of the works text below.
    for (int y = 0; y < 13 && open.x < 0; ++y)
        for (int x = 0; x < 13; ++x) {
            bool gated = false;
            for (int d = 0; d < 4; ++d)
                gated = gated || map->GetGateList().FindAt(CPoint(x, y), d) != nullptr;
            if (!gated && map->GetTerrain(x, y) == 0) {
                open = CPoint(x, y);
                break;
            }
        }
    ASSERT_GE(open.x, 0);
    ASSERT_TRUE(WarBarCellTexts(open, texts));
    EXPECT_EQ("草原", texts.terrain);
    EXPECT_EQ("12/15", texts.effect);
    EXPECT_EQ("", texts.works);
    // Ordering the fence also changes the cell's terrain from 0 to 18, which is why the terrain
    // text turns into the fence's name along with the works text.
    map->GetStructureList().OrderFence(open, 1);
    ASSERT_EQ(18, map->GetTerrain(open.x, open.y));
    ASSERT_TRUE(WarBarCellTexts(open, texts));
    EXPECT_EQ("柵欄", texts.terrain);
    // An exact comparison this time: one entry made of name, space, durability and a trailing
    // space, with nothing after it.
    EXPECT_EQ("柵欄 " + std::to_string(map->GetStructureList().FindAt(open)->GetDurability()) + " ", texts.works);

    // A marker value shows that a failed call leaves the texts from the last good cell in place.
    // The cells run from 0 to 12, so x = 13 is the first one past the edge.
    texts.terrain = "kept";
    EXPECT_FALSE(WarBarCellTexts(CPoint(13, 0), texts)) << "off the map";
    EXPECT_FALSE(WarBarCellTexts(CPoint(-1, -1), texts));
    EXPECT_EQ("kept", texts.terrain);
}

TEST(WarSmallMap, MarkersFrameAndClicksScaleTheBattlefield)
{
    CWarSmallMapGeometry g;
    // The control's size is kept even though the zero field size is refused: the marker below
    // lands at 240 + 4 = 244, just outside the control, and a click maps to x = 0 with no division
    // by the zero width.
    EXPECT_FALSE(g.Set(SIZE{240, 120}, SIZE{0, 0})) << "a failed attach scales nothing";
    EXPECT_EQ(244, g.MarkerPosition(CPoint(3, 3)).x);
    EXPECT_EQ(POINT({0, 0}).x, g.ClickToField(POINT{10, 10}).x);
    ASSERT_TRUE(g.Set(SIZE{240, 120}, SIZE{1248, 752}));
    // b = 120 * 128 / 752 = 20; px = 120 + (48x - 48y) * 240 / 1248 - 2;
    // py = (24x + 24y + 64) * 140 / 752 - 10, clamped into the control.
    struct Case {
        CPoint cell;
        LONG x, y;
    } cases[] = {{CPoint(0, 0), 118, 1}, {CPoint(6, 6), 118, 55}, {CPoint(12, 0), 228, 55},
                 {CPoint(0, 12), 8, 55}, {CPoint(12, 12), 118, 109}, {CPoint(-1, 4), 244, 124}};
    // Integer division cuts toward zero on both sides of the middle. Cell (12, 0) gives 576 * 240
    // / 1248 = 110, so x = 120 + 110 - 2 = 228, and 352 * 140 / 752 = 65, so y = 55. Cell (0, 12)
    // gives -110 and x = 8. A cell off the map is parked at the control's size plus 4, (244, 124),
    // where it can't be seen.
    for (const Case& c : cases) {
        const POINT p = g.MarkerPosition(c.cell);
        EXPECT_EQ(c.x, p.x) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(c.y, p.y) << c.cell.x << "," << c.cell.y;
    }
    // The same scales as for the markers, without the 2 taken off x: 224 * 240 / 1248 = 43 and
    // 1024 * 240 / 1248 = 196 across, 76 * 140 / 752 - 10 = 4 and 676 * 140 / 752 - 10 = 115 down.
    const RECT r = g.ScaleViewRect(RECT{224, 76, 1024, 676});
    EXPECT_EQ(43, r.left);
    EXPECT_EQ(4, r.top);
    EXPECT_EQ(196, r.right);
    EXPECT_EQ(115, r.bottom);
    // The way back from control to field: 120 * 1248 / 240 = 624 across. Down, the 128 set aside
    // at the edges is left out of the scale, 752 - 128 = 624, and half of it is added again: 312 +
    // 64 = 376, the middle of the field.
    const POINT f = g.ClickToField(POINT{120, 60});
    EXPECT_EQ(624, f.x);
    EXPECT_EQ(60 * 624 / 120 + 64, f.y);
}

TEST(WarUnitInfo, RoleFormationAndPolicyFields)
{
    CorpsBattle t;  // a medium field battle
    CBushouHandle strong = t.General(0);
    // The general is prepared before the corps is built, and goes first in its list.
    strong->SetFormationGyorin();
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, {strong, t.General(0)}, 10, 5), t.Corps(1, 2, 11, 6), false));
    t.SortieAll();
    CWarShushouButai* chief = t.Army(0)->GetShushou();
    ASSERT_NE(nullptr, chief);
    CWarButaiInfoTexts info;
    EXPECT_FALSE(WarButaiInfoTextsOf(nullptr, info));
    ASSERT_TRUE(WarButaiInfoTextsOf(chief, info));
    EXPECT_EQ("主將", info.role);
    EXPECT_TRUE(info.hasHayauma) << "a formation leader sends fast horses";
    EXPECT_EQ("未", info.acted);
    EXPECT_TRUE(info.canOpenBushou);
    EXPECT_EQ(std::string(t.clans[0]->GetClanName()), info.clan);
    EXPECT_FALSE(info.showFormation) << "no formation set";
    // The info is filled from the unit at the time of the call, so it has to be fetched again
    // after the formation changes.
    chief->SetJinkei(2);
    ASSERT_TRUE(WarButaiInfoTextsOf(chief, info));
    EXPECT_TRUE(info.showFormation);
    EXPECT_EQ("魚鱗", info.formation);
    EXPECT_EQ("長蛇", info.strong);
    EXPECT_EQ("偃月", info.weak);
    // Any other unit: no role, no fast horses; a policy without a formation shows.
    CWarButai* other = nullptr;
    // The loop runs to the end and keeps the last unit that is not the commander. Which one it is
    // does not matter to the checks.
    for (POSITION pos = t.Army(0)->GetFieldList().GetHeadPosition(); pos;) {
        CWarButai* u = t.Army(0)->GetFieldList().GetNext(pos);
        if (!u->IsShushou())
            other = u;
    }
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(WarButaiInfoTextsOf(other, info));
    EXPECT_EQ("", info.role);
    EXPECT_FALSE(info.hasHayauma);
    EXPECT_EQ(0, info.policyMode) << "no policy";
    // The policy fields are checked only if the unit accepts the order. The chief is passed as the
    // order's target, and it is his name that joinName must show.
    if (other->SetOrder(12, chief, -1, -1)) {
        ASSERT_TRUE(WarButaiInfoTextsOf(other, info));
        EXPECT_EQ(1, info.policyMode);
        EXPECT_EQ("參戰", info.policy);
        EXPECT_TRUE(info.showJoin);
        EXPECT_EQ(std::string(chief->GetFullName()), info.joinName);
    }
}

TEST(WarUnitInfo, NoFormationFieldsInASiege)
{
    CorpsBattle t(12, 1, true);
    // The last argument makes this battle a siege. The commander gets the same formation 2 that
    // shows in the field battle above, so the siege alone accounts for the hidden fields.
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 2, 10, 5), t.Corps(1, 2, 11, 6), true));
    CWarShushouButai* chief = t.Army(0)->GetShushou();
    ASSERT_NE(nullptr, chief);
    chief->SetJinkei(2);
    CWarButaiInfoTexts info;
    ASSERT_TRUE(WarButaiInfoTextsOf(chief, info));
    EXPECT_FALSE(info.showFormation);
}

TEST(WarArmyInfo, BothArmiesAndAMissingCommander)
{
    CorpsBattle t;
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 3, 10, 5), t.Corps(1, 2, 11, 6), false));
    CWarGundanInfoTexts info;
    // A null army is refused, whereas an army without a commander further down still succeeds with
    // fewer fields. Callers have to tell the two apart by hasCommander.
    EXPECT_FALSE(WarGundanInfoTextsOf(nullptr, info));
    ASSERT_TRUE(WarGundanInfoTextsOf(t.Army(0), info));
    EXPECT_TRUE(info.hasCommander);
    EXPECT_EQ(std::string(t.clans[0]->GetClanName()), info.clan);
    EXPECT_EQ(std::to_string(t.Army(0)->GetStrength(5)), info.troops);
    EXPECT_EQ(std::to_string(t.Army(0)->CountList(0)), info.units);
    EXPECT_EQ(std::to_string(t.Army(0)->GetSupplies()), info.supplies);
    // A commander of a peasants' uprising: no house, unknown supplies.
    t.Army(1)->GetShushou()->GetBushou()->SetStatus(12);
    // The status is read on each call: the army's supplies have not been touched, only its
    // commander's status, and the number gives way to a question mark.
    ASSERT_TRUE(WarGundanInfoTextsOf(t.Army(1), info));
    EXPECT_EQ("？", info.supplies);

    // Without a commander-in-chief only the numbers are shown, and the bar keeps the name.
    CWarGundan empty(t.manager, 0);
    CWarGundanInfoTexts bare;
    ASSERT_TRUE(WarGundanInfoTextsOf(&empty, bare));
    EXPECT_FALSE(bare.hasCommander);
    EXPECT_EQ("0", bare.units);
    std::string name = "kept";
    // For the bar's name an army without a commander counts the same as no army at all: false, and
    // the old text stays.
    EXPECT_FALSE(WarBarGundanName(&empty, name));
    EXPECT_EQ("kept", name);
}

TEST(WarMenu, WatchAsksTheCommanderAndClosesTheInput)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    // Message 6062 is replaced by a template that expands to a person's name, so the recorded text
    // tells who is speaking.
    ScopedTestMessages messages({}, {{6062, "[person0.0]"}});
    CorpsBattle t;
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 2, 10, 5), t.Corps(1, 2, 11, 6), false));
    t.SortieAll();
    FlowView view;
    t.manager->SetActiveGundan(t.Army(0));
    // The check for open input comes before the question, which is why the sink has recorded no
    // message at this point.
    EXPECT_FALSE(WarWatchPhase(view)) << "the input is closed";
    EXPECT_TRUE(sink.messages.empty());

    t.manager->SetCommandInputOpen(1);
    // The queued answer 2 declines the question. Everything below must then be as it was before
    // the call: input open, no handler pushed, no state queued.
    sink.answers.push_back(2);
    EXPECT_FALSE(WarWatchPhase(view)) << "cancelled";
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ(0x801u, sink.messages[0].type);
    EXPECT_EQ(std::string(t.Army(0)->GetShushou()->GetBushou()->GetFullName()), sink.messages[0].text)
        << "the commander-in-chief asks";
    EXPECT_EQ(1, t.manager->IsCommandInputOpen());
    EXPECT_TRUE(view.handlers.empty()) << "the handler stack is untouched";
    EXPECT_FALSE(t.manager->HasQueuedState());

    // Once accepted, the command closes the input, pushes a null handler and queues the next
    // state. The null entry swallows input until that state takes over.
    EXPECT_TRUE(WarWatchPhase(view));
    EXPECT_EQ(0, t.manager->IsCommandInputOpen());
    ASSERT_EQ(1u, view.handlers.size());
    EXPECT_EQ(nullptr, view.handlers[0].get()) << "input is ignored until the next state";
    ASSERT_TRUE(t.manager->HasQueuedState());
    EXPECT_EQ(kWarStateAfterCommand, t.manager->GetLastState()->GetStateKind());
}

TEST(WarMenu, DelegationHandsTheActingUnitsToTheComputerAndBack)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    CorpsBattle t;
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 3, 10, 5), t.Corps(1, 2, 11, 6), false));
    t.SortieAll();
    FlowView view;
    t.manager->SetActiveGundan(t.Army(0));
    t.manager->SetCommandInputOpen(1);
    // An empty acting list makes the command refuse at once, even with the input open and units on
    // the field.
    t.manager->GetActingList().RemoveAll();
    EXPECT_FALSE(WarDelegatePhase(view)) << "nothing left to act";
    EXPECT_FALSE(t.manager->HasQueuedState());

    // Puts each field unit under user control and on the acting list. The check after the
    // delegation walks the field list, so the two lists need to hold the same units.
    for (POSITION pos = t.Army(0)->GetFieldList().GetHeadPosition(); pos;) {
        CWarButai* u = t.Army(0)->GetFieldList().GetNext(pos);
        u->UseUserController();
        t.manager->GetActingList().AddTail(u);
    }
    ASSERT_TRUE(FirstField(t.Army(0))->IsUserControlled());
    EXPECT_TRUE(WarDelegatePhase(view));
    for (POSITION pos = t.Army(0)->GetFieldList().GetHeadPosition(); pos;)
        EXPECT_FALSE(t.Army(0)->GetFieldList().GetNext(pos)->IsUserControlled());
    EXPECT_TRUE(t.manager->HasQueuedState());
    EXPECT_EQ(2u, view.handlers.size());

    EXPECT_EQ(0, t.manager->IsEndDelegationRequested());
    // Ending the delegation raises a request flag on the manager. The check covers the flag, not
    // any return of the units to the user.
    WarEndDelegation();
    EXPECT_EQ(1, t.manager->IsEndDelegationRequested());
}

TEST(WarMenu, TheUnitListOffersTheActiveArmyFirst)
{
    CorpsBattle t;
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 3, 10, 5), t.Corps(1, 2, 11, 6), false));
    CWarButaiPtrList units;
    EXPECT_FALSE(CollectWarButaiListUnits(units)) << "no active army";
    // Army 1 is made active on purpose: with army 0 active, a list simply built in army order
    // would pass as well.
    t.manager->SetActiveGundan(t.Army(1));
    ASSERT_TRUE(CollectWarButaiListUnits(units));
    // The list must hold what lists 0 and 2 of both armies hold together, so the total catches
    // units left out or added twice.
    const int n1 = t.Army(1)->CountList(0) + t.Army(1)->CountList(2);
    const int n0 = t.Army(0)->CountList(0) + t.Army(0)->CountList(2);
    ASSERT_EQ(n0 + n1, static_cast<int>(units.GetCount()));
    EXPECT_EQ(t.Army(1), units.GetHead()->GetGundan());
    EXPECT_EQ(t.Army(0), units.GetTail()->GetGundan());
    // A picked reserve unit (no cell) does not move the view.
    EXPECT_FALSE(CenterOnPickedButai(nullptr, units));
    CWarButaiPtrList none;
    EXPECT_FALSE(CenterOnPickedButai(nullptr, none));
}
