/*
 * Runs the slot dialog modally and manages the modeless progress window of a save or load. Open
 * creates the window without showing it, Advance shows and repaints it, and Close destroys it, as
 * do the destructor and a further Open.
 */
#include "shell/win/StartupPanels.h"

#include "records/win/SaveDialogs.h"

int RunSaveSlotDialog(CWnd* parent, int mode, int background)
{
    CSaveSlotDlg dlg(parent, background, mode);
    // The selected slot is read only after IDOK, while the dialog object still exists.
    return dlg.DoModal() == IDOK ? dlg.GetSelectedSlot() : -1;
}

CSaveProgressWindow::~CSaveProgressWindow() { Close(); }

void CSaveProgressWindow::Open(CWnd* parent)
{
    // Closing first keeps a second Open from losing the earlier dialog.
    Close();
    CSaveProgressDlg* dlg = new CSaveProgressDlg(parent);
    if (!dlg->Create(kProgressTemplate, parent)) {
        delete dlg;
        return;
    }
    dlg->SetRange(38080);
    if (parent && parent->m_hWnd) {
        // A child of the view, centred in it.
        const LONG style = ::GetWindowLongA(dlg->m_hWnd, GWL_STYLE);
        ::SetWindowLongA(dlg->m_hWnd, GWL_STYLE, (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD);
        ::SetParent(dlg->m_hWnd, parent->m_hWnd);
        RECT client, own;
        parent->GetClientRect(&client);
        dlg->GetWindowRect(&own);
        const int w = own.right - own.left, h = own.bottom - own.top;
        // As a child its position counts from the parent's client corner: an 800 wide client and a
        // 300 wide dialog give x = 400 - 150 = 250. SWP_FRAMECHANGED makes the changed frame
        // styles take effect.
        dlg->SetWindowPos(nullptr, client.right / 2 - w / 2, client.bottom / 2 - h / 2, 0, 0,
                          SWP_NOZORDER | SWP_NOSIZE | SWP_FRAMECHANGED);
    }
    // Stored only once creation has succeeded, so after a failed Open the calls to Advance do
    // nothing.
    m_dlg = dlg;
}

void CSaveProgressWindow::Advance(int visited)
{
    if (!m_dlg || !m_dlg->m_hWnd)
        return;
    m_dlg->Advance(visited);
    m_dlg->ShowWindow(SW_SHOW);
    m_dlg->UpdateWindow();
}

void CSaveProgressWindow::Close()
{
    if (!m_dlg)
        return;
    // The window may already be gone while the object remains, so the two are released separately.
    if (m_dlg->m_hWnd)
        m_dlg->DestroyWindow();
    delete m_dlg;
    m_dlg = nullptr;
}
