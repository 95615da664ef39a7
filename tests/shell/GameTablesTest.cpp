// The tables the game looks things up in, as the game's own registration
// (RegisterGameParts) fills them: every stored order code builds the command
// its order names, through the phases' own preparation of the request; every
// player command, plot, diplomacy and court kind, the flow's headless steps
// and the turn's hooks are there. What only the window program supplies is
// walked by the window program's own test.
#include "commands/MoveBushouCommand.h"
#include "commands/OrderCodes.h"
#include "commands/OrderPhaseProcess.h"
#include "commands/PlayerTurnProcess.h"
#include "corps/GundanAttackCommand.h"
#include "corps/GundanDestroyCommand.h"
#include "corps/GundanMoveCommand.h"
#include "corps/GundanOrganizeCommand.h"
#include "corps/GundanTransportCommand.h"
#include "corps/ReturnToShiroCommand.h"
#include "diplomacy/AssassinateCommand.h"
#include "diplomacy/BouryakuBetrayalCommand.h"
#include "diplomacy/BouryakuRumourCommand.h"
#include "diplomacy/BouryakuRuseCommand.h"
#include "diplomacy/BouryakuSwayCommand.h"
#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "diplomacy/GaikouAbsorbCommand.h"
#include "diplomacy/GaikouAdviseCommand.h"
#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouBreakAllianceCommand.h"
#include "diplomacy/GaikouGiftCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "diplomacy/GaikouMarriageCommand.h"
#include "diplomacy/PlayerCourtCommand.h"
#include "diplomacy/PlayerDiplomacyCommand.h"
#include "diplomacy/PlayerPlotCommand.h"
#include "domestic/NaiseiDevelopCommand.h"
#include "domestic/NaiseiLineCommand.h"
#include "domestic/NaiseiWorkCommand.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "shell/GameFlow.h"
#include "shell/GameParts.h"
#include "shell/TurnProcess.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ClassCheck = bool (*)(CCommand*);
// Checks that the global factory tables are filled and that stored orders lead to the right
// command classes. Two tests walk the order codes: they store a code and its target on a general
// or a unit's commander, let the phase's preparation fill a request, build from it and check the
// class through IsA. A null result is expected wherever the test's own table has no class for a
// code. The last test looks into the other tables by swapping a null factory in and putting the
// old one back, since the tables are shared by the whole program.
template <class T>
bool IsA(CCommand* c)
{
    return dynamic_cast<T*>(c) != nullptr;
}

// Members are built in the order they stand and destroyed in reverse. The sink must therefore
// stand before the scope that installs it, and the log before the issuer that is given it.
struct GameTables : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    std::vector<std::string> log;
    TestIssuer phase{log};

    void SetUp() override
    {
        // Uses the game's own registration and not a copy of it, so a factory dropped there makes
        // these tests fail.
        RegisterGameParts();
        b.BuildStandard();
    }
};

// Walks the codes from 0 up to ORDER_CODE_COUNT, not just the rows, so a code that begins to build
// something unexpected is caught as well as one that stops building.
TEST_F(GameTables, EveryStoredGeneralOrderBuildsTheCommandItsOrderNames)
{
    // Codes without a row build nothing for a general: 1-17 are a unit's
    // orders (the unit factories build them, below), 41-58 only name the
    // command groups and are never stored.
    struct Row {
        int code;
        ClassCheck is;
    };
    // ORDER_NONE and ORDER_RETURN share a class: a general without an order is sent home. The type
    // check at the end of the loop makes the same exception.
    const Row rows[] = {
        {ORDER_NONE, IsA<CReturnToShiroCommand>},
        {ORDER_BETRAYAL, IsA<CBouryakuBetrayalCommand>},
        {ORDER_INCITE, IsA<CBouryakuInciteCommand>},
        {ORDER_RUMOUR, IsA<CBouryakuRumourCommand>},
        {ORDER_DEFECT, IsA<CBouryakuSwayCommand>},
        {ORDER_ASSASSINATE, IsA<CAssassinateCommand>},
        {ORDER_RUSE, IsA<CBouryakuRuseCommand>},
        {ORDER_ALLIANCE, IsA<CGaikouAllianceCommand>},
        {ORDER_MARRIAGE, IsA<CGaikouMarriageCommand>},
        {ORDER_ABSORB, IsA<CGaikouAbsorbCommand>},
        {ORDER_ADVISE, IsA<CGaikouAdviseCommand>},
        {ORDER_GIFT, IsA<CGaikouGiftCommand>},
        {ORDER_BREAK_TREATY, IsA<CGaikouBreakAllianceCommand>},
        {ORDER_HELP, IsA<CGaikouHelpCommand>},
        {ORDER_COURT_RANK, IsA<CChouteiRankCommand>},
        {ORDER_EDICT, IsA<CChouteiEdictCommand>},
        {ORDER_SUBJUGATION, IsA<CChouteiSubjugationCommand>},
        {ORDER_TRAITOR, IsA<CChouteiTraitorCommand>},
        {ORDER_PARDON, IsA<CChouteiPardonCommand>},
        {ORDER_RECOMMEND, IsA<CChouteiRecommendCommand>},
        {ORDER_TRIBUTE, IsA<CChouteiTributeCommand>},
        {ORDER_SLANDER, IsA<CChouteiSlanderCommand>},
        {ORDER_MOVE, IsA<CMoveBushouCommand>},
        {ORDER_RETURN, IsA<CReturnToShiroCommand>},
    };
    const CBushouHandle general = b.odaRetainer;
    b.odaMain->RemoveGeneral(general);
    b.odaMain->AddArrivedGeneral(general);
    for (int code = 0; code < ORDER_CODE_COUNT; ++code) {
        ClassCheck is = nullptr;
        for (const Row& r : rows)
            if (r.code == code)
                is = r.is;
        // The order goes in before its target. In the chain below, the castle orders are tested
        // first, so a ruse or an absorption gets a castle before the group tests can give it a
        // general or a daimyou.
        general->SetOrder(code);
        // The target each kind of order stores.
        if (code == ORDER_RUSE || code == ORDER_ABSORB || code == ORDER_MOVE)
            general->SetCastleTarget(b.takedaMain);
        else if (IsBouryakuOrder(code))
            general->SetGeneralTarget(b.takedaRetainer);
        else if (IsGaikouOrder(code))
            general->SetDaimyouTarget(b.takeda);
        COrderRequest request;
        request.phase = &phase;
        request.castle = b.odaMain;
        const bool prepared = PrepareBushouOrder(general, request);
        // A refused preparation and a factory that returns null both count as building nothing.
        // The unique_ptr frees the command at the end of the round.
        std::unique_ptr<CCommand> built(prepared ? BuildOrderCommand(ORDER_FACTORY_BUSHOU, request) : nullptr);
        if (!is) {
            EXPECT_EQ(nullptr, built) << "code " << code;
            // Without an expected class there is nothing more to check, and calling the null
            // function pointer below would crash.
            continue;
        }
        ASSERT_NE(nullptr, built) << "code " << code;
        EXPECT_TRUE(is(built.get())) << "code " << code;
        // Beyond the class, the command must report the stored code as its type. ORDER_NONE is the
        // exception and reports ORDER_RETURN.
        EXPECT_EQ(code == ORDER_NONE ? ORDER_RETURN : code, built->GetType()) << "code " << code;
    }
}

TEST_F(GameTables, EveryStoredUnitOrderBuildsTheCommandItsOrderNames)
{
    const CGundanUnitHandle corps = b.odaCorps;
    const CBushouHandle worker = b.AddGeneral(30, "工", "人", 3, b.odaMain);
    // The worker is taken off the castle's list before he is put into a unit; the second corps'
    // leader is handled the same way below.
    b.odaMain->RemoveGeneral(worker);
    // This one unit serves as both the development and the construction unit. The loop below
    // switches its kind before it walks the codes.
    const CNaiseiUnitHandle work = b.AddWorkUnit(b.odaMain, {worker}, 51, 61);
    const CBushouHandle other = b.AddGeneral(31, "別", "隊", 3, b.odaMain);
    b.odaMain->RemoveGeneral(other);
    // Gives the organize and pursue orders a second corps to aim at, apart from the one that
    // carries the order.
    const CGundanUnitHandle otherCorps = b.AddCorps(b.odaMain, {other}, 61, 70);
    struct Row {
        char unit;  // C a corps, W a development unit, B a construction unit
        int code;
        ClassCheck is;
    };
    // Codes of a kind without a row build nothing for that unit kind: the
    // other kinds' orders, the general's (18-38, 40) and the group names.
    const Row rows[] = {
        {'C', ORDER_NONE, IsA<CGundanMoveCommand>},
        {'C', ORDER_ATTACK, IsA<CGundanAttackCommand>},
        {'C', ORDER_ORGANIZE, IsA<CGundanOrganizeCommand>},
        {'C', ORDER_TRANSPORT, IsA<CGundanTransportCommand>},
        {'C', ORDER_PURSUE, IsA<CGundanPursueCommand>},
        {'C', ORDER_SPLIT, IsA<CGundanSplitCommand>},
        {'C', ORDER_DESTROY, IsA<CGundanDestroyCommand>},
        {'C', ORDER_MOVE, IsA<CGundanMoveCommand>},
        {'W', ORDER_NONE, IsA<CNaiseiDevelopCommand>},
        {'B', ORDER_NONE, IsA<CNaiseiMoveCommand>},
        {'B', ORDER_FLOOD_CONTROL, IsA<CNaiseiFloodCommand>},
        {'B', ORDER_BUILD_CASTLE, IsA<CNaiseiCastleBuildCommand>},
        {'B', ORDER_REPAIR, IsA<CNaiseiRepairCommand>},
        {'B', ORDER_PAVE_ROAD, IsA<CNaiseiRoadCommand>},
        {'B', ORDER_DEMOLISH, IsA<CNaiseiDemolishCommand>},
        {'B', ORDER_MOVE, IsA<CNaiseiMoveCommand>},
    };
    // The kind letter picks the unit and also filters the rows. ORDER_MOVE, for example, must
    // build CGundanMoveCommand for C and CNaiseiMoveCommand for B, and nothing for W.
    for (char kind : {'C', 'W', 'B'}) {
        const CUnitHandle unit = kind == 'C' ? ToUnitHandle(corps) : ToUnitHandle(work);
        if (kind == 'W')
            unit->MakeDevelopmentUnit();
        else if (kind == 'B')
            unit->MakeConstructionUnit();
        const CBushouHandle commander = unit->GetCommander();
        for (int code = 0; code < ORDER_CODE_COUNT; ++code) {
            // The development works are the castle's: the phase builds them
            // for the castle it visits, whoever's unit carries the code.
            ClassCheck is = IsNaiseiDevelopOrder(code) ? IsA<CNaiseiDevelopCommand> : nullptr;
            // Runs after the development default, so a row for the same kind and code would win
            // over it. If neither applies, the class stays null and the code must build nothing.
            for (const Row& r : rows)
                if (r.unit == kind && r.code == code)
                    is = r.is;
            commander->SetOrder(code);
            // Overwrites the target left by the previous code, so no code can succeed on a target
            // it was not given. It has to come before the real target is stored.
            commander->SetOrderTargetRaw(255, 0xFFFF);
            // The target each order stores.
            if (code == ORDER_ORGANIZE || code == ORDER_PURSUE)
                commander->SetCorpsTarget(otherCorps);
            else if (code == ORDER_DESTROY)
                commander->SetNaiseiTarget(work);
            else if (code == ORDER_ATTACK || code == ORDER_TRANSPORT || code == ORDER_REPAIR)
                commander->SetCastleTarget(code == ORDER_ATTACK ? b.takedaMain : b.odaBranch);
            else if (code != ORDER_NONE)
                commander->SetMapCellTarget(70, 50);
            COrderRequest request;
            request.phase = &phase;
            // The castle is passed here and not set in the request beforehand, unlike in the
            // general's test. It is the castle the phase is visiting.
            const bool prepared = PreparePostTurnUnitOrder(unit, b.odaMain, request);
            std::unique_ptr<CCommand> built(prepared ? BuildOrderCommand(ORDER_FACTORY_POST_TURN_UNIT, request)
                                                     : nullptr);
            if (!is) {
                EXPECT_EQ(nullptr, built) << kind << " code " << code;
                continue;
            }
            // Stops the test at the first missing command, because the next line looks into the
            // built object. The message names the unit kind and the code.
            ASSERT_NE(nullptr, built) << kind << " code " << code;
            EXPECT_TRUE(is(built.get())) << kind << " code " << code;
        }
    }
}

TEST_F(GameTables, EveryPlayerCommandKindAndHeadlessStepIsRegistered)
{
    for (int c = 0; c < static_cast<int>(PlayerCommand::Count); ++c) {
        const PlayerCommand command = static_cast<PlayerCommand>(c);
        // Registering returns the factory that was there before, which is the way this test reads
        // a slot. The same pair of calls repeats for the other tables.
        const PlayerCommandFactory factory = RegisterPlayerCommand(command, nullptr);
        EXPECT_NE(nullptr, factory) << "player command " << c;
        // Puts the factory back at once, so tests that run later in the same program still find a
        // full table.
        RegisterPlayerCommand(command, factory);
    }
    // Plot, diplomacy and court kinds count from 1, unlike the player commands and turn hooks,
    // which start at 0. The upper bounds are written out here, so a new kind needs its loop
    // extended.
    for (int kind = 1; kind <= 6; ++kind) {
        const PlotCommandFactory factory = RegisterPlotCommand(kind, nullptr);
        EXPECT_NE(nullptr, factory) << "plot " << kind;
        RegisterPlotCommand(kind, factory);
    }
    for (int kind = 1; kind <= 7; ++kind) {
        const DiplomacyCommandFactory factory = RegisterDiplomacyCommand(kind, nullptr);
        EXPECT_NE(nullptr, factory) << "diplomacy " << kind;
        RegisterDiplomacyCommand(kind, factory);
    }
    for (int kind = 1; kind <= 8; ++kind) {
        const CourtCommandFactory factory = RegisterCourtCommand(kind, nullptr);
        EXPECT_NE(nullptr, factory) << "court " << kind;
        RegisterCourtCommand(kind, factory);
    }
    // The movie, the logo, the start-up and the ending are the window
    // program's; a headless game plays the months.
    for (FlowStep step : {FlowStep::MonthChange, FlowStep::Events, FlowStep::Turns}) {
        const FlowStepFactory factory = RegisterFlowStep(step, nullptr);
        EXPECT_NE(nullptr, factory) << "flow step " << static_cast<int>(step);
        RegisterFlowStep(step, factory);
    }
    const SavedGameTaskFactory task = RegisterSavedGameTask(nullptr);
    EXPECT_NE(nullptr, task);
    RegisterSavedGameTask(task);
    // The loop follows TurnHook::Count, so a hook added before Count is covered without a change
    // here and fails until something registers it.
    for (int h = 0; h < static_cast<int>(TurnHook::Count); ++h) {
        const TurnHook hook = static_cast<TurnHook>(h);
        const TurnHookFactory factory = RegisterTurnHook(hook, nullptr);
        EXPECT_NE(nullptr, factory) << "turn hook " << h;
        RegisterTurnHook(hook, factory);
    }
}

}  // namespace
