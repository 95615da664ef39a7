#pragma once
// A static text that looks and acts as a hyperlink, and an edit field with an
// input-method context of its own that is open while the field has the focus.
#include "platform/win/AfxWin.h"

#include <imm.h>

class CStaticLink : public CStatic {
    DECLARE_DYNCREATE(CStaticLink)
public:
    CStaticLink() = default;

    void SetColors(COLORREF unvisited, COLORREF visited)
    {
        m_unvisited = unvisited;
        m_visited = visited;
    }
    // What the shell opens; the window text when empty.
    void SetLink(LPCSTR link) { m_link = link ? link : ""; }
    BOOL IsVisited() const { return m_isVisited; }

protected:
    // The shell's "open" of the link; above 32 is success.
    virtual INT_PTR OpenLink(LPCSTR link);
    virtual void Refuse();

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()

    COLORREF m_unvisited = RGB(0, 0, 255);
    COLORREF m_visited = RGB(128, 0, 128);
    BOOL m_isVisited = FALSE;
    CString m_link;
};

class CImeEdit : public CEdit {
public:
    CImeEdit();
    ~CImeEdit() override;
    CImeEdit(const CImeEdit&) = delete;
    CImeEdit& operator=(const CImeEdit&) = delete;

    // Gives the window this field's context; FALSE before there is a window.
    BOOL AttachImeContext();
    HIMC GetImeContext() const { return m_context; }

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    HIMC m_context = nullptr;
};
