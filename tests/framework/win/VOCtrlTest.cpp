// "VOCtrl" controls in a dialog: the class makes their wrapper from the
// template's style flags and they report mouse input to the dialog.
#include "../FrameworkFixtures.h"
#include "framework/win/VOCtrl.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Creates a dialog from a template built in memory, so that the dialog manager itself makes the
// "VOCtrl" windows and the window class supplies their wrappers. Mouse messages sent to a control
// come back to DialogProc as WM_COMMAND and are stored as pairs of this type. For hit tests the
// control asks the dialog for its object list, which DialogProc answers from a global pointer.
// Tests clear the stored commands before an input whose reports they count.
struct Command {
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Command> g_commands;
// Null except while the hit test lends its local list; it must be reset before that list goes out
// of scope.
CVisualObjectList* g_parentList;

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        g_commands.push_back({wParam, lParam});
        return TRUE;
    // A dialog procedure's return value only says that the message was handled. The sender's
    // result goes through DWLP_MSGRESULT, set last so that no nested message overwrites it, and
    // the list itself through the pointer in lParam.
    case VOCTRL_GETOBJECTS:
        *reinterpret_cast<CVisualObjectList**>(lParam) = g_parentList;
        ::SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

// An in-memory dialog template with "VOCtrl" items of the given ids and style flags.
class DialogTemplate {
public:
    explicit DialogTemplate(const std::vector<std::pair<WORD, WORD>>& items)
    {
        DLGTEMPLATE head = {};
        // The product is 0, so DS_SETFONT stays clear and no font size or face name may follow the
        // title word.
        head.style = WS_POPUP | WS_VISIBLE | DS_SETFONT * 0;
        head.cdit = static_cast<WORD>(items.size());
        head.cx = 200;
        head.cy = 150;
        Add(&head, sizeof head);
        Word(0);  // menu
        Word(0);  // class
        Word(0);  // title
        int y = 0;
        for (auto& it : items) {
            // Each item must start on a DWORD boundary. The head takes 18 + 6 = 24 bytes and an
            // item 18 + 14 + 4 = 36, so the items start at 24, 60 and 96 without padding; a
            // seven-letter class name would need some.
            Align();
            DLGITEMTEMPLATE item = {};
            // The control's own flags travel in the low word of the style, which Windows leaves to
            // the window class.
            item.style = WS_CHILD | WS_VISIBLE | it.second;
            item.x = 0;
            item.y = static_cast<short>(y);
            item.cx = 60;
            item.cy = 30;
            item.id = it.first;
            y += 40;
            Add(&item, sizeof item);
            // Template strings are UTF-16; widening each char is enough for this ASCII name.
            for (const char* c = "VOCtrl"; *c; ++c)
                Word(static_cast<WORD>(*c));
            Word(0);
            Word(0);  // title
            Word(0);  // creation data
        }
    }
    // Points into m_bytes, so it is valid only while this object lives.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data()); }

private:
    void Add(const void* p, size_t n)
    {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    void Word(WORD w) { Add(&w, 2); }
    void Align()
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
    }
    std::vector<BYTE> m_bytes;
};

struct DialogFixture : ::testing::Test {
    HWND dlg = nullptr;
    DialogTemplate tmpl{{{1001, VOCTRL_REPORT_MOUSE},
                         {1002, VOCTRL_REPORT_MOUSE | VOCTRL_REPORT_OBJECT | VOCTRL_ASK_OBJECTS},
                         {1003, 0}}};
    void SetUp() override
    {
        g_commands.clear();
        // The class must exist before the dialog is created, or creating the "VOCtrl" items fails
        // and no dialog comes back.
        ASSERT_TRUE(CVOCtrl::RegisterVOCtrlClass());
        EXPECT_TRUE(CVOCtrl::RegisterVOCtrlClass()) << "registered already, with our procedure";
        dlg = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr), tmpl.get(), nullptr, DialogProc, 0);
        ASSERT_NE(dlg, nullptr) << "error " << ::GetLastError();
    }
    void TearDown() override
    {
        if (dlg)
            ::DestroyWindow(dlg);
    }
    HWND Item(int id) { return ::GetDlgItem(dlg, id); }
};

TEST_F(DialogFixture, TemplateFlagsBecomeControlFlagsAndMouseIsReported)
{
    CVOCtrl* ctrl = DYNAMIC_DOWNCAST(CVOCtrl, CWnd::FromHandlePermanent(Item(1001)));
    ASSERT_NE(ctrl, nullptr) << "the class made a wrapper for the template's control";
    EXPECT_TRUE(ctrl->IsKindOf(RUNTIME_CLASS(CDynamicVOCtrl)));
    EXPECT_EQ(ctrl->GetControlFlags(), static_cast<UINT>(VOCTRL_REPORT_MOUSE));
    EXPECT_EQ(::GetWindowLongA(Item(1001), GWL_STYLE) & 0xFFFF, 0) << "the window keeps only the high word";
    EXPECT_EQ(ctrl->GetWindowId(), 1001u);

    struct Case {
        UINT msg;
        int code;
    } cases[] = {{WM_LBUTTONDOWN, 1}, {WM_LBUTTONUP, 2}, {WM_RBUTTONDOWN, 3}, {WM_LBUTTONDBLCLK, 5},
                 {WM_MOUSEMOVE, 6}};
    for (const Case& c : cases) {
        // Cleared for each case, so a size of 1 proves exactly one report per message.
        g_commands.clear();
        ::SendMessageA(Item(1001), c.msg, 0, MAKELPARAM(5, 7));
        ASSERT_EQ(g_commands.size(), 1u) << "message " << c.msg;
        EXPECT_EQ(g_commands[0].wParam, MAKEWPARAM(1001, c.code)) << "message " << c.msg;
        EXPECT_EQ(g_commands[0].lParam, MAKELPARAM(5, 7)) << "message " << c.msg;
    }

    g_commands.clear();
    ::SendMessageA(Item(1003), WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    EXPECT_TRUE(g_commands.empty()) << "a control without the report flag sends nothing";
}

TEST_F(DialogFixture, HitTestReportsTheObjectUnderTheMouse)
{
    CVisualObjectList list;
    CVisualObject* o = new CVisualObject;
    CDIB* p = MakePicture(10, 10, 1);
    p->Retain();
    o->SetPicture(p);
    // The 10 x 10 picture now covers x 20 to 29 and y 2 to 11: the click at (22, 5) hits it and
    // the one at (50, 20) does not.
    o->MoveTo(20, 2);
    o->SetLayer(4);
    list.Insert(o);
    g_parentList = &list;

    ::SendMessageA(Item(1002), WM_LBUTTONDOWN, 0, MAKELPARAM(22, 5));
    ::SendMessageA(Item(1002), WM_LBUTTONDOWN, 0, MAKELPARAM(50, 20));
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(g_commands[0].lParam, reinterpret_cast<LPARAM>(o));
    EXPECT_EQ(g_commands[1].lParam, 0) << "no object under the mouse";

    CVOCtrl* ctrl = DYNAMIC_DOWNCAST(CVOCtrl, CWnd::FromHandlePermanent(Item(1002)));
    ASSERT_NE(ctrl, nullptr);
    // The object is on layer 4, so a maximum of 3 makes the same click miss.
    ctrl->SetHitTest(TRUE, 3);
    g_commands.clear();
    ::SendMessageA(Item(1002), WM_LBUTTONDOWN, 0, MAKELPARAM(22, 5));
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].lParam, 0) << "objects above the maximum layer are not hit";
    // The 9 is not taken over when hit testing is switched off.
    ctrl->SetHitTest(FALSE, 9);
    EXPECT_EQ(ctrl->GetMaxLayer(), 3) << "switching off keeps the maximum layer";
    g_parentList = nullptr;
    list.DeleteAll(TRUE);
}

TEST_F(DialogFixture, AttachingKeepsTheTemplateFlagsAndShowsThePicture)
{
    CVOCtrl* mine = new CVOCtrl;
    CDIB* picture = MakePicture(40, 20, 9);
    picture->Retain();
    CWnd* dialog = CWnd::FromHandle(dlg);
    EXPECT_EQ(mine->AttachDlgItem(nullptr, picture, 4242, dialog, 0), 0) << "no such item";
    ASSERT_EQ(mine->AttachDlgItem(nullptr, picture, 1001, dialog, 0), 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(Item(1001)), mine);
    // The flags outlive the change of wrapper, although the window's style no longer holds them.
    EXPECT_EQ(mine->GetControlFlags(), static_cast<UINT>(VOCTRL_REPORT_MOUSE));
    EXPECT_EQ(mine->GetBackground(), picture);
    ASSERT_NE(mine->GetBackBuffer(), nullptr);
    EXPECT_EQ(PixelAt(mine->GetBackBuffer(), 3, 3), 9);
    g_commands.clear();
    ::SendMessageA(Item(1001), WM_RBUTTONDOWN, 0, MAKELPARAM(2, 3));
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].wParam, MAKEWPARAM(1001, 3));
    ::DestroyWindow(dlg);
    // Keeps TearDown from destroying the dialog a second time. The wrapper is deleted only after
    // its window is gone.
    dlg = nullptr;
    delete mine;
}

}  // namespace
