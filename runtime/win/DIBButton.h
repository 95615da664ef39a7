#pragma once
// Buttons, check boxes and statics that show pictures of the picture manager
// instead of the platform's faces. Button pictures hold four frames side by
// side: normal, pressed, focused, disabled (check boxes: unchecked, checked,
// -, disabled).
#include "platform/win/AfxWin.h"

class CDIB;
class CPhasedSprite;

class CDIBButton : public CButton {
    DECLARE_DYNCREATE(CDIBButton)
public:
    CDIBButton() = default;
    ~CDIBButton() override;
    CDIBButton(const CDIBButton&) = delete;
    CDIBButton& operator=(const CDIBButton&) = delete;

    // Makes the button owner-drawn and gives it the picture; false when none
    // could be made (the button then draws nothing).
    BOOL SetImage(int graphicId, BOOL repaint);
    // A 1 x 4 phased sprite of the graphic with the shared palette.
    virtual CPhasedSprite* CreatePicture(int graphicId);
    // The frame for a draw request; false draws nothing.
    virtual BOOL GetStateFrame(const DRAWITEMSTRUCT* item, int* row, int* column);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CPhasedSprite* GetPicture() const { return m_picture; }

protected:
    CPhasedSprite* m_picture = nullptr;
};

class CDIBCheckButton : public CDIBButton {
    DECLARE_DYNCREATE(CDIBCheckButton)
public:
    CDIBCheckButton() = default;

    void SetCheckState(int state, BOOL repaint);
    int GetCheck() const { return m_check; }
    BOOL GetStateFrame(const DRAWITEMSTRUCT* item, int* row, int* column) override;

protected:
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    int m_check = 0;
    CRect m_pressRect = CRect(0, 0, 0, 0);
};

class CDIBStatic : public CStatic {
    DECLARE_DYNCREATE(CDIBStatic)
public:
    enum { kAligned = 1, kPlain = 2 };
    CDIBStatic() = default;
    ~CDIBStatic() override;
    CDIBStatic(const CDIBStatic&) = delete;
    CDIBStatic& operator=(const CDIBStatic&) = delete;

    // Takes over the caller's reference of the picture.
    BOOL SetImage(CDIB* picture, UINT alignment);
    BOOL LoadImage(int graphicId, int columns, UINT alignment);
    BOOL SetPhase(int phase);
    int SetDrawMode(int mode, BOOL repaint);
    // Clicks on the static are reported to the parent while on (SS_NOTIFY).
    void SetNotify(BOOL on);
    void RepaintInParent();

    CDIB* GetPicture() const { return m_picture; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CDIB* m_picture = nullptr;
    int m_drawMode = kPlain;
    UINT m_alignment = 5;
};

// Selects the picture manager's palette into a device context as a
// background palette and realises it; the old one goes back at the end.
class CSharedPaletteScope {
public:
    explicit CSharedPaletteScope(HDC dc);
    ~CSharedPaletteScope();
    CSharedPaletteScope(const CSharedPaletteScope&) = delete;
    CSharedPaletteScope& operator=(const CSharedPaletteScope&) = delete;

private:
    HDC m_dc;
    HPALETTE m_old = nullptr;
};
