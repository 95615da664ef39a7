// The month of daimyo turns: the order, the resume of a loaded month, the
// turn start's policy flags, the order phases and their factories, and the
// daimyo walk.
#include "commands/BushouCommand.h"
#include "commands/OrderCodes.h"
#include "commands/OrderPhaseProcess.h"
#include "commands/PlayerTurnProcess.h"
#include "corps/GundanOrderFamilies.h"
#include "records/CountryDistance.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "shell/DaimyouWalkProcess.h"
#include "shell/TurnOrder.h"
#include "shell/TurnProcess.h"
#include "shell/TurnStartProcess.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
// Points at the fixture's notes while a TurnCycle test runs and is null otherwise. Note then does
// nothing, so the helpers can also be used without the fixture.
Log* g_log = nullptr;

void Note(const std::string& s)
{
    if (g_log)
        g_log->push_back(s);
}

std::string Join(const Log& log)
{
    std::string s;
    for (const std::string& e : log)
        s += (s.empty() ? "" : " ") + e;
    return s;
}

// A process that notes itself, runs an action and returns.
class NoteStep : public CProcess {
public:
    NoteStep(CProcess* parent, std::string text, std::function<void()> action = nullptr)
        : CProcess(parent), m_text(std::move(text)), m_action(std::move(action))
    {
    }
    void Step() override
    {
        Note(m_text);
        if (m_action)
            m_action();
        // Control goes back to the parent after a single step. The action has already run by then,
        // so whatever it changes is in place when the parent continues.
        SwitchTo(GetParent(), false);
    }

private:
    std::string m_text;
    std::function<void()> m_action;
};

// The command every stored order of a general becomes in these tests: it
// notes the phase and the clan it ran in.
class NotedCommand : public CCommand {
public:
    // One class serves both order phases. The phase before the turn only checks an order, so its
    // note comes from CheckSubject, while the phase after the turn runs the command and its note
    // comes from Step.
    NotedCommand(CProcess* parent, CBushouHandle general) : CCommand(parent, 0), m_general(general) {}
    void Step() override
    {
        Note("post:" + std::to_string(m_general->GetDaimyou()->GetId()));
        SwitchTo(GetParent(), false);
    }
    bool CheckSubject() override
    {
        // Only a check made by the phase before the turn is noted. The parent's type decides, so a
        // check made under any other parent leaves no entry in the log.
        if (dynamic_cast<CPreTurnOrderProcess*>(GetParent()))
            Note("pre:" + std::to_string(m_general->GetDaimyou()->GetId()));
        return true;
    }

private:
    CBushouHandle m_general;
};

// The requesting phase has to be the command's parent: the command switches back to it and reads
// its type to tell the two phases apart.
CCommand* BuildNoted(const COrderRequest& r) { return new NotedCommand(r.phase, r.general); }

// Lets a test change the world in the middle of a computer clan's turn. TearDown clears it,
// because the function may hold handles into a world that ends with its test.
std::function<void(CDaimyouHandle)> g_duringTurn;
CProcess* NotedComputerTurn(CProcess* parent, CDaimyouHandle d)
{
    return new NoteStep(parent, "turn:" + std::to_string(d->GetId()), [d] {
        if (g_duringTurn)
            g_duringTurn(d);
    });
}
CProcess* NotedAutoTurn(CProcess* parent, CDaimyouHandle d)
{
    return new NoteStep(parent, "walk:" + std::to_string(d->GetId()));
}
CProcess* NotedPlayerPhase(CProcess* parent, CDaimyouHandle d)
{
    return new NoteStep(parent, "playerpost:" + std::to_string(d->GetId()));
}

class TurnCycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = &notes;
        // The fixture's own command stands in for the journey home.
        BuildOrderCommand(ORDER_FACTORY_BUSHOU, COrderRequest());
        // The registrations outlive the fixture. The stock builder is taken out before the noting
        // one goes in under the same key, and TearDown reverses both steps so that later tests get
        // the real command again.
        UnregisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_NONE, ORDER_NONE, BuildReturnToShiroCommand);
        RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_NONE, ORDER_NONE, BuildNoted);
        RegisterOrderPhases();
        RegisterPlayerTurn();
        RegisterTurnHook(TurnHook::ComputerTurn, NotedComputerTurn);
        RegisterTurnHook(TurnHook::PlayerAutoTurn, NotedAutoTurn);
        RegisterTurnHook(TurnHook::PlayerOrderPhase, NotedPlayerPhase);
    }
    void TearDown() override
    {
        UnregisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_NONE, ORDER_NONE, BuildNoted);
        RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_NONE, ORDER_NONE, BuildReturnToShiroCommand);
        // Clears the hooks this fixture never set as well, so nothing registered here is left for
        // the next test.
        for (int h = 0; h < static_cast<int>(TurnHook::Count); ++h)
            RegisterTurnHook(static_cast<TurnHook>(h), nullptr);
        g_duringTurn = nullptr;
        // The notes die with the fixture, so the global pointer to them must not survive it.
        g_log = nullptr;
    }

    // A clan with one castle in province `id`, its head and an arrived general
    // without an order (so each order phase builds one command for it).
    CDaimyouHandle AddClan(int id, int soldiers = 0)
    {
        b.AddProvince(id, "國");
        // All numbers derive from the id. Clan 2 gets head 102, envoy 202 and castle 10 at (16,
        // 16). Ids have to be distinct and below 100, or one clan's head would collide with
        // another's envoy.
        CBushouHandle head = b.AddGeneral(100 + id, "姓", "名", BUSHOU_DAIMYOU);
        CDaimyouHandle clan = b.AddClan(id, head);
        CShiroHandle castle = b.AddCastle(id * 5, "城", 10 + 3 * id, 10 + 3 * id, clan);
        castle->AddGeneral(head);
        head->SetCastle(castle);
        CBushouHandle envoy = b.AddGeneral(200 + id, "使", "者", 2);
        envoy->SetCastle(castle);
        // Only the envoy is entered as arrived, which is why each phase leaves exactly one note
        // per clan. The head is a resident of the castle and adds none.
        castle->AddArrivedGeneral(envoy);
        // The soldiers decide the clan's rank by strength in the initiative tests.
        castle->SetSoldiers(soldiers);
        return clan;
    }
    // Stores the order as a loaded game would have it. A month that finds a stored order uses it,
    // while one that finds none builds its own.
    void SetOrder(std::initializer_list<CDaimyouHandle> clans)
    {
        CDaimyouList order;
        for (CDaimyouHandle d : clans)
            order.AddTail(d);
        SetTurnOrder(order);
    }
    // Runs the month under the issuer until it hands control back.
    std::string RunMonth(int resume)
    {
        // The issuer writes to log only when it gets control back itself, so an entry there means
        // that the month is over.
        issuer.Push(new CTurnProcess(&issuer, resume));
        for (int i = 0; i < 500; ++i) {
            log.clear();
            issuer.Run();
            // Returns the notes, not the log. They pile up over several months, so a test that
            // runs a second one has to clear them first.
            if (!log.empty())
                return Join(notes);
        }
        ADD_FAILURE() << "the month never ended: " << Join(notes);
        return Join(notes);
    }

    // The order of the members matters: the sink exists before the scope that installs it, and the
    // log before the issuer that keeps a reference to it. They are destroyed in reverse.
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    Log log;
    Log notes;
    TestIssuer issuer{log};
};

// Replaces the real prestige with fixed values. Clans 4 and 2 tie at 50, which makes the order by
// id visible.
int32_t TablePrestige(CDaimyouHandle d, int32_t)
{
    switch (d->GetId()) {
    case 4: return 50;
    case 9: return 80;
    case 2: return 50;
    default: return 0;
    }
}

TEST_F(TurnCycle, OrderIsByPrestigeWithTiesInIdOrder)
{
    // The clans are added as 4, 9, 2, so a result of 9 2 4 cannot come from the order in which
    // they were added.
    for (int id : {4, 9, 2})
        AddClan(id);
    CDaimyouList order;
    ASSERT_EQ(3, CTurnProcess::BuildTurnOrder(order, TablePrestige));
    std::string ids;
    for (POSITION pos = order.GetHeadPosition(); pos;)
        ids += std::to_string(order.GetNext(pos)->GetId()) + " ";
    EXPECT_EQ("9 2 4 ", ids);
}

TEST_F(TurnCycle, EveryClanGetsItsPhasesInOrderAndTheBarFollows)
{
    CDaimyouHandle a = AddClan(2), c = AddClan(3);
    SetOrder({a, c});
    // Not a new month: the stored order stands and no turn start runs.
    EXPECT_EQ("pre:2 turn:2 post:2 pre:3 turn:3 post:3", RunMonth(0));
    // A finished month leaves the stored order used up, so no clan is on turn any more.
    EXPECT_FALSE(IsValidDaimyou(GetTurnDaimyou()));
    // One update with 7 for each of the two clans, then a single 6 at the end. A month without
    // clans sends the 6 alone.
    EXPECT_EQ((std::vector<int>{7, 7, 6}), sink.infoBarUpdates);
}

TEST_F(TurnCycle, NewMonthBuildsTheOrderAndRunsTheTurnStart)
{
    AddClan(2);
    AddClan(3);
    const std::string month = RunMonth(0);
    // The order comes from the real prestige here, so only the presence of each clan is checked
    // and not the sequence.
    EXPECT_EQ(std::string::npos, month.find("turn:9"));
    EXPECT_NE(std::string::npos, month.find("turn:2"));
    EXPECT_NE(std::string::npos, month.find("turn:3"));
    EXPECT_FALSE(IsValidDaimyou(GetTurnDaimyou()));
}

TEST_F(TurnCycle, ResumedMonthSkipsTheHeadsPreTurnPhaseOnly)
{
    CDaimyouHandle a = AddClan(2), c = AddClan(3);
    SetOrder({a, c});
    // Resuming with 1 means the first clan's orders were already checked before the game was
    // saved. Only that clan skips the phase, and clan 3 gets it as usual.
    EXPECT_EQ("turn:2 post:2 pre:3 turn:3 post:3", RunMonth(1));
}

TEST_F(TurnCycle, NoValidDaimyouEndsTheMonthAtOnce)
{
    EXPECT_EQ("", RunMonth(0));
    EXPECT_TRUE(sink.infoBarUpdates.size() == 1 && sink.infoBarUpdates[0] == 6);
}

TEST_F(TurnCycle, ClanEliminatedDuringItsTurnDoesNotCostTheNextClanItsTurn)
{
    CDaimyouHandle a = AddClan(2), c = AddClan(3), e = AddClan(4);
    SetOrder({a, c, e});
    // The fall of a clan takes it out of the order and leaves it invalid.
    g_duringTurn = [a](CDaimyouHandle d) {
        if (d.IsEqual(a)) {
            RemoveFromTurnOrder(a);
            a->SetGeneral(NullBushouHandle);
        }
    };
    // The fallen clan gets no phase after its turn, as it is no longer valid, and the next clan
    // still starts with its full set of phases.
    EXPECT_EQ("pre:2 turn:2 pre:3 turn:3 post:3 pre:4 turn:4 post:4", RunMonth(0));
}

// A player who hands his clan to the computer during his own turn.
class HandOverSink : public RecordingSink {
public:
    CDaimyouHandle clan;
    PlayerAction NextPlayerAction(int daimyouId) override
    {
        Note("player:" + std::to_string(daimyouId));
        // The clan stops being a player's clan in the middle of its turn, so the month has to look
        // again once the turn returns.
        clan->ClearPlayer();
        return PlayerAction();
    }
};

TEST_F(TurnCycle, PlayerTurnThenWalkAndPlayerPhase_HandOverSkipsBoth)
{
    CDaimyouHandle a = AddClan(2), c = AddClan(3);
    a->SetPlayer();
    SetOrder({a, c});
    // The walk and the player's order phase replace the usual phase after the turn, so there is no
    // post:2. The player's turn leaves no note here because the fixture's sink writes none.
    EXPECT_EQ("pre:2 walk:2 playerpost:2 pre:3 turn:3 post:3", RunMonth(0));

    notes.clear();
    HandOverSink handOver;
    handOver.clan = a;
    ScopedSink scopedHandOver(handOver);
    a->SetPlayer();
    // The first month used up the stored order. Without setting it again the second month would
    // count as new and run a turn start.
    SetOrder({a, c});
    // After the hand-over neither the walk nor the player's order phase runs, and clan 2 gets no
    // computer turn or post phase in their place.
    EXPECT_EQ("pre:2 player:2 pre:3 turn:3 post:3", RunMonth(0));
}

TEST_F(TurnCycle, TurnMusicFollowsTheHeadquartersRegion)
{
    struct Case {
        int province;
        int track;
    };
    // Each track is tested at the first and last province of its range, so a boundary shifted by
    // one fails. Provinces 32 to 42 give 4 and 43 to 48 give 5, so the tracks do not simply fall
    // as the numbers rise.
    const Case cases[] = {{0, 9}, {8, 9}, {9, 8}, {12, 8}, {13, 7}, {23, 7}, {24, 6}, {31, 6},
                          {32, 4}, {42, 4}, {43, 5}, {48, 5}, {49, 3}, {55, 3}, {56, 2}, {63, 2}};
    for (const Case& c : cases) {
        WorldBuilder w;
        w.AddProvince(c.province, "國");
        CShiroHandle castle = w.AddCastle(c.province * 5, "城", 20, 20);
        CBushouHandle head = w.AddGeneral(1, "姓", "名", BUSHOU_DAIMYOU, castle);
        CDaimyouHandle clan = w.AddClan(0, head);
        clan->AddCastle(castle);
        head->SetCastle(castle);
        EXPECT_EQ(c.track, CTurnProcess::GetTurnMusicTrack(clan)) << c.province;
    }
    // Without a valid clan the answer is 8, the same as for provinces 9 to 12.
    EXPECT_EQ(8, CTurnProcess::GetTurnMusicTrack(NullDaimyouHandle));
}

// Seven computer clans of different strengths, two months of turns.
std::vector<uint8_t> TwoComputerMonths(uint32_t seed, uint32_t& seedAfter)
{
    RegisterOrderPhases();
    WorldBuilder w;
    for (int id = 0; id < 7; ++id) {
        w.AddProvince(id, "國");
        CBushouHandle head = w.AddGeneral(100 + id, "姓", "名", BUSHOU_DAIMYOU);
        CDaimyouHandle clan = w.AddClan(id, head);
        CShiroHandle castle = w.AddCastle(id * 5, "城", 10 + 4 * id, 12 + 3 * id, clan);
        castle->AddGeneral(head);
        head->SetCastle(castle);
        // Gives 40, 70, 100, 130, 40, 70 and 100 soldiers. The repeated strengths make the ranking
        // deal with ties, which must also come out the same in each run.
        castle->SetSoldiers(40 + 30 * (id % 4));
    }
    // The seed is set after the world is built, so that draws made while building cannot shift the
    // sequence.
    SetRandomSeed(seed);
    std::vector<std::string> passes;
    TestIssuer root(passes);
    // Both months are odd. The initiative is not adjusted in an even month such as June, and with
    // seven clans it is that shuffle which draws random numbers.
    for (int month : {5, 7}) {
        CGameStateHandle(0)->SetDate(1560, month);
        root.Push(new CTurnProcess(&root, 0));
        for (int i = 0; i < 200; ++i) {
            passes.clear();
            root.Run();
            // The root noted that it has control again, so the month has ended. The loop's limit
            // keeps a stuck month from hanging the test.
            if (!passes.empty())
                break;
        }
        EXPECT_FALSE(passes.empty()) << "month " << month << " never ended";
    }
    // The seed stands for the number of draws made, so two runs that draw differently are told
    // apart even where their worlds happen to agree.
    seedAfter = GetRandomSeed();
    return SnapshotWorld(w.World());
}

TEST(TurnDeterminism, TwoComputerMonthsFromOneSeedGiveTheSameWorld)
{
    uint32_t afterA = 0, afterB = 0, afterC = 0;
    const std::vector<uint8_t> a = TwoComputerMonths(4242, afterA);
    const std::vector<uint8_t> again = TwoComputerMonths(4242, afterB);
    // Guards the comparisons that follow: had nothing been drawn, equal seeds would be no sign of
    // determinism.
    EXPECT_NE(4242u, afterA) << "the turn starts drew from the game's generator";
    EXPECT_EQ(afterA, afterB);
    EXPECT_TRUE(a == again) << "the saved world differs between two runs from one seed";
    TwoComputerMonths(17, afterC);
    EXPECT_NE(afterA, afterC);
}

// --- the turn start

bool HasInitiative(CDaimyouHandle d) { return (d->GetComputerPolicy() & CTurnStartProcess::Initiative) != 0; }

TEST_F(TurnCycle, InitiativeOfThreeComputerClansDrawsNothing)
{
    // Strengths 300, 200, 100 in that turn order, all with the flag.
    std::vector<CDaimyouHandle> clans = {AddClan(2, 100), AddClan(3, 300), AddClan(4, 200)};
    // The clans have 100, 300 and 200 soldiers in turn order. The one with 300 is the strongest
    // third and keeps the flag, the one with 100 is the weakest and loses it, and the one with 200
    // is the middle group on its own.
    CDaimyouList order;
    for (CDaimyouHandle d : clans) {
        // The extra 0x5 stands for unrelated policy bits, which have to come through the
        // adjustment unchanged.
        d->SetComputerPolicy(CTurnStartProcess::Initiative | 0x5);
        order.AddTail(d);
    }
    CTurnStartProcess start(&issuer, order);
    SetRandomSeed(1234);
    start.AdjustInitiative(order);
    EXPECT_EQ(1234u, GetRandomSeed()) << "a shuffle of one clan draws nothing";
    EXPECT_TRUE(HasInitiative(clans[1]));
    EXPECT_FALSE(HasInitiative(clans[2]));
    EXPECT_FALSE(HasInitiative(clans[0]));
    for (CDaimyouHandle d : clans)
        EXPECT_EQ(0x5u, d->GetComputerPolicy() & 0xFFu) << "no other bit changes";
}

TEST_F(TurnCycle, InitiativeOfSevenComputerClansByStrengthThenShuffle)
{
    CDaimyouList order;
    std::vector<CDaimyouHandle> clans;
    for (int i = 0; i < 7; ++i) {
        clans.push_back(AddClan(2 + i, 10 * (i + 1)));
        order.AddTail(clans.back());
    }
    // The player is by far the strongest. If he were ranked with the others, he would take a place
    // in the top group and the checks on the computer clans would fail.
    CDaimyouHandle player = AddClan(20, 500);
    player->SetPlayer();
    order.AddTail(player);
    CTurnStartProcess start(&issuer, order);
    SetRandomSeed(99);
    start.AdjustInitiative(order);
    // The middle three were shuffled with 2 passes of 3 pairs of draws.
    SetRandomSeed(99);
    // Replays the draws without the shuffle: 2 passes of 3 pairs make 12 draws. Comparing the
    // generator's state afterwards checks their number, not the shuffled order.
    for (int i = 0; i < 12; ++i)
        RandomBelow(3);
    const uint32_t expected = GetRandomSeed();
    SetRandomSeed(99);
    // The second run starts with the flags the first one set, so the results below also show that
    // old flags do not affect the ranking.
    start.AdjustInitiative(order);
    EXPECT_EQ(expected, GetRandomSeed());
    EXPECT_TRUE(HasInitiative(clans[6]) && HasInitiative(clans[5]));
    EXPECT_FALSE(HasInitiative(clans[0]) || HasInitiative(clans[1]));
    const int middle = HasInitiative(clans[2]) + HasInitiative(clans[3]) + HasInitiative(clans[4]);
    // The clans with 60 and 70 soldiers always get the flag and those with 10 and 20 never do. Of
    // the three between them the shuffle lets exactly one have it.
    EXPECT_EQ(1, middle);
    EXPECT_EQ(0u, player->GetComputerPolicy()) << "player clans are never touched";

    // Even months leave the flag alone.
    CGameStateHandle(0)->SetDate(1560, 6);
    // With all flags cleared first, an adjustment made in June would show as flags set again.
    for (CDaimyouHandle d : clans)
        d->SetComputerPolicy(0);
    start.AdjustInitiative(order);
    for (CDaimyouHandle d : clans)
        EXPECT_FALSE(HasInitiative(d));
}

TEST_F(TurnCycle, CoalitionFlagsAreClearedInFebruaryAndAugust)
{
    CDaimyouList order;
    for (int i = 0; i < 4; ++i) {
        CDaimyouHandle d = AddClan(2 + i);
        d->SetComputerPolicy(CTurnStartProcess::CoalitionMember | CTurnStartProcess::CoalitionTarget | 1);
        order.AddTail(d);
    }
    CGameStateHandle state(0);
    // The beginner level rules out a coalition by itself, so the higher level is set to leave the
    // month as the only difference between the rounds.
    state->SetAdvancedLevel();
    CTurnStartProcess start(&issuer, order);
    for (int month : {2, 3, 8}) {
        state->SetDate(1560, month);
        // The marks are set again for each month, because February has already removed them when
        // March is tested.
        for (POSITION pos = order.GetHeadPosition(); pos;)
            order.GetNext(pos)->SetComputerPolicy(CTurnStartProcess::CoalitionMember
                                                  | CTurnStartProcess::CoalitionTarget | 1);
        start.FormCoalition(order);
        // The two coalition marks make 0x60000000 together, and the 1 is an unrelated bit. In
        // February and August only that bit is left, since none of these one-castle clans gives
        // cause for a new coalition.
        const uint32_t expected = month == 3 ? 0x60000001u : 1u;
        for (POSITION pos = order.GetHeadPosition(); pos;)
            EXPECT_EQ(expected, order.GetNext(pos)->GetComputerPolicy()) << month;
    }
}

// A player clan holding provinces 0-6, one computer clan next door in
// province 7, three more far away; month 2 at the advanced level.
class Coalition : public TurnCycle {
protected:
    void SetUp() override
    {
        TurnCycle::SetUp();
        for (int p = 0; p < 12; ++p) {
            CCountryHandle province = b.AddProvince(p, "國");
            // Every slot starts as 255, meaning no neighbour. The chain then uses slot 1 for the
            // next province and slot 0 for the previous one, so the links run both ways.
            for (int slot = 0; slot < 6; ++slot)
                province->SetNeighbour(slot, 255);
        }
        // A chain 0 - 1 - ... - 7; provinces 8-11 stand apart.
        for (int p = 0; p < 7; ++p) {
            CCountryHandle(p)->SetNeighbour(1, p + 1);
            CCountryHandle(p + 1)->SetNeighbour(0, p);
        }
        // The tables are derived from the neighbours, so they can be built only after the whole
        // chain is linked.
        GetCountryTables().Build();
        leader = b.AddClan(1, b.AddGeneral(1, "姓", "名", BUSHOU_DAIMYOU));
        leader->SetPlayer();
        for (int p = 0; p < 7; ++p)
            b.AddCastle(p * 5, "城", 10 + 8 * p, 20, leader);
        // Clans 2 to 5 get provinces 7 to 10. Only others[0] in province 7 borders on the player's
        // land, which ends at province 6.
        for (int i = 0; i < 4; ++i) {
            CDaimyouHandle d = b.AddClan(2 + i, b.AddGeneral(2 + i, "姓", "名", BUSHOU_DAIMYOU));
            b.AddCastle((7 + i) * 5, "城", 80 + 8 * i, 60, d);
            others.push_back(d);
        }
        order.AddTail(leader);
        for (CDaimyouHandle d : others)
            order.AddTail(d);
        CGameStateHandle state(0);
        state->SetDate(1560, 2);
        state->SetAdvancedLevel();
        state->AddPlayerDaimyou(leader);
    }
    // Leaves out the other policy bits, so the tests compare the two coalition marks alone.
    uint32_t Marks(CDaimyouHandle d) const
    {
        return d->GetComputerPolicy() & (CTurnStartProcess::CoalitionMember | CTurnStartProcess::CoalitionTarget);
    }
    CDaimyouHandle leader;
    std::vector<CDaimyouHandle> others;
    CDaimyouList order;
};

TEST_F(Coalition, FormsAgainstALargePlayerClanAndItsNeighbours)
{
    CTurnStartProcess start(&issuer, order);
    start.FormCoalition(order);
    EXPECT_EQ(CTurnStartProcess::CoalitionTarget, Marks(leader));
    EXPECT_EQ(CTurnStartProcess::CoalitionMember, Marks(others[0]));
    for (size_t i = 1; i < others.size(); ++i)
        EXPECT_EQ(0u, Marks(others[i])) << i;

    // Not against the holder of the first shogunate post, nor at the beginner level.
    CYakushokuHandle(0)->SetDaimyou(leader);
    // The marks of the first run are still set at this point. The February run has to clear them
    // and then form no new coalition, which is why both clans read zero.
    start.FormCoalition(order);
    EXPECT_EQ(0u, Marks(leader));
    EXPECT_EQ(0u, Marks(others[0]));
    // The post is taken away again before the level is tested, or it would still be the reason for
    // the missing coalition.
    CYakushokuHandle(0)->SetDaimyou(NullDaimyouHandle);
    CGameStateHandle(0)->SetBeginnerLevel();
    start.FormCoalition(order);
    EXPECT_EQ(0u, Marks(leader));
}

// --- the order phases and their factories

enum { None = -1, S = ORDER_VARIANT_STORED, T = ORDER_VARIANT_TARGETS, H = ORDER_VARIANT_HOME,
       D = ORDER_VARIANT_DEVELOP };

// This table and the two after it give the expected choice by order code, written out apart from
// the factories so that a range moved there is noticed. None stands for a factory that builds
// nothing.
int ExpectedBushou(int code)
{
    if (code == 0 || code == 40 || (code >= 31 && code <= 38))
        return S;
    if ((code >= 18 && code <= 30) || code == 39)
        return T;
    return None;
}

// kind: 'C' corps, 'I' idle domestic unit, 'W' domestic unit at work.
int ExpectedPostTurn(int code, char kind)
{
    // Without an order, a domestic unit at work goes on developing, while an idle one and a corps
    // get the home variant.
    if (code == 0)
        return kind == 'W' ? D : H;
    if (code >= 1 && code <= 6)
        return S;
    if (code >= 7 && code <= 12)
        return D;
    if (code >= 13 && code <= 17)
        return S;
    // Code 39 is the other place where the kind counts: a unit at work gets no command for it.
    if (code == 39)
        return kind == 'W' ? None : S;
    return None;
}

int ExpectedPreTurn(int code, char kind)
{
    (void)kind;
    if (code == 2 || code == 3 || code == 4 || code == 6)
        return T;
    if (code >= 7 && code <= 12)
        return D;
    if ((code >= 13 && code <= 17) || code == 39)
        return S;
    return None;  // 0, 5, attacks without a target, 18-38, 40 and above
}

TEST_F(TurnCycle, FactoriesChooseByCodeUnitKindAndPhase)
{
    b.BuildStandard();
    CBushouHandle worker = b.AddGeneral(30, "工", "人", 3, b.odaMain);
    // The worker has to leave the castle before he joins the unit, so that he is not listed in two
    // places.
    b.odaMain->RemoveGeneral(worker);
    CNaiseiUnitHandle work = b.AddWorkUnit(b.odaMain, {worker}, 51, 61);
    struct Unit {
        char kind;
        CUnitHandle unit;
    };
    // The last two entries are the same unit. It is turned into the idle or the working kind at
    // the start of its round, so each round depends on that conversion.
    std::vector<Unit> units = {{'C', ToUnitHandle(b.odaCorps)}, {'I', ToUnitHandle(work)}, {'W', ToUnitHandle(work)}};
    for (const Unit& u : units) {
        if (u.kind == 'W')
            u.unit->MakeDevelopmentUnit();
        else if (u.kind == 'I')
            u.unit->MakeConstructionUnit();
        for (int code = 0; code <= 60; ++code) {
            u.unit->GetCommander()->SetOrder(code);
            // Clears the target after each order, so an attack has nothing to aim at and the phase
            // before the turn builds no command for it.
            u.unit->GetCommander()->SetOrderTargetRaw(255, 0xFFFF);
            // Codes past the table are stored as no order.
            const int stored = u.unit->GetOrderCode();
            EXPECT_EQ(code <= 58 ? code : 0, stored);
            // New requests for each code, so that no field can be left over from the code before.
            COrderRequest post, pre;
            const int gotPost = PreparePostTurnUnitOrder(u.unit, b.odaBranch, post) ? post.variant : None;
            const int gotPre = PreparePreTurnUnitOrder(u.unit, b.odaBranch, pre) ? pre.variant : None;
            EXPECT_EQ(ExpectedPostTurn(stored, u.kind), gotPost) << "post " << u.kind << " " << code;
            EXPECT_EQ(ExpectedPreTurn(stored, u.kind), gotPre) << "pre " << u.kind << " " << code;
            if (gotPost == H) {
                // The home variant names the unit's own castle, while the develop variant names
                // the castle handed in by the caller. Passing the branch castle makes the two
                // distinguishable.
                EXPECT_TRUE(post.atCastle.IsEqual(u.unit->GetShiro())) << code;
            } else if (gotPost == D) {
                EXPECT_TRUE(post.atCastle.IsEqual(b.odaBranch)) << code;
            }
            // Checked even where no command results, so the request has to name the unit before
            // the order code is judged.
            EXPECT_EQ(u.kind == 'C', IsValidGundanUnit(post.corps)) << code;
            EXPECT_EQ(u.kind != 'C', IsValidNaiseiUnit(post.naisei)) << code;
        }
    }
    for (int code = 0; code <= 60; ++code) {
        b.odaRetainer->SetOrder(code);
        COrderRequest r;
        // The expectation uses the code read back from the general, because codes past the table
        // are not stored as given.
        EXPECT_EQ(ExpectedBushou(b.odaRetainer->GetOrder()), PrepareBushouOrder(b.odaRetainer, r) ? r.variant : None)
            << code;
    }

    // A stored attack takes the castle variant first, then the corps variant.
    CBushouHandle commander = ToUnitHandle(b.odaCorps)->GetCommander();
    commander->SetOrder(ORDER_ATTACK);
    commander->SetCastleTarget(b.takedaMain);
    COrderRequest r;
    ASSERT_TRUE(PreparePreTurnUnitOrder(ToUnitHandle(b.odaCorps), b.odaMain, r));
    EXPECT_TRUE(r.targetCastle.IsEqual(b.takedaMain));
    EXPECT_FALSE(IsValidGundanUnit(r.targetCorps));
    // The corps is made its own target merely to have a valid handle. The same request is filled a
    // second time, now with the corps.
    commander->SetCorpsTarget(b.odaCorps);
    ASSERT_TRUE(PreparePreTurnUnitOrder(ToUnitHandle(b.odaCorps), b.odaMain, r));
    EXPECT_TRUE(r.targetCorps.IsEqual(b.odaCorps));
}

TEST_F(TurnCycle, PreTurnPhaseCancelsAnOrderWhoseCheckFails)
{
    // The game's own rumour, whose check fails once its target has died.
    b.BuildStandard();
    CBushouHandle alive = b.AddGeneral(40, "生", "者", 2, b.takedaMain);
    CBushouHandle dead = b.AddGeneral(41, "死", "者", 2, b.takedaMain);
    // Both targets get the same value, so the death of one is the only thing that can make the two
    // checks differ.
    alive->SetRighteousness(50);
    dead->SetRighteousness(50);
    // Two envoys out on a plot from the main castle; one's target dies.
    std::vector<CBushouHandle> envoys = {b.odaRetainer, b.odaOfficer};
    std::vector<CBushouHandle> targets = {alive, dead};
    for (size_t i = 0; i < envoys.size(); ++i) {
        b.odaMain->RemoveGeneral(envoys[i]);
        // The phases look at arrived generals, so the envoys are moved over from the residents.
        b.odaMain->AddArrivedGeneral(envoys[i]);
        envoys[i]->SetOrder(ORDER_RUMOUR);
        envoys[i]->SetGeneralTarget(targets[i]);
    }
    // He dies only after the order has been given, so the order was valid when stored and fails at
    // the check.
    dead->SetStatus(BUSHOU_DEAD);
    issuer.Push(new CPreTurnOrderProcess(&issuer, b.oda));
    // The push, two castles of three steps each, one finding none left, one returning.
    EXPECT_EQ("|||||||||parent", issuer.RunPasses(10));
    EXPECT_EQ(ORDER_RUMOUR, b.odaRetainer->GetOrder());
    EXPECT_EQ(ORDER_RETURN, b.odaOfficer->GetOrder()) << "sent home before the turn begins";
}

TEST_F(TurnCycle, PostTurnPhaseSkipsWhoHasActed)
{
    CDaimyouHandle a = AddClan(2);
    CShiroHandle castle = a->GetHeadquarters();
    CBushouList arrived;
    castle->GetArrivedGenerals(arrived);
    CBushouHandle second = b.AddGeneral(300, "次", "者", 2);
    second->SetCastle(castle);
    castle->AddArrivedGeneral(second);
    // The list was fetched before the second general was added, so its head is the envoy from
    // AddClan. The note names only the clan, so the test rests on there being one note and not
    // two.
    arrived.GetHead()->SetActed();
    issuer.Push(new CPostTurnOrderProcess(&issuer, a));
    for (int i = 0; i < 20 && log.empty(); ++i)
        issuer.Run();
    EXPECT_EQ("post:2", Join(notes));
}

// --- the daimyo walk

class StepsWalk : public CDaimyouWalkProcess {
public:
    StepsWalk(CProcess* parent, CDaimyouHandle d) : CDaimyouWalkProcess(parent, d) {}
    void CollectCastles(CShiroListEx& castles) override { GetDaimyou()->GetCastles(castles); }
    // Receives the current sub-step and returns the next one, with -1 to finish. The walk starts
    // at 1000, so this runs 1000, 1001 and 1002.
    int DaimyouStep(int sub) override
    {
        Note("daimyou:" + std::to_string(sub));
        return sub == 1000 ? 1001 : sub == 1001 ? 1002 : -1;
    }
};

TEST_F(TurnCycle, BareWalkTakesThreeStepsAndDaimyouStepsRunOnePerStep)
{
    b.BuildStandard();
    // The push, three steps, the parent.
    issuer.Push(new CDaimyouWalkProcess(&issuer, b.oda));
    EXPECT_EQ("||||parent", issuer.RunPasses(5));

    issuer.Push(new StepsWalk(&issuer, b.oda));
    // The push and the walk's first step pass without a note, and the third pass runs sub-step
    // 1000. The two passes after it run one sub-step each.
    issuer.RunPasses(3);
    EXPECT_EQ("daimyou:1000", Join(notes));
    issuer.RunPasses(2);
    EXPECT_EQ("daimyou:1000 daimyou:1001 daimyou:1002", Join(notes));
}

TEST_F(TurnCycle, PreparationTrimsTheDomesticUnitToItsLastMember)
{
    b.BuildStandard();
    std::vector<CBushouHandle> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(b.AddGeneral(30 + i, "工", "人", 3, b.odaMain));
        b.odaMain->RemoveGeneral(members.back());
    }
    CNaiseiUnitHandle work = b.AddWorkUnit(b.odaMain, {members[0], members[1], members[2]}, 51, 61);
    ToUnitHandle(work)->MakeDevelopmentUnit();
    CShiroListEx castles;
    b.oda->GetCastles(castles);
    CDaimyouWalkProcess walk(&issuer, b.oda);
    // Called directly on a walk that was never pushed, so the result comes from the preparation
    // alone and not from later steps.
    walk.PrepareCastles(castles);
    CBushouList left;
    ToUnitHandle(work)->GetMembers(left);
    ASSERT_EQ(1, static_cast<int>(left.GetCount()));
    // The members leave from the front and stop at the last one, so the unit is never left empty.
    EXPECT_TRUE(left.GetHead().IsEqual(members[2]));
    EXPECT_TRUE(b.odaMain->HasGeneral(members[0]) && b.odaMain->HasGeneral(members[1]));
    // Being sent back to the castle does not use up a general's action for the month.
    EXPECT_FALSE(members[0]->HasActed());
}

}  // namespace
