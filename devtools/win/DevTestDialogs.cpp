/*
 * Small dialogs for trying out battles and pictures, with one shared file box. The two battle
 * dialogs only gather choices, which stay in their public members for the caller to read after OK.
 * The tile and flag tools do their work in OnOK and close when it is done. The animation test
 * stays open instead: OnOK puts an animation into the document's object list, a timer plays it,
 * and StopRun ends the run wherever the dialog is restarted, cancelled or destroyed.
 */
#include "devtools/win/DevTestDialogs.h"

#include "devtools/DevMenuItems.h"
#include "devtools/DevPictureTools.h"
#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

namespace {

// The animation test's refusals, Japanese with the kana of the Big5 extension.
const char kDevAnimeBadColumns[] = "Colums\xC6\xF2\xA4\xA3\xA5\xBF\xC7N\xC7@";
const char kDevAnimeBadRows[] = "Rows\xC6\xF2\xA4\xA3\xA5\xBF\xC7N\xC7@";
const char kDevAnimeBadInterval[] = "Interval\xC6\xF2\xA4\xA3\xA5\xBF\xC7N\xC7@";
// The literal is split before F and e because a hex escape takes in every hex digit after it;
// joined up, \xA4F would be read as one escape.
const char kDevAnimeNoView[] =
    "VOCtrl\xC6\xF2\xC6\xF0\xC6\xF1\xC6\xFD\xC6\xEA\xC7U\xC7N\xB2\xD7\xA4" "F\xC6\xFD\xC7" "e\xC7@";
const char kDevTileNoSource[] = "請指定檔案名稱。";

}  // namespace

bool AskDevFileName(CWnd* owner, const char* defaultExtension, const char* title, CString& path, CString& name)
{
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner ? owner->m_hWnd : nullptr;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrDefExt = defaultExtension;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    // Cancel and errors, such as a path too long for the buffer, both end here with path and name
    // unchanged.
    if (!::GetOpenFileNameA(&ofn))
        return false;
    path = file;
    // nFileOffset is where the name starts: 8 for C:\pics\a.bmp, which gives a.bmp.
    name = file + ofn.nFileOffset;
    return true;
}

// ---- the test battle's set-up

CDebugWarSetupDlg::CDebugWarSetupDlg(CWnd* parent) : CDialog(kDevWarSetupTemplate, parent) {}
CDebugWarSetupDlg::~CDebugWarSetupDlg() = default;

BOOL CDebugWarSetupDlg::OnInitDialog()
{
    // The template's list of levels.
    for (int level = 1; level <= 7; ++level) {
        char text[16];
        std::snprintf(text, sizeof text, "Level %d", level);
        SendDlgItemMessage(kDevWarSetupLevel, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // The levels are added before this call because it runs the data exchange, and DDX_CBIndex can
    // select only a line that is already there. Level 1 is index 0.
    return CDialog::OnInitDialog();
}

void CDebugWarSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kDevWarSetupLevel, m_castleLevel);
    DDX_Text(pDX, kDevWarSetupDefenders, m_defenders);
    // Each DDV check directly follows the DDX line of its field, since a failed check returns the
    // focus to the field last exchanged. Both counts start at 0, so OK is refused until they are
    // changed.
    DDV_MinMaxInt(pDX, m_defenders, 1, 20);
    DDX_Text(pDX, kDevWarSetupAttackers, m_attackers);
    DDV_MinMaxInt(pDX, m_attackers, 1, 20);
    DDX_Radio(pDX, kDevWarSetupKind, m_battleKind);
}

// ---- the battlefield picker

CWarMapSelectDlg::CWarMapSelectDlg(CWnd* parent) : CDialog(kDevWarMapTemplate, parent) {}
CWarMapSelectDlg::~CWarMapSelectDlg() = default;

void CWarMapSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDevWarMapList, m_list);
    DDX_CBIndex(pDX, kDevWarMapList, m_chosen);
}

BOOL CWarMapSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.ResetContent();
    for (int map = 1; map <= 129; ++map) {
        char text[8];
        std::snprintf(text, sizeof text, "%03d", map);
        m_list.AddString(text);
    }
    m_list.SetCurSel(m_chosen);
    return TRUE;
}

// ---- the animation test

BEGIN_MESSAGE_MAP(CDebugAnimeDlg, CDialog)
    ON_BN_CLICKED(kDevAnimeChoose, OnChooseFile)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDebugAnimeDlg::CDebugAnimeDlg(CWnd* parent) : CDialog(kDevAnimeTemplate, parent) {}
CDebugAnimeDlg::~CDebugAnimeDlg() = default;

void CDebugAnimeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kDevAnimeColumns, m_columns);
    DDV_MinMaxUInt(pDX, m_columns, 1, 255);
    DDX_Text(pDX, kDevAnimeRows, m_rows);
    DDV_MinMaxUInt(pDX, m_rows, 1, 255);
    DDX_Text(pDX, kDevAnimeInterval, m_interval);
    DDV_MinMaxUInt(pDX, m_interval, 0, 5000);
    DDX_Text(pDX, kDevAnimeName, m_fileName);
}

BOOL CDebugAnimeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    m_document = frame ? DYNAMIC_DOWNCAST(CGameDoc, frame->GetActiveDocument()) : nullptr;
    if (m_document) {
        m_objects = m_document->GetObjectList(kDevAnimeView);
        // The list comes from the document but m_notify is a member of this dialog, so OnDestroy
        // must take the owner off again.
        if (m_objects)
            m_objects->SetOwner(&m_notify);
        if (m_view.AttachDlgItem(m_document, CreateSolidDIB(270, 300, RGB(0, 0, 0)), kDevAnimeView, this, 0))
            m_notify.SetControl(&m_view);
    }
    return TRUE;
}

void CDebugAnimeDlg::OnChooseFile()
{
    CString path, name;
    if (AskDevFileName(this, "bmp", nullptr, path, name)) {
        m_filePath = path;
        m_fileName = name;
    }
    UpdateData(FALSE);
}

// May be called with no run going. Clearing the bit makes IsRunning false, so OnTimer drops a
// WM_TIMER that was already queued when KillTimer ran.
void CDebugAnimeDlg::StopRun()
{
    m_flags &= ~1u;
    if (m_hWnd)
        KillTimer(m_timer);
}

// Starts a fresh run and leaves the dialog open, so OK can be pressed again with other values. The
// old run is stopped and its object deleted first, because OnTimer plays only the head of the
// list.
void CDebugAnimeDlg::OnOK()
{
    StopRun();
    if (!UpdateData(TRUE))
        return;
    if (m_objects)
        m_objects->DeleteAll(TRUE);
    // An interval of 0 to 9 passes the exchange, whose range is 0 to 5000, and is refused here.
    const char* refusal = m_columns < 1 ? kDevAnimeBadColumns
                          : m_rows < 1  ? kDevAnimeBadRows
                          : m_interval < 10 ? kDevAnimeBadInterval
                                            : nullptr;
    if (refusal) {
        AfxMessageBox(refusal, MB_OK);
        return;
    }
    if (!m_objects || !m_view.m_hWnd) {
        AfxMessageBox(kDevAnimeNoView, MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    // The picture goes through the checked reader; one that cannot be read stops here.
    CPhasedSprite* sheet = new CPhasedSprite;
    if (!LoadDevPicture(*sheet, m_filePath)) {
        sheet->Release();
        return;
    }
    m_view.BeginUpdate();
    sheet->SetRows(static_cast<int>(m_rows));
    sheet->SetColumns(static_cast<int>(m_columns));
    sheet->SetRowIndex(0);
    sheet->SetColumnIndex(0);
    CAnimationVO* animation = new CAnimationVO(0, 1);
    animation->SetLayer(1);
    animation->MoveTo(0, 0);
    animation->SetFrameGrid(static_cast<int>(m_rows), static_cast<int>(m_columns));
    animation->SetPicture(sheet);
    animation->SetInterval(m_interval);
    animation->SetPhase(0);
    m_objects->Insert(animation);
    m_view.EndUpdate();
    // A single frame has nothing to play: it is shown and the run is over.
    if (m_rows * m_columns <= 1)
        return;
    // The run goes on the dialog's own loop, so closing or quitting ends it.
    m_flags |= 1u;
    // The 10 is how many milliseconds apart OnTimer is asked to call Tick; m_interval went to the
    // animation itself. A sheet of 4 columns and 2 rows has 8 frames and gets here, 1 by 1 does
    // not.
    m_timer = SetTimer(m_timer, 10, nullptr);
}

void CDebugAnimeDlg::OnTimer(UINT_PTR id)
{
    CDialog::OnTimer(id);
    if (!IsRunning() || id != m_timer)
        return;
    if (!GetDlgItem(kDevAnimeView) || !m_objects) {
        // The run stops before the message box, which has its own message loop: ticks arriving
        // there would open the box again.
        StopRun();
        AfxMessageBox(kDevAnimeNoView, MB_OK);
        EndDialog(IDCANCEL);
        return;
    }
    m_view.BeginUpdate();
    CAnimationVO* animation =
        m_objects->IsEmpty() ? nullptr : DYNAMIC_DOWNCAST(CAnimationVO, m_objects->GetHead());
    if (!animation || !animation->Tick())
        StopRun();
    m_view.EndUpdate();
}

void CDebugAnimeDlg::OnCancel()
{
    StopRun();
    CDialog::OnCancel();
}

void CDebugAnimeDlg::OnDestroy()
{
    StopRun();
    if (m_objects) {
        m_objects->DeleteAll(TRUE);
        m_objects->SetOwner(nullptr);
    }
    CDialog::OnDestroy();
}

// ---- the tile-to-picture tool

BEGIN_MESSAGE_MAP(CTileToDibDlg, CDialog)
    ON_BN_CLICKED(kDevTileChoose, OnChooseSource)
END_MESSAGE_MAP()

CTileToDibDlg::CTileToDibDlg(CWnd* parent) : CDialog(kDevTileTemplate, parent) {}
CTileToDibDlg::~CTileToDibDlg() = default;

void CTileToDibDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kDevTileX, m_x);
    DDV_MinMaxInt(pDX, m_x, 1, kDevTileMaxSide);
    DDX_Text(pDX, kDevTileY, m_y);
    DDV_MinMaxInt(pDX, m_y, 1, kDevTileMaxSide);
    DDX_Text(pDX, kDevTileOutput, m_output);
    DDX_Text(pDX, kDevTileSourceName, m_sourceName);
}

void CTileToDibDlg::OnChooseSource()
{
    CString path, name;
    if (AskDevFileName(this, "DIB", nullptr, path, name)) {
        m_sourcePath = path;
        // Only the shown name is cut to 32; OnOK loads through the full m_sourcePath.
        m_sourceName = name.Left(32);
    }
    UpdateData(FALSE);
}

// Each early return leaves the dialog open for another try; only a saved picture closes it. Both
// pictures are locals, so they are destroyed on every path.
void CTileToDibDlg::OnOK()
{
    // A field that fails its check stops the job: no picture of a size not asked for.
    if (!UpdateData(TRUE))
        return;
    if (m_sourcePath.IsEmpty()) {
        AfxMessageBox(kDevTileNoSource, MB_OK);
        return;
    }
    CDIB source;
    if (!LoadDevPicture(source, m_sourcePath))
        return;
    CTileDIB tiled;
    if (!TileDevPicture(source, m_x, m_y, tiled))
        return;
    // An empty name asks where to save; an existing file is replaced only when agreed.
    if (!SaveDevPicture(tiled, m_output))
        return;
    CDialog::OnOK();
}

// ---- the flag recolouring tool

CFlagColorDlg::CFlagColorDlg(CWnd* parent) : CDialog(kDevFlagColorTemplate, parent) {}
CFlagColorDlg::~CFlagColorDlg() = default;

void CFlagColorDlg::OnOK()
{
    // The pictures are read and written only in the folder the developer points at.
    CString path, name;
    if (!AskDevFileName(this, "bmp", kDevPictureFolder, path, name))
        return;
    // Any file will do, as only its folder is used: C:\flags\a.bmp less the 5 characters of a.bmp
    // leaves the first 9, with the final backslash kept.
    CString folder = path.Left(path.GetLength() - name.GetLength());
    m_written = RunDevFlagRecolour(folder);
    CDialog::OnOK();
}
