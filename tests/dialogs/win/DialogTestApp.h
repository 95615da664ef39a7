#pragma once
// What the dialog window tests of this program share: the one application
// object and the pictures, made once for every test.
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameTestFrame.h"

#include "platform/win/AfxWin.h"
#include "framework/GameDoc.h"
#include "runtime/Process.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dlgtest {

// The general choice dialog's background and title; generals 11-13 have the faces 1127-1129.
enum : int { kChoiceBackground = 60, kChoiceTitle = 61 };
const int kChoiceBackgroundW = 480, kChoiceBackgroundH = 360;
const int kFaceW = 48, kFaceH = 60;
const int kFaceIndex[3] = {Cube(4, 2, 0), Cube(0, 2, 4), Cube(2, 4, 0)};
// The normal frames of the OK and Cancel pictures.
const int kOkFrame = Cube(0, 3, 0), kCancelFrame = Cube(3, 0, 0);

// The middle map's pictures: its background, two crests (954, 955), the
// unowned marker (424) and the rings of the pick frame (394), the clan frame
// (395) and the not-on-offer mark (393), with transparent middles.
const int kMidBackgroundIndex = Cube(0, 1, 0), kMidCrestA = Cube(5, 0, 0), kMidCrestB = Cube(0, 0, 5),
          kMidNoOwnerIndex = Cube(2, 2, 2), kMidFrameIndex = Cube(5, 5, 0), kMidOwnFrameIndex = Cube(0, 5, 5),
          kMidMarkIndex = Cube(5, 0, 5);

using wintest::CNoticeRecorder;
using wintest::CTestFrame;

CWinApp& DialogTestApp();

// A new game document and a main frame showing it, made the application's
// main window; null when the frame cannot be created.
inline CTestFrame* OpenTestDocument(std::unique_ptr<CVesk5Doc>& doc)
{
    CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
    doc.reset(new CVesk5Doc);
    auto* frame = new CTestFrame;
    frame->doc = doc.get();
    if (!frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)))
        return nullptr;  // a half-made frame may already have freed itself
    DialogTestApp().m_pMainWnd = frame;
    return frame;
}

// Undoes OpenTestDocument: the main frame goes, then the document, and the
// messages they leave are handled.
inline void CloseTestDocument(std::unique_ptr<CVesk5Doc>& doc)
{
    if (DialogTestApp().m_pMainWnd)
        DialogTestApp().m_pMainWnd->DestroyWindow();
    DialogTestApp().m_pMainWnd = nullptr;
    doc.reset();
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT)
            ::DispatchMessageA(&msg);
}

// A process of kind T as the game flow's child; the caller keeps one reference.
template <class T>
T* AttachFlowChild(CVesk5Doc& doc)
{
    T* child = new T(doc.GetFlow());
    child->AddRef();
    doc.GetFlow()->SetChild(child);
    return child;
}
void InitDialogTests();

}  // namespace dlgtest
