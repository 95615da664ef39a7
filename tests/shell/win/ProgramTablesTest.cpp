// What the window program adds to the game's tables, as its own start-up
// registers it (RegisterGameParts, then RegisterProgramWindows): the screens
// of the game flow, every dialog and scene the commands ask for, the
// expedition's dialogs, the information and main-map windows, the start-up
// panels and the battle view's refresh at closing.
#include "commands/AdoptionCommand.h"
#include "commands/ExileCommand.h"
#include "commands/ItemTradeCommand.h"
#include "commands/MarriageCommand.h"
#include "commands/MoveBushouCommand.h"
#include "commands/RecruitCommand.h"
#include "commands/RetireCommand.h"
#include "commands/RewardPunishCommand.h"
#include "corps/GundanFormChoice.h"
#include "corps/GundanOrderChoice.h"
#include "corps/GundanOrganizeChoice.h"
#include "corps/ShutsujinProcess.h"
#include "corps/win/GungiDlg.h"
#include "diplomacy/BouryakuCommand.h"
#include "diplomacy/ChouteiCommand.h"
#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "diplomacy/GaikouCommand.h"
#include "diplomacy/PlayerCourtCommand.h"
#include "diplomacy/PlayerDiplomacyCommand.h"
#include "diplomacy/PlayerPlotCommand.h"
#include "domestic/KensetsuUnitProcess.h"
#include "domestic/NaiseiPlanEdit.h"
#include "domestic/NaiseiUnitForm.h"
#include "map/MainMapMenu.h"
#include "shell/GameFlow.h"
#include "shell/GameParts.h"
#include "shell/InfoWindows.h"
#include "shell/win/Vesk5App.h"
#include "shell/win/Vesk5Doc.h"
#include "shell/win/Views.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A registry that answers what it replaces: something must be there, and it
// is put back.
template <class F>
void ExpectRegistered(const char* what, F (*registerFn)(F))
{
    const F present = registerFn(nullptr);
    EXPECT_NE(nullptr, present) << what;
    registerFn(present);
}
// The same for one entry of a keyed registry.
template <class F, class Key>
void ExpectRegisteredFor(const std::string& what, F (*registerFn)(Key, F), Key key)
{
    const F present = registerFn(key, nullptr);
    EXPECT_NE(nullptr, present) << what;
    registerFn(key, present);
}

TEST(ProgramTables, TheWindowProgramSuppliesEveryScreenDialogAndWindowTheGameAsksFor)
{
    RegisterGameParts();
    RegisterProgramWindows();

    for (FlowStep step : {FlowStep::Movie, FlowStep::Logo, FlowStep::Startup, FlowStep::MonthChange,
                          FlowStep::Events, FlowStep::Turns, FlowStep::Ending})
        ExpectRegisteredFor("flow step " + std::to_string(int(step)), &RegisterFlowStep, step);

    // The commands' dialogs.
    ExpectRegistered("reward", &RegisterRewardDialog);
    ExpectRegistered("recruit", &RegisterRecruitDialog);
    ExpectRegistered("exile", &RegisterExileDialog);
    ExpectRegistered("heir", &RegisterHeirDialog);
    ExpectRegistered("marriage", &RegisterMarriageDialog);
    ExpectRegistered("trade", &RegisterTradeDialog);
    ExpectRegistered("adoption", &RegisterAdoptionDialog);
    ExpectRegistered("move and summon", &RegisterMoveBushouDialog);
    ExpectRegistered("diplomacy", &RegisterDiplomacyDialog);
    ExpectRegistered("plot", &RegisterPlotDialog);
    ExpectRegistered("court", &RegisterCourtDialog);
    ExpectRegistered("corps form", &RegisterGundanFormDialog);
    ExpectRegistered("sortie", &RegisterShutsujinDialog);
    ExpectRegistered("corps organise", &RegisterGundanOrganizeDialog);
    ExpectRegistered("corps command", &RegisterGundanCommandDialog);
    ExpectRegistered("construction command", &RegisterNaiseiCommandDialog);
    ExpectRegistered("development plan", &RegisterNaiseiPlanDialog);
    ExpectRegistered("domestic staff", &RegisterNaiseiStaffDialog);
    ExpectRegistered("domestic command choice", &RegisterNaiseiCommandChoiceDialog);
    ExpectRegistered("council formation", &RegisterCouncilFormationChooser);
    ExpectRegistered("settings", &RegisterSettingsDialog);
    ExpectRegistered("picture message", &RegisterPictureMessageBox);
    // The scenes the player watches.
    ExpectRegistered("plot scene", &RegisterPlotScene);
    ExpectRegistered("court scene", &RegisterCourtScene);
    ExpectRegistered("diplomacy scene", &RegisterGaikouScene);
    ExpectRegistered("traitor proclamation", &RegisterTraitorProclamation);
    ExpectRegistered("subjugation decree", &RegisterSubjugationDecree);
    // Closing during a battle closes the battle view's dialogs first.
    ExpectRegistered("battle view refresh", &RegisterBattleViewRefresh);

    const CExpeditionDialogs& expedition = GetExpeditionDialogs();
    EXPECT_NE(nullptr, expedition.formGarrison);
    EXPECT_NE(nullptr, expedition.chooseSortie);
    EXPECT_NE(nullptr, expedition.holdCouncil);

    for (int w = 0; w < static_cast<int>(InfoWindow::Count); ++w)
        EXPECT_NE(nullptr, GetInfoWindowClass(static_cast<InfoWindow>(w))) << "information window " << w;
    for (int w = 0; w < static_cast<int>(MainMapWindow::Count); ++w)
        EXPECT_NE(nullptr, GetMainMapWindow(static_cast<MainMapWindow>(w))) << "main map window " << w;
    for (int p = 0; p < static_cast<int>(StartupPanel::Count); ++p)
        ExpectRegisteredFor("start-up panel " + std::to_string(p), &RegisterStartupPanel, static_cast<StartupPanel>(p));
}

}  // namespace
