#pragma once
// The small modal popup that shows a text and closes by itself after the
// message wait, paging on first; a click skips ahead and the pause button
// stops the waiting. It paints its content itself until the visual-object
// control is in the build; the template is 215.
#include "messages/MessageDIB.h"
#include "messages/MessagePopupClock.h"
#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"

enum { IDD_MESSAGEPOPUP = 215 };

// The message wait of the game settings in milliseconds; without a game
// state the popup waits 5000.
typedef int (*MessageWaitSource)();
void SetMessageWaitSource(MessageWaitSource source);

class CMessagePopupDlg : public CDialog {
public:
    CMessagePopupDlg(const char* text, int sound, CWnd* parent);
    ~CMessagePopupDlg() override;

    COLORREF SetTextColor(COLORREF colour);
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CMessagePopupClock& GetClock() const { return m_clock; }
    int GetPageCount() const { return m_text ? m_text->GetPhaseCount() : 0; }
    POINT GetPauseButtonPosition() const { return m_layout.button; }
    int GetWidth() const { return m_layout.width; }
    int GetHeight() const { return m_layout.height; }

    static const UINT_PTR kTimerId = 1;

protected:
    int m_linesPerPage = 0x7FFFFFFF;

private:
    void Paint(HDC dc);
    void OnTick();
    void OnClick(int x, int y);

    CString m_message;
    int m_sound;
    COLORREF m_textColour;
    COLORREF m_shade;
    CPhasedMessageDIB* m_text = nullptr;
    CDIB* m_pause = nullptr;  // graphic 338: running and paused side by side
    CDIB* m_frame = nullptr;  // graphic 144
    CPopupLayout m_layout = {};
    CMessagePopupClock m_clock;
    bool m_capture = true;
};
