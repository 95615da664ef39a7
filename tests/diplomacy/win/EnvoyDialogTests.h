#pragma once
// What the diplomacy folder's window tests share: the folder's one start-up,
// a world whose player's command castle has one general free to go, what the
// player reads off an envoy's dialog, and his real clicks on its controls,
// on the middle map's lists and on a scene.
#include "diplomacy/win/PlotDialogs.h"
#include "map/win/MiddleMapDlg.h"
#include "messages/win/SceneDlg.h"
#include "records/CountryDistance.h"
#include "records/Shiro.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MiddleMapKit.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The application and the pictures, made once for the folder's tests.
void InitDiplomacyWindowTests();

namespace envoytest {

inline std::string DlgText(HWND dialog, int id)
{
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
inline bool DlgEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
inline bool DlgShown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != 0; }
inline bool ClickDlgItem(HWND dialog, int id) { return static_cast<bool>(ScriptClick(::GetDlgItem(dialog, id))); }
// A row of a list, clicked in its shown part.
inline bool ClickListRow(HWND dialog, int listId, int row)
{
    HWND list = ::GetDlgItem(dialog, listId);
    if (!::IsWindowVisible(list) || static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) <= row)
        return false;
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    RECT shown;
    ::GetClientRect(list, &shown);
    const int x = std::min((r.left + r.right) / 2, (shown.left + shown.right) / 2);
    return static_cast<bool>(ScriptClick(list, x, (r.top + r.bottom) / 2));
}

// What an envoy's dialog shows as it opens.
struct EnvoyDlgSeen {
    std::string execute, cancel, executor, travel, target = "?";
    bool executeEnabled = false;
    int title = -1;
    COLORREF body = 0;  // the background at the point asked for
};
inline EnvoyDlgSeen ReadEnvoyDlg(HWND d, const CEnvoyDlgControls& ids, POINT body)
{
    EnvoyDlgSeen seen;
    seen.execute = DlgText(d, IDOK);
    seen.cancel = DlgText(d, IDCANCEL);
    seen.executor = DlgText(d, ids.executorLine);
    seen.travel = DlgText(d, ids.travelLine);
    if (ids.targetLine)
        seen.target = DlgText(d, ids.targetLine);
    seen.executeEnabled = DlgEnabled(d, IDOK);
    if (auto* dlg = DYNAMIC_DOWNCAST(CGameDlg, CWnd::FromHandlePermanent(d)))
        seen.title = dlg->GetTitlePicture();
    seen.body = dlgtest::ClientPixel(d, body.x, body.y);
    return seen;
}
// A step on the dialog that holds the control: it is read as it opens, then
// cancelled. Until then the travel line reads "?" and execute is enabled.
inline void ReadAndCancel(CDialogScript& script, int control, const CEnvoyDlgControls& ids, POINT body,
                          EnvoyDlgSeen& seen)
{
    seen.travel = "?";
    seen.executeEnabled = true;
    script.Add(control, [&seen, &ids, body](HWND d) {
        seen = ReadEnvoyDlg(d, ids, body);
        return ClickDlgItem(d, IDCANCEL);
    });
}
inline const CEnvoyDlgControls kPlotFrameIds = {kBouryakuExecutorButton, kBouryakuExecutorLine, kBouryakuTravelLine,
                                                kBouryakuTargetButton, kBouryakuTargetLine};

// The middle map's list, shown in the map's place, and its first row confirmed.
inline void PickFirstRow(CDialogScript& script, int listId)
{
    script.Add(kMidToggleList, [listId](HWND d) { return DlgShown(d, listId) || ClickDlgItem(d, kMidToggleList); });
    script.Add(listId, [listId](HWND d) { return ClickListRow(d, listId, 0); });
    script.Add(listId, [](HWND d) { return DlgEnabled(d, IDOK) && ClickDlgItem(d, IDOK); });
}

// On a dialog of the plot's frame: the target picked in the middle map's
// list, then the order given once the dialog shows it, its target line (and
// travel line) read first.
inline void PickTargetAndExecute(CDialogScript& script, int listId, std::string& target,
                                 std::string* travel = nullptr)
{
    script.Add(kBouryakuTargetButton, [](HWND d) { return ClickDlgItem(d, kBouryakuTargetButton); });
    PickFirstRow(script, listId);
    script.Add(kBouryakuTargetButton, [&target, travel](HWND d) {
        target = DlgText(d, kBouryakuTargetLine);
        if (travel)
            *travel = DlgText(d, kBouryakuTravelLine);
        return DlgEnabled(d, IDOK) && ClickDlgItem(d, IDOK);
    });
}

// The scene on screen, if one is.
inline BOOL CALLBACK FindShownSceneWindow(HWND w, LPARAM found)
{
    if (::IsWindowVisible(w) && ::GetDlgItem(w, IDC_SCENE_VIEW)) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
}
inline HWND FindShownScene()
{
    HWND shown = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindShownSceneWindow, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

// The main window over a document and a world of the standard builder with
// the player's house; its command castle has one general free to go.
class EnvoyDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDiplomacyWindowTests();
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        ASSERT_TRUE(vkkit::WriteColourMap(dir.Path("ColorMap.vrd"), vkkit::MakeColourMap()));
        cd.reset(new ScopedCurrentDir(dir.Root()));
        doc.reset(new CVesk5Doc);
        frame = new wintest::CTestFrame;
        frame->doc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        AfxGetApp()->m_pMainWnd = frame;
        BuildWorld();
    }
    // A fresh world; the envoy of an earlier case may be on his way.
    void BuildWorld()
    {
        b.reset();  // the old world goes before the new one is built
        b.reset(new WorldBuilder);
        b->BuildStandard();
        b->oda->SetPlayer();
        GetCountryTables().Build();
        CBushouList idle;
        b->odaMain->GetIdleGenerals(idle);
        for (POSITION pos = idle.GetHeadPosition(); pos;) {
            CBushouHandle g = idle.GetNext(pos);
            if (!g.IsEqual(b->odaRetainer))
                g->SetActed();
        }
        envoy = b->odaRetainer;
    }
    void TearDown() override
    {
        b.reset();
        if (AfxGetApp()->m_pMainWnd)
            AfxGetApp()->m_pMainWnd->DestroyWindow();
        AfxGetApp()->m_pMainWnd = nullptr;
        doc.reset();
        cd.reset();
        dlgtest::Pump();
    }

    TempDir dir;
    std::unique_ptr<ScopedCurrentDir> cd;
    std::unique_ptr<CVesk5Doc> doc;
    wintest::CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> b;
    CBushouHandle envoy;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

}  // namespace envoytest
