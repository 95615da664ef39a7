#pragma once
// The game document of the main frame, which the message dialogs show their
// pictures through.
#include "framework/GameDoc.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/WinApp.h"

// None when there is no main frame or its document is not a game document.
inline CGameDoc* GetActiveGameDoc()
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    return frame ? DYNAMIC_DOWNCAST(CGameDoc, frame->GetActiveDocument()) : nullptr;
}
