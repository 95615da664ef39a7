// Dialogs from resource templates: the modal loop of their own (which never
// runs the application's idle pass), data exchange with its validation
// messages, the keyboard interface, and modeless creation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/win/TestApp.h"
#include "tests/platform/win/TestResources.h"

namespace {

// Values from WM_APP up are left to applications, so this does not collide with messages of the
// system or of the standard controls.
#define WM_TEST_STEP (WM_APP + 1)

// A dialog that can be driven from inside its own modal loop. DoModal blocks the test, so the test
// stores its actions in steps beforehand; OnInitDialog posts the first step message, and OnStep
// runs one action for each message that arrives.
class CExchangeDlg : public CDialog {
public:
    explicit CExchangeDlg(CWnd* pParent = nullptr) : CDialog(IDD_EXCHANGE, pParent) {}

    // The starting values differ from what an untouched control would give, so the first step can
    // tell that they were really transferred.
    int number = 5;
    int check = 1;
    // Counted from 0 within the group that starts at IDC_RADIO_FIRST, so 2 is the third button.
    int radio = 2;
    int combo = 1;
    CString name = "許功蓋";
    CButton push;
    int initDialogs = 0;

    // Run one after another from the dialog's own loop, one per posted message.
    std::vector<std::function<void(CExchangeDlg&)>> steps;

    // Runs in both directions: members to controls when the dialog opens, controls to members on
    // OK or UpdateData(TRUE). Each DDV line must follow the DDX line of its value, because it
    // checks the value just read and puts the focus on that control. A failed check leaves the
    // function at once: with "25" in the number field, number is already 25, but the check box,
    // radio, combo and name are not read.
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Ties push to the real button at the first exchange; from then on the permanent handle
        // map leads from the button's window to this member.
        DDX_Control(pDX, IDC_PUSH, push);
        DDX_Text(pDX, IDC_NUMBER, number);
        DDV_MinMaxInt(pDX, number, 1, 20);
        DDX_Check(pDX, IDC_CHECK, check);
        DDX_Radio(pDX, IDC_RADIO_FIRST, radio);
        DDX_CBIndex(pDX, IDC_COMBO, combo);
        DDX_Text(pDX, IDC_NAME, name);
        DDV_MaxChars(pDX, name, 8);
    }
    BOOL OnInitDialog() override
    {
        ++initDialogs;
        // The items must be in the list before the base call, since that runs the exchange that
        // selects index 1; in an empty list there would be nothing to select.
        for (const char* item : {"甲", "乙", "丙"})
            SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        CDialog::OnInitDialog();
        // Posted, so that the first step runs from the message loop after initialisation has
        // finished. Without steps nothing is posted, as in the modeless test.
        if (!steps.empty())
            PostMessage(WM_TEST_STEP);
        return TRUE;
    }
    // A step calls this to have the following one run; a step that ends the dialog leaves it out.
    void Next() { PostMessage(WM_TEST_STEP); }
    CString Text(int id)
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }

protected:
    afx_msg LRESULT OnStep(WPARAM, LPARAM)
    {
        // The index moves on before the step runs, so a step message handled while a step is still
        // busy would start the next one and not repeat it. Messages beyond the last step are
        // ignored.
        if (stepIndex < steps.size())
            steps[stepIndex++](*this);
        return 0;
    }
    size_t stepIndex = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
    ON_MESSAGE(WM_TEST_STEP, OnStep)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
    // The application object is shared by the tests, so the recorded message boxes, the box hook
    // and the idle counter are reset before each one.
    void SetUp() override
    {
        CTestApp& app = TestApp();
        app.boxes.clear();
        app.onBox = nullptr;
        app.idlePasses = 0;
    }
};

TEST_F(DialogTest, ModalDialogExchangesValidatesAndEndsWithItsResult)
{
    CTestApp& app = TestApp();
    HWND hParent = MakeTestParent("owner");
    // Wraps a plain window so that it can be passed as parent; the Detach at the end separates the
    // two again before the window is destroyed.
    CWnd owner;
    ASSERT_TRUE(owner.Attach(hParent));
    CExchangeDlg dlg(&owner);
    bool ownerDisabled = false;
    // The steps hold references to locals of this test. That works because DoModal returns before
    // those locals go out of scope.
    dlg.steps = {
        [&](CExchangeDlg& d) {
            // Members went to the controls.
            EXPECT_STREQ(d.Text(IDC_NUMBER), "5");
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_CHECK), 1u);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_RADIO_THIRD), 1u);
            EXPECT_EQ(d.SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL), 1);
            EXPECT_STREQ(d.Text(IDC_NAME), "許功蓋");
            EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, IDC_PUSH)), &d.push);
            ownerDisabled = !::IsWindowEnabled(hParent);
            d.SetDlgItemText(IDC_NUMBER, "25");
            // Sent, so the OK handling, with its validation and message box, is complete when the
            // next line looks at the result.
            d.SendMessage(WM_COMMAND, IDOK);  // out of range: stays open
            EXPECT_TRUE(d.ContinueModal());
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, IDC_NUMBER)) << "the failed control has the focus";
            d.SetDlgItemText(IDC_NUMBER, "abc");
            d.SendMessage(WM_COMMAND, IDOK);  // not a number
            EXPECT_TRUE(d.ContinueModal());
            // 7 lies within 1 to 20, so this time the exchange gets past the number and reaches
            // the name, whose nine characters exceed the limit of 8.
            d.SetDlgItemText(IDC_NUMBER, "7");
            d.SetDlgItemText(IDC_NAME, "123456789");
            d.SendMessage(WM_COMMAND, IDOK);  // too long
            EXPECT_TRUE(d.ContinueModal());
            d.Next();
        },
        [&](CExchangeDlg& d) {
            // The second step corrects the name and changes the other controls. The number field
            // still holds the 7 from the first step, so this OK passes both checks and ends the
            // loop.
            d.SetDlgItemText(IDC_NAME, "許");
            d.CheckDlgButton(IDC_CHECK, 0);
            d.CheckRadioButton(IDC_RADIO_FIRST, IDC_RADIO_THIRD, IDC_RADIO_FIRST);
            d.SendDlgItemMessage(IDC_COMBO, CB_SETCURSEL, 2);
            d.SendMessage(WM_COMMAND, IDOK);
        },
    };
    INT_PTR result = dlg.DoModal();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is gone after the modal run";
    EXPECT_EQ(dlg.initDialogs, 1);
    // The members are read after the window is gone; they hold what the last, successful exchange
    // stored.
    EXPECT_EQ(dlg.number, 7);
    EXPECT_EQ(dlg.check, 0);
    EXPECT_EQ(dlg.radio, 0);
    EXPECT_EQ(dlg.combo, 2);
    EXPECT_STREQ(dlg.name, "許");
    EXPECT_TRUE(ownerDisabled) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(::IsWindowEnabled(hParent)) << "and enabled again after";

    // One message for each refused OK, in the order of the first step: 25, then "abc", then the
    // name that is too long.
    std::vector<std::string> expected = {"請輸入一個介於 1 和 20 之間的整數。", "請輸入一個整數。",
                                         "請輸入不超過 8 個字元。"};
    ASSERT_EQ(app.boxes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(app.boxes[i].text, expected[i]) << "message " << i;
    EXPECT_EQ(app.idlePasses, 0) << "the modal loop never runs the application's idle pass";
    // Without this the wrapper would still hold the handle when its destructor runs, although the
    // window is destroyed on the next line.
    owner.Detach();
    ::DestroyWindow(hParent);
}

TEST_F(DialogTest, EscapeCancelsThroughTheDialogKeyboardInterface)
{
    CExchangeDlg dlg;
    // 99 is outside 1 to 20, so an exchange on cancel would show up as a message box; the
    // unchanged number and the empty box list prove that none ran.
    dlg.number = 99;  // never validated on cancel
    // The key goes to the edit control and not to the dialog. It becomes a cancel only if the
    // modal loop offers its messages to the dialog keyboard handling before dispatching them.
    dlg.steps = {[](CExchangeDlg& d) {
        HWND edit = ::GetDlgItem(d.m_hWnd, IDC_NUMBER);
        ::SetFocus(edit);
        ::PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    }};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.number, 99);
    EXPECT_TRUE(TestApp().boxes.empty());
}

TEST_F(DialogTest, AQuitMessageEndsTheModalRunAndIsPostedAgain)
{
    CExchangeDlg dlg;
    dlg.steps = {[](CExchangeDlg&) { ::PostQuitMessage(3); }};
    EXPECT_EQ(dlg.DoModal(), -1);
    MSG msg;
    // PM_REMOVE also takes the quit message out of the queue, where it would otherwise end a loop
    // in a later test.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the outer loop still gets the quit";
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DialogTest, AMissingTemplateFailsAtOnce)
{
    // No template has this ID, so neither the modal nor the modeless way has anything to build a
    // window from.
    CDialog dlg(4321);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(4321));
}

TEST_F(DialogTest, AModelessDialogLivesUntilItIsDestroyed)
{
    CExchangeDlg dlg;
    // Create returns with the window in place and no loop running. The assertions therefore follow
    // directly here, and steps stays empty.
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    EXPECT_EQ(dlg.initDialogs, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    EXPECT_STREQ(dlg.Text(IDC_NUMBER), "5");
    // The flag belongs to a modal run, and Create starts none.
    EXPECT_FALSE(dlg.ContinueModal());
    dlg.SetDlgItemText(IDC_NUMBER, "12");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.number, 12);
    // 0 is below the minimum of 1. DDX_Text stores it before DDV_MinMaxInt refuses it, so the
    // member holds 0 even though UpdateData reports failure.
    dlg.SetDlgItemText(IDC_NUMBER, "0");
    EXPECT_FALSE(dlg.UpdateData(TRUE)) << "validation fails the same way without a modal run";
    EXPECT_EQ(dlg.number, 0) << "the exchange stops at the failing check";
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// A static that answers for its own colours.
class COwnColourStatic : public CStatic {
public:
    // Owned by this object and deleted in its destructor, so the handle returned from CtlColor
    // stays valid as long as the control object exists.
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 200));
    ~COwnColourStatic() override { ::DeleteObject(brush); }
    // Reached by reflection: the parent receives the colour message and offers it to the control
    // first. A brush other than null is taken as the answer, so the dialog's colours are not
    // applied.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT)
    {
        pDC->SetTextColor(RGB(1, 2, 3));
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnColourStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CColourDlg : public CDialog {
public:
    CColourDlg() : CDialog(IDD_COLOURS) {}
    COwnColourStatic own;
    // The control must be tied to its wrapper, since a colour message can be reflected only to a
    // window that has one.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_OWN_TEXT, own); }
};

// What the dialog answers a control's colour question with, and the text colour
// it leaves in the device context.
struct ColourAnswer {
    // The message's return value; text and back are read from the device context afterwards,
    // because handlers pass those two by setting them there.
    HBRUSH brush;
    COLORREF text;
    COLORREF back;
};

// Sends the colour message as a control would. The context is first given two odd colours, so a
// handler that sets none cannot be mistaken for one that sets the expected ones. Both colours are
// read back before the context is released.
ColourAnswer AskColour(CDialog& dlg, UINT message, HWND hAbout)
{
    HDC hdc = ::GetDC(dlg.m_hWnd);
    ::SetTextColor(hdc, RGB(9, 9, 9));
    ::SetBkColor(hdc, RGB(8, 8, 8));
    ColourAnswer answer;
    answer.brush = reinterpret_cast<HBRUSH>(
        dlg.SendMessage(message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hAbout)));
    answer.text = ::GetTextColor(hdc);
    answer.back = ::GetBkColor(hdc);
    ::ReleaseDC(dlg.m_hWnd, hdc);
    return answer;
}

class DialogColourTest : public DialogTest {
protected:
    // The dialog brush lives in the shared application object. It is deleted and set to null here
    // so that dialogs in later tests start without colours again.
    void TearDown() override
    {
        CTestApp& app = TestApp();
        if (app.m_hDlgBkBrush != nullptr)
            ::DeleteObject(app.m_hDlgBkBrush);
        app.m_hDlgBkBrush = nullptr;
    }
};

TEST_F(DialogColourTest, PlainControlsTakeTheApplicationsDialogColours)
{
    CColourDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_COLOURS));
    const COLORREF grey = RGB(0xC0, 0xC0, 0xC0);
    // Asked before SetDialogBkColor, as the reference case: without it, the later match could come
    // from colours that were there all along.
    const ColourAnswer before = AskColour(dlg, WM_CTLCOLORSTATIC, dlg.GetDlgItem(IDC_PLAIN_TEXT)->m_hWnd);
    EXPECT_NE(before.text, grey) << "no colours until the application sets them";

    // The background comes first and the text colour second, which is why the cases below expect
    // black behind and grey as text.
    TestApp().SetDialogBkColor(RGB(0, 0, 0), grey);
    HBRUSH dialogBrush = TestApp().m_hDlgBkBrush;
    ASSERT_NE(dialogBrush, nullptr);
    // Each row names the message and the window it asks about; what is printed on failure tells
    // the rows apart.
    struct Case {
        const char* what;
        UINT message;
        HWND about;
    } plain[] = {
        {"the dialog itself", WM_CTLCOLORDLG, dlg.m_hWnd},
        {"a plain static", WM_CTLCOLORSTATIC, dlg.GetDlgItem(IDC_PLAIN_TEXT)->m_hWnd},
        {"a check box", WM_CTLCOLORBTN, dlg.GetDlgItem(IDC_PLAIN_CHECK)->m_hWnd},
        {"a message box", WM_CTLCOLORMSGBOX, dlg.m_hWnd},
    };
    for (const Case& c : plain) {
        const ColourAnswer got = AskColour(dlg, c.message, c.about);
        EXPECT_EQ(got.brush, dialogBrush) << c.what;
        EXPECT_EQ(got.text, grey) << c.what;
        EXPECT_EQ(got.back, RGB(0, 0, 0)) << c.what;
    }

    // The same message as for the plain static above, but about a control with a handler of its
    // own, so only the order of asking differs.
    const ColourAnswer own = AskColour(dlg, WM_CTLCOLORSTATIC, dlg.own.m_hWnd);
    EXPECT_EQ(own.brush, dlg.own.brush) << "a control answering for itself keeps its colours";
    EXPECT_EQ(own.text, RGB(1, 2, 3));

    const ColourAnswer edit = AskColour(dlg, WM_CTLCOLOREDIT, dlg.GetDlgItem(IDC_PLAIN_EDIT)->m_hWnd);
    EXPECT_NE(edit.brush, dialogBrush) << "edits keep the system's colours";
    EXPECT_NE(edit.text, grey);

    // Set again: the new colours replace the old ones.
    TestApp().SetDialogBkColor(RGB(0, 40, 0), RGB(200, 0, 0));
    const ColourAnswer again = AskColour(dlg, WM_CTLCOLORSTATIC, dlg.GetDlgItem(IDC_PLAIN_TEXT)->m_hWnd);
    // The brush is read again from the application and not taken from dialogBrush, since that
    // handle belongs to the colours just replaced.
    EXPECT_EQ(again.brush, TestApp().m_hDlgBkBrush);
    EXPECT_EQ(again.text, RGB(200, 0, 0));
    EXPECT_EQ(again.back, RGB(0, 40, 0));
    dlg.DestroyWindow();
}

}  // namespace
