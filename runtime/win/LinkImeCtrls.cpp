/*
 * A static control that opens a link when clicked, and an edit field that owns an input-method
 * context. The link takes its colour from a visited flag, set once an open succeeds. The field
 * creates its context on construction, needs AttachImeContext once its window exists, and switches
 * the context on and off with the focus.
 */
#include "runtime/win/LinkImeCtrls.h"

#include <shellapi.h>

IMPLEMENT_DYNCREATE(CStaticLink, CStatic)

// ---- CStaticLink

BEGIN_MESSAGE_MAP(CStaticLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

HBRUSH CStaticLink::CtlColor(CDC* pDC, UINT)
{
    // Clicks are reported only with the notify style.
    if (!(GetStyle() & SS_NOTIFY))
        ModifyStyle(0, SS_NOTIFY);
    // Icons, frames and pictures keep the platform's colours.
    if ((GetStyle() & 0xFF) > SS_RIGHT)
        return nullptr;
    pDC->SetTextColor(m_isVisited ? m_visited : m_unvisited);
    pDC->SetBkMode(TRANSPARENT);
    // The hollow brush paints nothing, so the parent's background shows behind the transparent
    // text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

INT_PTR CStaticLink::OpenLink(LPCSTR link)
{
    return reinterpret_cast<INT_PTR>(::ShellExecuteA(nullptr, "open", link, nullptr, nullptr, SW_SHOWNORMAL));
}

void CStaticLink::Refuse() { ::MessageBeep(0); }

void CStaticLink::OnClicked()
{
    // An empty link is filled from the window text at the click and kept, so later text changes
    // don't alter the target.
    if (m_link.IsEmpty())
        GetWindowText(m_link);
    // ShellExecute reports success above 32; a result of 2 (file not found) beeps and leaves the
    // colour unvisited.
    if (OpenLink(m_link) <= 32) {
        Refuse();
        return;
    }
    m_isVisited = TRUE;
    Invalidate(TRUE);
}

// ---- CImeEdit

BEGIN_MESSAGE_MAP(CImeEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CImeEdit::CImeEdit() : m_context(::ImmCreateContext())
{
    if (m_context) {
        COMPOSITIONFORM form = {};
        form.dwStyle = CFS_POINT;
        ::GetCaretPos(&form.ptCurrentPos);
        ::ImmSetCompositionWindow(m_context, &form);
    }
}

CImeEdit::~CImeEdit()
{
    // A field whose window never existed still owns its context.
    if (m_context)
        ::ImmDestroyContext(m_context);
}

BOOL CImeEdit::AttachImeContext()
{
    if (!m_hWnd)
        return FALSE;
    ::ImmAssociateContext(m_hWnd, m_context);
    return TRUE;
}

void CImeEdit::OnSetFocus(CWnd*)
{
    Default();
    if (m_context && !::ImmGetOpenStatus(m_context))
        ::ImmSetOpenStatus(m_context, TRUE);
}

void CImeEdit::OnKillFocus(CWnd*)
{
    Default();
    if (m_context && ::ImmGetOpenStatus(m_context))
        ::ImmSetOpenStatus(m_context, FALSE);
}

void CImeEdit::OnDestroy()
{
    ::ImmAssociateContext(m_hWnd, nullptr);
    if (m_context) {
        ::ImmDestroyContext(m_context);
        // Cleared so that the destructor doesn't destroy the context a second time.
        m_context = nullptr;
    }
    Default();
}
