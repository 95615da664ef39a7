// The version box: its version text, the link's colours and address, and a
// click on the link going to the shell's "open", a failure only beeping, the
// box staying open either way.
#include "shell/win/AboutDlg.h"

#include "tests/map/MainMapSurface.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Points this program's import of a function at a stand-in for the object's
// lifetime, so that the test sees what would go to the system.
class ImportPatch {
public:
    ImportPatch(const char* dll, const char* name, void* replacement)
    {
        auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
            if (::lstrcmpiA(reinterpret_cast<char*>(base + imp->Name), dll) != 0)
                continue;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
                base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk : imp->FirstThunk));
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (::lstrcmpA(reinterpret_cast<char*>(byName->Name), name) == 0) {
                    m_slot = &slots->u1.Function;
                    m_previous = *m_slot;
                    Set(reinterpret_cast<ULONG_PTR>(replacement));
                    return;
                }
            }
        }
    }
    ~ImportPatch()
    {
        if (m_slot)
            Set(m_previous);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool IsSet() const { return m_slot != nullptr; }

private:
    void Set(ULONG_PTR value)
    {
        DWORD old = 0;
        ::VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &old);
        *m_slot = value;
        ::VirtualProtect(m_slot, sizeof *m_slot, old, &old);
    }
    ULONG_PTR* m_slot = nullptr;
    ULONG_PTR m_previous = 0;
};

struct ShellCall {
    std::string verb, file;
};
std::vector<ShellCall> g_opened;
INT_PTR g_shellAnswer = 42;
int g_beeps = 0;

HINSTANCE WINAPI FakeShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    g_opened.push_back({verb ? verb : "", file ? file : ""});
    return reinterpret_cast<HINSTANCE>(g_shellAnswer);
}

BOOL WINAPI FakeMessageBeep(UINT)
{
    ++g_beeps;
    return TRUE;
}

const UINT kCheck = WM_APP + 30;

// The box as the application runs it; once it is open the test looks at it
// from inside its modal loop.
class CCheckedAboutDlg : public CAboutDlg {
public:
    CCheckedAboutDlg() : CAboutDlg(nullptr) {}
    BOOL OnInitDialog() override
    {
        const BOOL focus = CAboutDlg::OnInitDialog();
        PostMessage(kCheck);
        return focus;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kCheck) {
            Check();
            PostMessage(WM_COMMAND, IDOK);
            return 0;
        }
        return CAboutDlg::WindowProc(message, wParam, lParam);
    }

    // The colour the link's text is drawn in.
    COLORREF LinkColour()
    {
        HDC dc = ::GetDC(m_hWnd);
        SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_link.m_hWnd));
        const COLORREF c = ::GetTextColor(dc);
        ::ReleaseDC(m_hWnd, dc);
        return c;
    }
    void ClickLink()
    {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ABOUT_LINK, STN_CLICKED), reinterpret_cast<LPARAM>(m_link.m_hWnd));
    }
    CString Text(int id)
    {
        CString s;
        GetDlgItemText(id, s);
        return s;
    }

    void Check()
    {
        EXPECT_STREQ(Text(IDC_ABOUT_VERSION), "1.0");
        EXPECT_STREQ(Text(IDC_ABOUT_SECOND), "");
        const std::string address = static_cast<LPCSTR>(Text(IDC_ABOUT_LINK));
        EXPECT_EQ(address, kHomePageAddress);
        // A made-up address: its host lies in a name space kept for examples.
        const size_t host = address.find("://");
        ASSERT_NE(host, std::string::npos) << address;
        const std::string name = address.substr(host + 3, address.find('/', host + 3) - host - 3);
        EXPECT_TRUE(name.size() > 8 && name.compare(name.size() - 8, 8, ".example") == 0) << address;
        EXPECT_EQ(LinkColour(), RGB(248, 224, 0)) << "not yet visited";

        // The shell cannot open it: a beep, the old colour, the box stays.
        g_shellAnswer = 2;
        ClickLink();
        ASSERT_EQ(g_opened.size(), 1u);
        EXPECT_EQ(g_opened[0].verb, "open");
        EXPECT_EQ(g_opened[0].file, address);
        EXPECT_EQ(g_beeps, 1);
        EXPECT_EQ(LinkColour(), RGB(248, 224, 0));
        EXPECT_TRUE(::IsWindow(m_hWnd) && ContinueModal()) << "the box stays open";

        // It opens: the visited colour, no beep, the box still open.
        g_shellAnswer = 42;
        ClickLink();
        ASSERT_EQ(g_opened.size(), 2u);
        EXPECT_EQ(g_opened[1].file, address);
        EXPECT_EQ(g_beeps, 1);
        EXPECT_EQ(LinkColour(), RGB(0, 192, 232)) << "visited";
        EXPECT_TRUE(::IsWindow(m_hWnd) && ContinueModal()) << "the box stays open";
        checked = true;
    }
    bool checked = false;
};

TEST(AboutDlg, ShowsTheVersionAndOpensTheLinkThroughTheShell)
{
    static const bool init =
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
    ASSERT_TRUE(init);
    SamplePictureManager pictures;
    ASSERT_TRUE(pictures.IsReady());
    ImportPatch shell("shell32.dll", "ShellExecuteA", reinterpret_cast<void*>(&FakeShellExecute));
    ImportPatch beep("user32.dll", "MessageBeep", reinterpret_cast<void*>(&FakeMessageBeep));
    ASSERT_TRUE(shell.IsSet() && beep.IsSet()) << "the program calls both through its imports";
    g_opened.clear();
    g_beeps = 0;
    CCheckedAboutDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.checked);
}

}  // namespace
