#pragma once
// The game's own modal message box: a text picture on a frame of 24-pixel
// tiles with one to three picture buttons, answering the system's result
// codes. The template is 225.
#include "messages/MessageBoxLayout.h"
#include "messages/MessageDIB.h"
#include "messages/MessageGraphics.h"
#include "platform/win/Gdi.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"


enum { IDD_MESSAGEBOX = 225, IDC_MSGBOX_TEXT = 5260, IDC_MSGBOX_SECOND = 5261, IDC_MSGBOX_THIRD = 5262 };

class CMessageBoxDlg : public CVesk5Dlg {
public:
    CMessageBoxDlg(CWnd* parent, const char* text, int type, int sound, const int* buttonGraphics,
                   COLORREF textColour, POINT position, int frameGraphic);
    ~CMessageBoxDlg() override;

    BOOL OnInitDialog() override;
    // The frame tiles.
    BOOL EraseBackground(CDC* dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const CMessageBoxLayout& GetLayout() const { return m_layout; }

private:
    int ButtonIndex(int id) const;

    int m_width = 0;
    int m_height = 0;
    int m_type;
    int m_sound;
    CMessageBoxButtons m_buttons;
    CMessageBoxLayout m_layout = {};
    CDIBStatic m_textStatic;
    CDIBButton m_buttonControls[3];
    CDIB* m_frame = nullptr;
    CString m_text;
    COLORREF m_textColour;
    int m_frameGraphic;
    POINT m_position;
};
