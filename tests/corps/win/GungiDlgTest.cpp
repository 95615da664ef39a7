// The war council under Wine, answered with real mouse input: a medium
// battle's council names the strategist picked from the general list and ends
// on OK with the whole corps sortieing; a large field battle's council cannot
// end before a supply general is named, and names one by default; a small
// battle's council has nothing to decide and closes as it opens; the main
// formation is chosen in the battle's formation dialog, among the kinds the
// commander knows.
#include "corps/win/GungiDlg.h"
#include "battle/flow/win/WarJinkeiDlg.h"
#include "dialogs/win/ListDlg.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

void InitCorpsWindowTests();

void AddCouncilTestPictures(std::vector<dlgtest::PictureEntry>& pics)
{
    using namespace dlgtest;
    pics[3002] = Solid(484, 180, Cube(1, 2, 1));
    pics[45] = Solid(40, 24, Cube(2, 2, 2));
    pics[334] = Frames(48, 24, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
    for (int id : {242, 253, 238, 371, 276})
        pics[static_cast<size_t>(id)] = Frames(48, 24, {Cube(3, 0, 0), Cube(4, 0, 0), Cube(5, 0, 0), Cube(1, 1, 1)});
    // The formation dialog the council's formation buttons open.
    pics[3003] = Solid(400, 464, Cube(2, 1, 2));
    pics[49] = Solid(40, 24, Cube(2, 2, 2));
}

namespace {

using namespace dlgtest;

const int kCouncilOkFrames[4] = {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)};

// The program has one application object and one picture set, the corps
// dialogs' (CorpsDialogsTest.cpp).
void InitCouncilApp() { InitCorpsWindowTests(); }

// The shared real click of the window tests (tests/support/DialogScript.h).
inline ::testing::AssertionResult CouncilClick(HWND control, int x = -1, int y = -1) { return ScriptClick(control, x, y); }

bool IsOn(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

// The timer-played dialog script of the window tests.
using CCouncilScript = CDialogScript;

// A point on the list's row inside the visible part of the list (the row of
// many columns is wider than the list).
POINT CouncilRowPoint(HWND list, int row)
{
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    RECT client;
    ::GetClientRect(list, &client);
    const int right = r.right < client.right ? r.right : client.right;
    return POINT{(r.left > 0 ? r.left : 0) + (right - (r.left > 0 ? r.left : 0)) / 4, (r.top + r.bottom) / 2};
}
int CouncilRowCount(HWND list) { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

class CouncilDialog : public ::testing::Test, protected wintest::CTestMainWindow {
protected:
    void SetUp() override
    {
        InitCouncilApp();
        ASSERT_TRUE(OpenMainWindow());
        b.reset(new WorldBuilder);
        b->BuildStandard();
        b->oda->SetPlayer();
        RegisterExpeditionDialogs();
    }
    void TearDown() override
    {
        b.reset();
        CloseMainWindow();
        Pump();
    }
    // A corps of Oda's of n generals; the commander the least intelligent.
    CGundanUnitHandle Corps(int n)
    {
        CGundanUnitHandle corps = b->World().CreateGundanUnit();
        for (int i = 0; i < n; ++i) {
            CBushouHandle g = b->AddGeneral(300 + i, "武", i == 0 ? "主" : "將", 3, b->odaMain);
            b->odaMain->RemoveGeneral(g);
            g->SetSoldiers(100 + 10 * i);
            g->SetIntelligence(20 + i);
            ToUnitHandle(corps)->AddMember(g);
            if (i == 0)
                ToUnitHandle(corps)->SetCommander(g);
        }
        ToUnitHandle(corps)->AssignMembersCastle(b->odaMain);
        return corps;
    }
    int Hold(CGundanUnitHandle corps, int sizeCode, CWarCouncilChoice& choice)
    {
        CWarCouncilRequest r;
        r.corps = corps;
        r.sizeCode = sizeCode;
        r.sortieLimit = sizeCode == 0 ? 5 : sizeCode == 1 ? 10 : 20;
        return GetExpeditionDialogs().holdCouncil(r, choice);
    }

    std::unique_ptr<WorldBuilder> b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    ScopedTestMessages messages{{15018}};
};

} // namespace

TEST_F(CouncilDialog, AMediumCouncilNamesThePickedStrategistAndEndsOnOk)
{
    CGundanUnitHandle corps = Corps(8);
    CCouncilScript script;
    bool strategistOn = false, supplyOn = true, viceOn = true, sortieOn = true, okOn = false;
    std::string count, strategistName;
    int listed = 0;
    COLORREF okPixel = 0;
    script.Add(kGungiStrategistButton, [&](HWND d) {
        strategistOn = IsOn(d, kGungiStrategistButton);
        supplyOn = IsOn(d, kGungiSupplyButton);
        viceOn = IsOn(d, kGungiViceButton);
        sortieOn = IsOn(d, kGungiSortieButton);
        okOn = IsOn(d, IDOK);
        count = DialogItemText(d, kGungiSortieCount);
        listed = static_cast<int>(::SendDlgItemMessageA(d, kGungiSortieList, LB_GETCOUNT, 0, 0));
        okPixel = ClientPixel(::GetDlgItem(d, IDOK), 24, 12);
        return static_cast<bool>(CouncilClick(::GetDlgItem(d, kGungiStrategistButton)));
    });
    script.Add(kListRows, [&](HWND d) {
        HWND rows = ::GetDlgItem(d, kListRows);
        if (CouncilRowCount(rows) < 1)
            return false;
        // A single choice: the click on the row is the choice; the wisest is first.
        const POINT p = CouncilRowPoint(rows, 0);
        return static_cast<bool>(CouncilClick(rows, p.x, p.y));
    });
    script.Add(kGungiStrategist, [&](HWND d) {
        strategistName = DialogItemText(d, kGungiStrategist);
        return !strategistName.empty() && CouncilClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    CWarCouncilChoice choice;
    EXPECT_EQ(1, Hold(corps, 1, choice));
    EXPECT_EQ(3u, script.Done());
    EXPECT_TRUE(strategistOn);
    EXPECT_FALSE(supplyOn) << "no supply general in a medium battle";
    EXPECT_FALSE(viceOn);
    EXPECT_FALSE(sortieOn) << "the whole corps fits the field";
    EXPECT_TRUE(okOn);
    EXPECT_EQ(" 8/  8", count);
    EXPECT_EQ(8, listed);
    // The OK button shows one of its picture's enabled frames.
    EXPECT_TRUE(okPixel == CubeColour(0, 3, 0) || okPixel == CubeColour(0, 4, 0) || okPixel == CubeColour(0, 5, 0))
        << Hex(okPixel);
    ASSERT_TRUE(IsValidBushou(choice.strategist));
    EXPECT_EQ(std::string(choice.strategist->GetFullName()), strategistName);
    EXPECT_EQ(27, choice.strategist->GetIntelligence()) << "the wisest general was offered first";
    EXPECT_EQ(8, choice.sortie.GetCount());
}

TEST_F(CouncilDialog, ALargeCouncilOpensWithADefaultSupplyGeneralAndCanEnd)
{
    CGundanUnitHandle corps = Corps(12);
    corps->GetCommander()->SetCommand(40);
    CCouncilScript script;
    std::string supply;
    bool viceOn = true;
    script.Add(kGungiSupply, [&](HWND d) {
        supply = DialogItemText(d, kGungiSupply);
        viceOn = IsOn(d, kGungiViceButton);
        return !supply.empty() && CouncilClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    CWarCouncilChoice choice;
    EXPECT_EQ(1, Hold(corps, 2, choice));
    EXPECT_EQ(1u, script.Done());
    EXPECT_FALSE(viceOn) << "a commander of command 40 names no vice-commander";
    ASSERT_TRUE(IsValidBushou(choice.supply));
    EXPECT_EQ(std::string(choice.supply->GetFullName()), supply);
    EXPECT_FALSE(choice.supply.IsEqual(corps->GetCommander()));
}

TEST_F(CouncilDialog, ASmallCouncilHasNothingToDecideAndClosesAtOnce)
{
    CGundanUnitHandle corps = Corps(4);
    CWarCouncilChoice choice;
    EXPECT_EQ(1, Hold(corps, 0, choice));
    EXPECT_EQ(4, choice.sortie.GetCount());
    EXPECT_FALSE(IsValidBushou(choice.strategist));
}

TEST_F(CouncilDialog, TheMainFormationIsChosenInTheFormationDialogAmongTheKindsTheCommanderKnows)
{
    CGundanUnitHandle corps = Corps(8);
    corps->GetCommander()->SetFormationKakuyoku();  // kind 1
    corps->GetCommander()->SetFormationGyorin();    // kind 2
    RegisterCouncilFormationChooser(ChooseCouncilFormationInDialog);
    CCouncilScript script;
    bool mainOn = false, facingShown = true;
    int kinds = 0, shown = -1;
    script.Add(kGungiMainFormation, [&](HWND d) {
        mainOn = IsOn(d, kGungiMainFormation);
        return mainOn && CouncilClick(::GetDlgItem(d, kGungiMainFormation));
    });
    script.Add(4432, [&](HWND d) {
        kinds = static_cast<int>(::SendDlgItemMessageA(d, 4432, CB_GETCOUNT, 0, 0));
        facingShown = ::IsWindowVisible(::GetDlgItem(d, 4430)) || ::IsWindowVisible(::GetDlgItem(d, 4431));
        return static_cast<bool>(CouncilClick(::GetDlgItem(d, 4449)));
    });
    script.Add(4432, [&](HWND d) {
        shown = static_cast<int>(::SendDlgItemMessageA(d, 4432, CB_GETCURSEL, 0, 0));
        return shown > 0 && CouncilClick(::GetDlgItem(d, IDOK));
    });
    // Opened again, the formation window starts from no formation.
    int reopened = -1, again = -1;
    script.Add(kGungiMainFormation, [&](HWND d) { return static_cast<bool>(CouncilClick(::GetDlgItem(d, kGungiMainFormation))); });
    script.Add(4432, [&](HWND d) {
        reopened = static_cast<int>(::SendDlgItemMessageA(d, 4432, CB_GETCURSEL, 0, 0));
        return static_cast<bool>(CouncilClick(::GetDlgItem(d, 4449)));
    });
    script.Add(4432, [&](HWND d) {
        again = static_cast<int>(::SendDlgItemMessageA(d, 4432, CB_GETCURSEL, 0, 0));
        return again > 0 && CouncilClick(::GetDlgItem(d, IDOK));
    });
    script.Add(kGungiStrategistButton, [&](HWND d) { return static_cast<bool>(CouncilClick(::GetDlgItem(d, IDOK))); });
    script.Start();
    CWarCouncilChoice choice;
    EXPECT_EQ(1, Hold(corps, 1, choice));
    RegisterCouncilFormationChooser(nullptr);
    EXPECT_EQ(7u, script.Done());
    EXPECT_EQ(0, reopened);
    EXPECT_EQ(shown, again);
    EXPECT_TRUE(mainOn);
    EXPECT_EQ(3, kinds) << "none and the commander's two kinds";
    EXPECT_FALSE(facingShown) << "the council sets no facing";
    ASSERT_GT(shown, 0);
    EXPECT_EQ(shown, choice.formations[3]) << "the next kind the commander knows";
}
