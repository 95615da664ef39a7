// The questions of the month and of an expedition that the program's own
// sink puts to a player, answered with real mouse input: the castle list of
// a house sending reinforcements (the castle picked, then the sortie), and
// the sheet of a ronin who asks to serve at a player's castle (taken in or
// turned away). The yes/no questions around them are the recorder's.
#include "corps/ShutsujinProcess.h"
#include "corps/win/GundanCommandDlg.h"
#include "corps/win/ShutsujinDlg.h"
#include "dialogs/win/BushouInfoDlg.h"
#include "dialogs/win/ListDlg.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/UiSink.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/MonthChange.h"
#include "shell/win/Vesk5App.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WinTestKit.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

void InitCorpsWindowTests();

namespace {

// The recorder, but the castle list and the ronin's sheet are the program's.
class ProgramQuestionsSink : public RecordingSink {
public:
    CUiSink* program = nullptr;
    int ChooseCastle(const int* castleIds, int count, const char* prompt, CastleList columns) override
    {
        castleChoices.emplace_back(castleIds, castleIds + count);
        return program->ChooseCastle(castleIds, count, prompt, columns);
    }
    int DecideOnRonin(int generalId, int mode, const char* asking, const char* accepted, const char* refused) override
    {
        return program->DecideOnRonin(generalId, mode, asking, accepted, refused);
    }
};

bool ControlEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
POINT ListRowCentre(HWND list, int row)
{
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class PlayerQuestions : public ::testing::Test, protected wintest::CTestMainWindow {
protected:
    void SetUp() override
    {
        InitCorpsWindowTests();
        ASSERT_TRUE(OpenMainWindow());
        b.reset(new WorldBuilder);
        b->BuildStandard();
        b->oda->SetPlayer();
        RegisterCorpsDialogWindows();
        InstallProgramSink();
        sink.program = &GetUiSink();
        SetUiSink(&sink);
    }
    void TearDown() override
    {
        SetUiSink(nullptr);
        b.reset();
        CloseMainWindow();
        // The main window's end posts a quit that no later dialog may see.
        wintest::Pump();
    }

    std::unique_ptr<WorldBuilder> b;
    ProgramQuestionsSink sink;
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

TEST_F(PlayerQuestions, AHouseSendsReinforcementsFromTheCastlePickedInTheList)
{
    ScopedTestMessages messages({3088, 7071, 15008, 15009, 15010});
    // A player's house beside the defender, with two castles to send from.
    CBushouHandle head = b->AddGeneral(60, "上杉", "謙信", BUSHOU_DAIMYOU);
    CDaimyouHandle house = b->AddClan(9, head);
    house->SetPlayer();
    CShiroHandle first = b->AddCastle(7, "春日山", 84, 44, house);
    CShiroHandle second = b->AddCastle(8, "春日", 86, 44, house);
    first->AddGeneral(head);
    head->SetCastle(first);
    CBushouHandle sender = b->AddGeneral(61, "直江", "景綱", 2, second);
    first->SetSoldiers(3000);
    second->SetSoldiers(3000);
    b->takeda->AddHelper(house);
    b->takeda->SetFriendship(house, 70);
    sink.yesNoAnswers = {true};

    CDialogScript script(kListRows);
    std::string prompt;
    int rows = 0;
    script.Add([&](HWND d) {
        HWND list = ::GetDlgItem(d, kListRows);
        rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        prompt = DialogItemText(d, kListPrompt);
        const POINT p = ListRowCentre(list, 1);
        return rows == 2 && ScriptClick(list, 24, p.y);
    });
    // A click on a row of a list of one choice confirms it.
    script.Add(kShutsujinFirstName, [&](HWND d) { return ControlEnabled(d, IDOK) && ScriptClick(::GetDlgItem(d, IDOK)); });
    script.Start();
    CShutsujinProcess expedition(&issuer, b->odaCorps, CGundanUnitHandle(), b->takedaMain, 1);
    EXPECT_TRUE(expedition.AskSupporter(CShutsujinProcess::SideDefender, house, b->takeda));
    EXPECT_EQ(2u, script.Done());
    EXPECT_EQ(2, rows);
    EXPECT_EQ("15009", prompt);
    ASSERT_EQ(1u, sink.castleChoices.size()) << "one castle picked at the first asking";
    const int picked = sink.castleChoices[0][1];
    const CGundanUnitHandle support = expedition.GetSupport(CShutsujinProcess::SideDefender);
    ASSERT_TRUE(IsValidGundanUnit(support));
    EXPECT_TRUE(ToUnitHandle(support)->HasMember(picked == second->GetId() ? sender : head));
    EXPECT_EQ(CShiroHandle(picked)->GetPosition(), ToUnitHandle(support)->GetPosition());
}

TEST_F(PlayerQuestions, ARoninAtAPlayersCastleIsTakenInOrTurnedAwayOnHisSheet)
{
    ScopedTestMessages messages({4025, 4026, 4027});
    const struct {
        const char* name;
        int button;
        bool serves;
    } cases[] = {{"turned away", kBiClose, false}, {"taken in", kBiChoice1, true}};
    for (const auto& c : cases) {
        b->odaRonin->SetServedLord(b->odaRetainer);
        CDialogScript script(c.button);
        script.Add([&](HWND d) { return ControlEnabled(d, c.button) && ScriptClick(::GetDlgItem(d, c.button)); });
        script.Start();
        CMonthChangeProcess month(&issuer);
        month.MoveRonin();
        EXPECT_EQ(1u, script.Done()) << c.name;
        EXPECT_EQ(!c.serves, b->odaRonin->IsRonin() != 0) << c.name;
        EXPECT_EQ(c.serves, b->odaRonin->GetDaimyou().IsEqual(b->oda)) << c.name;
        EXPECT_TRUE(b->odaRonin->GetCastle().IsEqual(b->odaMain)) << c.name;
    }
}

}  // namespace
