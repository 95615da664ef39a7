#pragma once
// A main frame showing a test's own game document, and a process that keeps
// the notices it is sent. Window tests only.
#include "platform/win/AfxWin.h"
#include "runtime/Process.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wintest {

class CNoticeRecorder : public CProcess {
public:
    using CProcess::CProcess;
    void Step() override {}
    void OnNotify(int32_t code, int32_t a, int32_t b) override { notices.push_back({code, a, b}); }
    std::vector<std::vector<int>> notices;
};

// A frame whose active document is the test's own.
class CTestFrame : public CFrameWnd {
public:
    CDocument* GetActiveDocument() override { return doc; }
    CVesk5Doc* doc = nullptr;
};

// The application's main window for a fixture: a frame over a game document
// of the test's own, as the game program's frame holds the game's.
class CTestMainWindow {
protected:
    // False when the frame could not be made.
    bool OpenMainWindow()
    {
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        doc.reset(new CVesk5Doc);
        frame = new CTestFrame;
        frame->doc = doc.get();
        if (!frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)))
            return false;
        AfxGetApp()->m_pMainWnd = frame;
        return true;
    }
    void CloseMainWindow()
    {
        CWinApp* app = AfxGetApp();
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        doc.reset();
    }

    std::unique_ptr<CVesk5Doc> doc;
    CTestFrame* frame = nullptr;
};

}  // namespace wintest
