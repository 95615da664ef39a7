// The general choice dialog under Wine: its template and opening look, the
// general it shows (effective abilities, status, face) and clears, the two
// choose buttons and the destroy handler reaching a derived dialog, and the
// modal run's results.
#include "dialogs/win/BushouChoiceDlg.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace dlgtest;

enum : int { kBackground = kChoiceBackground, kTitle = kChoiceTitle };
const int kBackgroundW = kChoiceBackgroundW, kBackgroundH = kChoiceBackgroundH;
// Indexed by the face column of the ability test's cases: 0 for the plain general, 1 for the
// scholar, 2 for the master.
const COLORREF kFaceColour[3] = {CubeColour(4, 2, 0), CubeColour(0, 2, 4), CubeColour(2, 4, 0)};
const COLORREF kOkColour = CubeColour(0, 3, 0), kCancelColour = CubeColour(3, 0, 0);

void InitApp() { InitDialogTests(); }

// A derived dialog as the personnel commands write them: no message map of
// its own, its own reactions to the two buttons and to destruction.
class CTestChoiceDlg : public CBushouChoiceDlg {
    // Gives the class a runtime name of its own. The profile entries checked in the destroy test,
    // such as "CTestChoiceDlg Pos", begin with that name.
    DECLARE_DYNAMIC(CTestChoiceDlg)
public:
    CTestChoiceDlg() : CBushouChoiceDlg(nullptr, kBackground, kTitle) {}

    BOOL OnInitDialog() override
    {
        // The base goes first, so the controls exist and are bound when the hook touches them.
        // Returning TRUE leaves the initial focus to the dialog manager.
        CBushouChoiceDlg::OnInitDialog();
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    void OnSelectBushou() override
    {
        ++bushouPresses;
        if (onSelectBushou)
            onSelectBushou(*this);
    }
    void OnSelectTarget() override { ++targetPresses; }
    void OnDestroy() override
    {
        // Counts the call and then hands over to the base, so its own work on destruction still
        // takes place.
        ++destroyed;
        CBushouChoiceDlg::OnDestroy();
    }

    CDIBStatic& Face() { return m_face; }
    CDIBStatic& TargetPicture() { return m_targetPicture; }
    CDIBButton& Ok() { return m_ok; }
    CDIBButton& Cancel() { return m_cancel; }
    CString Text(int id)
    {
        CString text;
        GetDlgItem(id)->GetWindowText(text);
        return text;
    }

    int bushouPresses = 0;
    int targetPresses = 0;
    int destroyed = 0;
    // Both hooks may stay empty; the overrides test them before calling, so a test sets just the
    // one it needs.
    std::function<void(CTestChoiceDlg&)> onInit;
    std::function<void(CTestChoiceDlg&)> onSelectBushou;
};
// The base has no runtime class of its own.
IMPLEMENT_DYNAMIC(CTestChoiceDlg, CVesk5Dlg)

// The derived dialog opened modeless at a place of its own.
struct Opened {
    // Built before the constructor body runs, so the C++ object exists ahead of InitApp(); its
    // window is created after it.
    std::unique_ptr<CTestChoiceDlg> dlg{new CTestChoiceDlg};
    // The tests fill in just the corner of the rectangle. Right and bottom are 0, and the opening
    // test shows that the size comes from the background instead.
    explicit Opened(const CRect& at)
    {
        InitApp();
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor. A test that needs the window asserts hwnd() itself.
        EXPECT_TRUE(dlg->CreateModeless(nullptr, &at));
        dlg->ShowWindow(SW_SHOW);
        dlg->UpdateWindow();
        Pump();
    }
    ~Opened()
    {
        // A test may have destroyed the window already; m_hWnd is then null and a second
        // DestroyWindow() is skipped. Otherwise the window goes here, before the unique_ptr
        // deletes the dialog object.
        if (dlg->m_hWnd)
            dlg->DestroyWindow();
    }
    HWND hwnd() const { return dlg->m_hWnd; }
};

// Repaints the control at once and reads the pixel two in from its top left corner, which stands
// for the whole picture.
COLORREF Shown(CWnd& control)
{
    ::RedrawWindow(control.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    return ClientPixel(control.m_hWnd, 2, 2);
}

// Sends the notification a pressed button would send. SendMessage returns after the handler has
// run, so the effects can be checked on the next line.
void Click(CWnd* dlg, int id)
{
    ::SendMessageA(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->m_hWnd));
}

// The order politics, battle, command, intelligence must match the values column of the ability
// cases, since both are walked with one index.
const int kValueIds[4] = {kBushouPoliticsText, kBushouBattleText, kBushouCommandText, kBushouIntelligenceText};

TEST(BushouChoiceDlg, OpensFromItsTemplateWithPicturesClearedAndLightTexts)
{
    Opened o(CRect(30, 20, 0, 0));
    ASSERT_NE(o.hwnd(), nullptr);
    CTestChoiceDlg& d = *o.dlg;

    CRect client;
    ::GetClientRect(o.hwnd(), &client);
    EXPECT_EQ(client.Size(), CSize(kBackgroundW, kBackgroundH + 24)) << "background plus the title strip";
    EXPECT_NE(d.GetDlgItem(kCloseButtonId), nullptr) << "the strip's close button";

    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {IDOK, "執行"},
        {IDCANCEL, "中止"},
        {kChooseBushouButton, "選擇武將"},
        {kChooseTargetButton, "選擇對象"},
        {kBushouDetailButton1, "顯示詳細情報"},
        {kBushouDetailButton2, "顯示詳細情報"},
    };
    for (const auto& b : buttons) {
        ASSERT_NE(d.GetDlgItem(b.id), nullptr) << "button " << b.id;
        EXPECT_STREQ(d.Text(b.id), b.text) << "button " << b.id;
    }
    for (int id : kValueIds) {
        ASSERT_NE(d.GetDlgItem(id), nullptr) << "value " << id;
        // The type of a static is a number in the low style bits, not a set of flags, so the whole
        // field is masked out and compared.
        EXPECT_EQ(d.GetDlgItem(id)->GetStyle() & SS_TYPEMASK, DWORD(SS_RIGHT)) << "value " << id << " right-aligned";
    }

    // The seven texts are bound colour statics in the light colour.
    const int texts[] = {kBushouChoiceText1, kBushouChoiceText2, kBushouBattleText, kBushouPoliticsText,
                         kBushouCommandText,  kBushouStatusText,  kBushouIntelligenceText};
    for (int id : texts) {
        // For a control without an object of its own MFC hands out a plain temporary CWnd. The
        // cast therefore succeeds just when a CColorStatic is attached to the control.
        CColorStatic* text = dynamic_cast<CColorStatic*>(d.GetDlgItem(id));
        ASSERT_NE(text, nullptr) << "text " << id;
        EXPECT_PIXEL(text->GetLook().GetText(), RGB(248, 248, 248)) << "text " << id;
        EXPECT_STREQ(d.Text(id), "") << "text " << id;
    }

    // Equal window handles prove that the member is bound to the control with this id.
    EXPECT_EQ(d.Face().m_hWnd, d.GetDlgItem(kBushouFacePicture)->m_hWnd);
    EXPECT_EQ(d.Face().GetPicture(), nullptr);
    EXPECT_EQ(d.TargetPicture().m_hWnd, d.GetDlgItem(kBushouTargetPicture)->m_hWnd);
    EXPECT_EQ(d.TargetPicture().GetPicture(), nullptr);

    // OK and Cancel show their pictures, not the platform's faces.
    EXPECT_PIXEL(Shown(d.Ok()), kOkColour);
    EXPECT_PIXEL(Shown(d.Cancel()), kCancelColour);
}

TEST(BushouChoiceDlg, ShowsTheEffectiveAbilitiesStatusAndFaceOfAGeneral)
{
    // Declared before the dialog, so the records are still there when the dialog is destroyed.
    WorldBuilder b;
    // Raw politics 60, battle 70, command 40, intelligence 50 unless set.
    CBushouHandle plain = b.AddGeneral(11, "柴田", "勝家", 2);
    CBushouHandle scholar = b.AddGeneral(12, "竹中", "重治", 3);
    b.AddTreasure(5, "論語", 14, 1, scholar);  // politics +5
    CBushouHandle master = b.AddGeneral(13, "上杉", "謙信", 0);
    // Three values pass the limit of 110 with their treasures: 108 + 5, 110 + 5 and 107 + 5 are
    // all shown as 110. Intelligence stays below it, as 99 + 5 gives 104.
    master->SetPolitics(108);
    master->SetBattle(110);
    master->SetCommand(107);
    master->SetIntelligence(99);
    b.AddTreasure(6, "國綱", 1, 1, master);  // battle +5
    b.AddTreasure(7, "兵法書", 5, 1, master);  // command +5
    b.AddTreasure(8, "茶碗", 17, 1, master);  // politics +5
    b.AddTreasure(9, "孫子", 10, 1, master);  // intelligence +5

    const struct {
        CBushouHandle general;
        const char* values[4];  // politics, battle, command, intelligence
        const char* status;
        int face;
    } cases[] = {
        {plain, {"60", "70", "40", "50"}, "家老", 0},
        {scholar, {"65", "70", "40", "50"}, "部將", 1},
        {master, {"110", "110", "110", "104"}, "大名", 2},
    };

    Opened o(CRect(40, 30, 0, 0));
    CTestChoiceDlg& d = *o.dlg;
    // One dialog shows the three in turn, so each general must replace what the one before him
    // left.
    for (const auto& c : cases) {
        const std::string who = c.general->GetFullName();
        d.SetBushou(c.general);
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(d.Text(kValueIds[i]), c.values[i]) << who << ", value " << kValueIds[i];
        EXPECT_STREQ(d.Text(kBushouStatusText), c.status) << who;
        ASSERT_NE(d.Face().GetPicture(), nullptr) << who;
        EXPECT_EQ(d.Face().GetPicture()->GetWidth(), kFaceW) << who;
        EXPECT_EQ(d.Face().GetPicture()->GetHeight(), kFaceH) << who;
        EXPECT_PIXEL(Shown(d.Face()), kFaceColour[c.face]) << who;
    }

    // Neither the null general nor an emptied record is shown: the face goes
    // and the five texts are blank. The plates are the derived dialog's.
    CBushouHandle emptied = b.AddGeneral(14, "明智", "光秀", 1);
    // The handle keeps pointing at record 14, so this differs from the null handle: the number is
    // there but the record behind it is empty.
    emptied->Clear();
    const CBushouHandle gone[] = {CBushouHandle(), emptied};
    for (CBushouHandle g : gone) {
        // Shows a real general first, so that there is a face and text to clear. On a blank dialog
        // the checks below would prove nothing.
        d.SetBushou(plain);
        d.GetDlgItem(kBushouChoiceText1)->SetWindowText("柴田勝家");
        d.SetBushou(g);
        EXPECT_EQ(d.Face().GetPicture(), nullptr);
        for (int id : kValueIds)
            EXPECT_STREQ(d.Text(id), "") << "value " << id;
        EXPECT_STREQ(d.Text(kBushouStatusText), "");
        EXPECT_STREQ(d.Text(kBushouChoiceText1), "柴田勝家");
    }
}

TEST(BushouChoiceDlg, ChooseButtonsReachTheDerivedDialog)
{
    WorldBuilder b;
    CBushouHandle chosen = b.AddGeneral(11, "柴田", "勝家", 2);
    Opened o(CRect(50, 40, 0, 0));
    CTestChoiceDlg& d = *o.dlg;
    // As a derived dialog does: the choice shows at once.
    d.onSelectBushou = [&](CTestChoiceDlg& dlg) { dlg.SetBushou(chosen); };

    Click(&d, kChooseBushouButton);
    EXPECT_EQ(d.bushouPresses, 1);
    EXPECT_EQ(d.targetPresses, 0);
    // The handler called SetBushou() during the click, so the raw politics of 60 is on display
    // already.
    EXPECT_STREQ(d.Text(kBushouPoliticsText), "60");
    Click(&d, kChooseTargetButton);
    Click(&d, kChooseTargetButton);
    EXPECT_EQ(d.bushouPresses, 1);
    EXPECT_EQ(d.targetPresses, 2);
    EXPECT_NE(d.m_hWnd, nullptr) << "neither button ends the dialog";
}

TEST(BushouChoiceDlg, DestroyingRunsTheDerivedHandlerAndSavesThePlace)
{
    InitApp();
    // The profile outlives a dialog, so both entries are set to -1 first; a place saved earlier
    // cannot then satisfy the checks at the end.
    DialogTestApp().WriteProfileInt("Window", "CTestChoiceDlg Pos", -1);
    DialogTestApp().WriteProfileInt("Window", "CTestChoiceDlg Size", -1);
    // Kept outside the block, because the dialog object is gone once the block ends.
    CRect closedAt;
    int destroyed = 0;
    {
        Opened o(CRect(123, 77, 0, 0));
        ::GetWindowRect(o.hwnd(), &closedAt);
        EXPECT_EQ(o.dlg->destroyed, 0);
        o.dlg->DestroyWindow();
        destroyed = o.dlg->destroyed;
    }
    EXPECT_EQ(destroyed, 1) << "the override ran, once";
    EXPECT_EQ(closedAt.TopLeft(), CPoint(123, 77));
    EXPECT_EQ(int(DialogTestApp().GetProfileInt("Window", "CTestChoiceDlg Pos", -1)), PackProfilePoint(123, 77));
    EXPECT_EQ(int(DialogTestApp().GetProfileInt("Window", "CTestChoiceDlg Size", -1)),
              PackProfilePoint(closedAt.Width(), closedAt.Height()));
}

TEST(BushouChoiceDlg, OkAndCancelEndTheModalRun)
{
    InitApp();
    const struct {
        int command;
        INT_PTR result;
    } cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}, {kCloseButtonId, IDCANCEL}};
    for (const auto& c : cases) {
        CTestChoiceDlg dlg;
        // The command is posted, not sent: it waits in the queue until OnInitDialog() has returned
        // and the modal loop fetches it. The close button is expected to end the run as Cancel
        // does.
        dlg.onInit = [&](CTestChoiceDlg& d) {
            HWND control = d.GetDlgItem(c.command)->m_hWnd;
            ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        };
        EXPECT_EQ(dlg.DoModal(), c.result) << "command " << c.command;
        // DoModal() destroys the window but not the C++ object, so the counter can still be read.
        EXPECT_EQ(dlg.destroyed, 1) << "command " << c.command;
    }
}

}  // namespace
