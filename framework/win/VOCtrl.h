#pragma once
// CVOCtrl: a visual-object window used as a dialog control ("VOCtrl" in dialog
// templates). It reports mouse input to its dialog and can ask the dialog for
// its background, its object list and its update requests.
#include "framework/DIB.h"
#include "framework/win/VOWindow.h"

class CGameDoc;
class CGamePalette;

// Control flags (the low word of a template's style).
enum {
    VOCTRL_REPORT_MOUSE = 1,
    VOCTRL_REPORT_OBJECT = 2,
    VOCTRL_ASK_BACKGROUND = 4,
    VOCTRL_ASK_OBJECTS = 8,
};

// Messages to the parent: wParam = control id.
constexpr UINT VOCTRL_UPDATE = 0x500;       // lParam = four ints: type, a, b, c
constexpr UINT VOCTRL_GETBACKGROUND = 0x503; // lParam = CDIB** the parent fills
constexpr UINT VOCTRL_GETOBJECTS = 0x504;    // lParam = CVisualObjectList** the parent fills

// Mouse codes in the high word of WM_COMMAND's wParam.
enum { VOCTRL_LBUTTONDOWN = 1, VOCTRL_LBUTTONUP = 2, VOCTRL_RBUTTONDOWN = 3, VOCTRL_LBUTTONDBLCLK = 5,
       VOCTRL_MOUSEMOVE = 6 };

constexpr int VOCTRL_NO_MAX_LAYER = static_cast<int>(0x80000000);

class CVOCtrl : public CVOWindow {
    DECLARE_DYNCREATE(CVOCtrl)
public:
    CVOCtrl();

    CDIB* GetBackground() override;
    CVisualObjectList* GetObjectList() override;
    int Update(int type, int a, int b, int c) override;
    int OnRefresh() override;

    int AttachDlgItem(CGameDoc* doc, CDIB* picture, UINT itemId, CWnd* dialog, int fitFlags);
    int AttachDlgItemFromFile(CGameDoc* doc, LPCSTR path, UINT itemId, CWnd* dialog, int fitFlags);
    int AttachDlgItemFromResource(CGameDoc* doc, UINT bitmapId, UINT itemId, CWnd* dialog, int fitFlags);
    int AttachDlgItemLoader(CGameDoc* doc, int w, int h, int arg, PFNDIBLOADER loader, UINT itemId, CWnd* dialog,
                            int fitFlags);
    int AttachDlgItemLoaderPal(CGameDoc* doc, const CGamePalette* pal, int w, int h, int arg, PFNDIBLOADER loader,
                               UINT itemId, CWnd* dialog, int fitFlags);
    void SetMouseForwarding(BOOL on);
    void SetHitTest(BOOL on, int maxLayer);
    UINT GetControlFlags() const { return m_nControlFlags; }
    int GetMaxLayer() const { return m_nMaxLayer; }

    static int RegisterVOCtrlClass();
    static int UnregisterVOCtrlClass();

protected:
    void Report(int code, CPoint point);
    LRESULT AskParent(UINT message, LPARAM lParam);

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    UINT m_nControlFlags;
    int m_nMaxLayer;

    friend class CDynamicVOCtrl;
};

// The object the "VOCtrl" class makes for a template's control until the game
// attaches its own; it deletes itself when its window is gone.
class CDynamicVOCtrl : public CVOCtrl {
    DECLARE_DYNAMIC(CDynamicVOCtrl)
public:
    CDynamicVOCtrl() : m_pfnPrevious(nullptr) {}
    void DetachWindow();
    void PostNcDestroy() override;

    WNDPROC m_pfnPrevious;

protected:
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};
