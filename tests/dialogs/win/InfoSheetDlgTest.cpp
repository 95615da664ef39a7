// The clan, prestige and biography windows under Wine: opened through the
// document's hub for kit records, their figures read back from the controls,
// the clan window's buttons opening the windows they ask for, and the hub
// refreshing an open window after a change.
#include "dialogs/InfoWindows.h"
#include "dialogs/win/InfoSheetDlgs.h"
#include "dialogs/win/RecordListDlgs.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

namespace {

using namespace dlgtest;

class CTestFrame : public CFrameWnd {
public:
    CDocument* GetActiveDocument() override { return doc; }
    CVesk5Doc* doc = nullptr;
};

class InfoSheetDlgs : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDialogTests();
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        doc.reset(new CVesk5Doc);
        frame = new CTestFrame;
        frame->doc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        DialogTestApp().m_pMainWnd = frame;
        b.reset(new WorldBuilder);
        b->BuildStandard();
    }
    void TearDown() override
    {
        doc->CloseInfoWindows(0);
        if (DialogTestApp().m_pMainWnd)
            DialogTestApp().m_pMainWnd->DestroyWindow();
        DialogTestApp().m_pMainWnd = nullptr;
        b.reset();
        doc.reset();
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                ::DispatchMessageA(&msg);
    }
    // The hub hands an opened window its record at the next idle pass.
    CVesk5Dlg* Window(CRuntimeClass* cls)
    {
        doc->GetHub()->DispatchUpdates();
        return doc->FindInfoWindow(cls);
    }
    static std::string Text(CWnd* w, int id)
    {
        char text[256] = {};
        ::GetDlgItemTextA(w->m_hWnd, id, text, sizeof text);
        return text;
    }
    static bool Enabled(CWnd* w, int id) { return ::IsWindowEnabled(::GetDlgItem(w->m_hWnd, id)) != 0; }
    static bool Visible(CWnd* w, int id) { return ::IsWindowVisible(::GetDlgItem(w->m_hWnd, id)) != 0; }
    static void Click(CWnd* w, int id) { ::SendMessageA(w->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    std::unique_ptr<CVesk5Doc> doc;
    CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> b;
};

TEST_F(InfoSheetDlgs, ClanWindowShowsTheClanAndFollowsTheHub)
{
    b->oda->SetIronShips(3);
    b->oda->SetCannons(2);
    b->oda->SetCourtValue(40);
    CDaimyouList order;
    order.AddTail(b->takeda);
    CGameStateHandle(0)->SetTurnOrder(order);

    doc->SelectDaimyou(b->oda, RUNTIME_CLASS(CDaimyouWindowDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CDaimyouWindowDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 2);
    const struct {
        int id;
        std::string text;
    } figures[] = {
        {kDwClan, b->oda->GetClanName()},
        {kDwHead, b->odaHead->GetFullName()},
        {kDwCastle, b->odaMain->GetFullName()},
        {kDwCastles, "2"},
        {kDwProvinces, std::to_string(b->oda->CountCountries())},
        {kDwPrestige, std::to_string(b->oda->GetPrestige())},
        {kDwIronShips, "3"},
        {kDwCannons, "2"},
        {kDwCourt, "40"},
        {kDwAlliance, "╳"},
        {kDwMarriage, "╳"},
    };
    for (const auto& f : figures)
        EXPECT_EQ(Text(w, f.id), f.text) << f.id;
    EXPECT_FALSE(Enabled(w, kDwAlliesButton)) << "no allies";
    EXPECT_TRUE(Enabled(w, kDwPrestigeButton));
    EXPECT_FALSE(Visible(w, kDwEditButton));

    // An alliance made while the window is open shows at the hub's next pass.
    b->oda->SetAlliance(b->takeda);
    doc->SelectDaimyou(b->oda);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kDwAlliance), "○");
    EXPECT_TRUE(Enabled(w, kDwAlliesButton));

    // The daimyo whose turn it is shows no relation to himself.
    doc->SelectDaimyou(b->takeda);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kDwClan), b->takeda->GetClanName());
    EXPECT_EQ(Text(w, kDwAlliance), "");
    EXPECT_EQ(Text(w, kDwMarriage), "");
    EXPECT_EQ(Text(w, kDwFriendship), "");

    doc->SelectDaimyou(CDaimyouHandle());
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kDwClan), "");
    for (int id : {kDwAlliesButton, kDwPrestigeButton, kDwCastlesButton, kDwGeneralsButton})
        EXPECT_FALSE(Enabled(w, id)) << id;
}

TEST_F(InfoSheetDlgs, ClanWindowButtonsOpenTheirWindows)
{
    b->odaRetainer->SetMerit(50);
    b->odaOfficer->SetMerit(80);
    doc->SelectDaimyou(b->oda, RUNTIME_CLASS(CDaimyouWindowDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CDaimyouWindowDlg));
    ASSERT_NE(w, nullptr);

    Click(w, kDwPrestigeButton);
    CVesk5Dlg* prestige = Window(RUNTIME_CLASS(CDaimyouIshinDlg));
    ASSERT_NE(prestige, nullptr);
    EXPECT_EQ(Text(prestige, kIshinClan), b->oda->GetClanName());

    Click(w, kDwCastlesButton);
    CShiroListInfoDlg* castles = DYNAMIC_DOWNCAST(CShiroListInfoDlg, Window(RUNTIME_CLASS(CShiroListInfoDlg)));
    ASSERT_NE(castles, nullptr);
    CShiroList rows;
    castles->GetAll(rows);
    EXPECT_EQ(rows.GetCount(), 2);

    Click(w, kDwGeneralsButton);
    CBushouListInfoDlg* generals = DYNAMIC_DOWNCAST(CBushouListInfoDlg, Window(RUNTIME_CLASS(CBushouListInfoDlg)));
    ASSERT_NE(generals, nullptr);
    CBushouList people;
    generals->GetAll(people);
    ASSERT_GE(people.GetCount(), 2);
    int last = 1 << 30;
    for (POSITION pos = people.GetHeadPosition(); pos;) {
        const int merit = people.GetNext(pos)->GetMerit();
        EXPECT_LE(merit, last) << "highest merit first";
        last = merit;
    }
    EXPECT_TRUE(people.GetHead().IsEqual(b->odaOfficer));
}

TEST_F(InfoSheetDlgs, PrestigeWindowShowsThePartsAndTheReduction)
{
    struct Case {
        const char* what;
        bool rebel, subjugation;
        const char* text;
    };
    const Case cases[] = {
        {"plain", false, false, ""},
        {"rebel", true, false, "威信值為２分之１"},
        {"subjugation target", false, true, "威信值為４分之３"},
    };
    doc->SelectDaimyou(b->oda, RUNTIME_CLASS(CDaimyouIshinDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CDaimyouIshinDlg));
    ASSERT_NE(w, nullptr);
    b->oda->SetMerit(20);
    for (const Case& c : cases) {
        b->oda->ClearRebel();
        b->oda->ClearSubjugationTarget();
        if (c.rebel)
            b->oda->SetRebel();
        if (c.subjugation)
            b->oda->SetSubjugationTarget();
        b->oda->ClearPrestigeCache();
        doc->SelectDaimyou(b->oda);
        doc->GetHub()->DispatchUpdates();
        EXPECT_EQ(Text(w, kIshinTotal), std::to_string(b->oda->GetPrestige())) << c.what;
        EXPECT_EQ(Text(w, kIshinCastleScore), "13") << c.what;
        EXPECT_EQ(Text(w, kIshinCastles), "本城 1  支城  1") << c.what;
        EXPECT_EQ(Text(w, kIshinAbsolute), "20") << c.what;
        EXPECT_EQ(Text(w, kIshinHead), b->odaHead->GetFullName()) << c.what;
        EXPECT_EQ(Text(w, kIshinReductionText), c.text) << c.what;
        EXPECT_EQ(Visible(w, kIshinReductionText), *c.text != 0) << c.what;
        EXPECT_EQ(Visible(w, kIshinReductionPicture), *c.text != 0) << c.what;
    }
}

TEST_F(InfoSheetDlgs, BiographyFollowsTheHubsGeneral)
{
    doc->SelectBushou(b->odaRetainer, RUNTIME_CLASS(CBushouRetsudenDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CBushouRetsudenDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 0);
    CBushouHandle late = b->AddGeneral(810, "遠", "藤", BUSHOU_RONIN, b->odaMain);
    doc->SelectBushou(late);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kRetsudenHeading), "");
    EXPECT_EQ(Text(w, kRetsudenBody), "");
}

}  // namespace
