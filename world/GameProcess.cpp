/*
 * Gives game processes typed access to the document, view, main window and world, and passes their
 * messages on to the UI sink. The member Show methods only forward to the free functions at the
 * end, so processes and other code share one mapping of display types. The typed getters look up a
 * base object first and convert it only if it exists.
 */
#include "world/GameProcess.h"

#include "records/Hime.h"
#include "runtime/AppHost.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/ShellCasts.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// Display type 58 ("no special display") has no meaning for these boxes.
int PlainWhenUnset(int displayType) { return displayType == 58 ? -1 : displayType; }
}  // namespace

CGameProcess::CGameProcess(CGameDoc* doc) : CProcess(doc) {}

CGameProcess::CGameProcess(CProcess* parent) : CProcess(parent) {}

CGameProcess::~CGameProcess() = default;

CVesk5Doc* CGameProcess::GetDocument() const
{
    // A process without a document gets null here, so callers must test the result.
    return m_doc ? GetShellCasts().ToVesk5Doc(m_doc) : nullptr;
}

CVesk5View* CGameProcess::GetView() const
{
    CGameView* view = CProcess::GetMainView();
    return view ? GetShellCasts().ToVesk5View(view) : nullptr;
}

CMainFrame* CGameProcess::GetMainFrame() const
{
    CWnd* wnd = GetMainWnd();
    return wnd ? GetShellCasts().ToMainFrame(wnd) : nullptr;
}

// Goes straight to the current world instead of through m_doc.
CWorld* CGameProcess::GetWorld() const { return GetCurrentWorld(); }

void CGameProcess::ShowMessage(const char* text, int displayType) { ShowGameMessageText(text, displayType); }

void CGameProcess::ShowNotice(const char* text, int displayType) { ShowGameNotice(text, displayType); }

void CGameProcess::ShowBushouMessage(CBushouHandle general, const char* text, int displayType)
{
    ShowBushouFaceMessage(general, text, displayType);
}

void CGameProcess::ShowHimeMessage(CHimeHandle princess, const char* text, int displayType)
{
    ShowHimeFaceMessage(princess, text, displayType);
}

void CGameProcess::ShowPictureMessage(int pictureId, const char* text, int displayType)
{
    ShowGamePictureMessage(pictureId, text, displayType);
}

// Display type 58 passes through unchanged here, unlike in the other popups; the last argument
// separates plain messages from notices.
void ShowGameMessageText(const char* text, int displayType) { GetUiSink().ShowPopup(text, displayType, false); }

void ShowGameNotice(const char* text, int displayType)
{
    GetUiSink().ShowPopup(text, displayType == 58 ? 16 : displayType, true);
}

void ShowBushouFaceMessage(CBushouHandle general, const char* text, int displayType)
{
    // The first argument tells the sink whose id follows, 0 for a general and 1 for a princess. An
    // invalid handle is sent as id -1, so its record is not asked for one.
    GetUiSink().ShowPortraitMessage(0, IsValidBushou(general) ? general->GetId() : -1, text,
                                    PlainWhenUnset(displayType));
}

void ShowHimeFaceMessage(CHimeHandle princess, const char* text, int displayType)
{
    GetUiSink().ShowPortraitMessage(1, IsValidHime(princess) ? princess->GetId() : -1, text,
                                    PlainWhenUnset(displayType));
}

void ShowGamePictureMessage(int pictureId, const char* text, int displayType)
{
    GetUiSink().ShowPictureMessage(pictureId, text, PlainWhenUnset(displayType));
}
