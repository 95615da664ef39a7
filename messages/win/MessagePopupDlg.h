#pragma once
// The small modal popup that shows a text and closes by itself after the
// message wait, paging on first; a click skips ahead and the pause button
// stops the waiting. Its content is a set of visual objects in one
// visual-object control (template 215, control 2900). The portrait message
// adds the face and name of the person who speaks and pages its text four
// lines at a time (template 216, control 5110).
#include "framework/win/VOCtrl.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePopupClock.h"
#include "runtime/AnimationVO.h"
#include "runtime/win/GameDlg.h"
#include "world/Handles.h"

#include <vector>

enum { IDD_MESSAGEPOPUP = 215, IDC_POPUP_VIEW = 2900, IDD_PORTRAITMESSAGE = 216, IDC_PORTRAIT_VIEW = 5110 };

// Ids of the popup's visual objects.
enum { kPopupTextId = 1, kPopupPauseId = 2, kPopupShadeId = 4, kPortraitFaceId = 256, kPortraitNameId = 512,
       kPortraitPlateId = 1024 };

// The message wait in milliseconds; without a source, the game state's
// message-speed setting (5000 without a game state).
typedef int (*MessageWaitSource)();
void SetMessageWaitSource(MessageWaitSource source);

class CMessagePopupDlg : public CVesk5Dlg {
public:
    CMessagePopupDlg(const char* text, int sound, CWnd* parent);
    ~CMessagePopupDlg() override;

    COLORREF SetTextColor(COLORREF colour);
    // A popup is the document's current dialog only while the main window is
    // minimised.
    BOOL SetCurrentDialog(BOOL on) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CMessagePopupClock& GetClock() const { return m_clock; }
    int GetPageCount() const { return m_pageCount; }
    POINT GetPauseButtonPosition() const { return m_pauseAt; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The control's objects; none without a game document.
    CVisualObjectList* GetObjects() const;
    CVisualObject* FindObject(int id) const;

    // A picture of the size made of the graphic's 3 x 3 tiles: corners at the
    // corners, edges repeated along the edges, the centre over the inside.
    static CDIB* BuildFramePicture(SIZE size, int graphic);

    static const UINT_PTR kTimerId = 1;

protected:
    CMessagePopupDlg(UINT templateId, UINT controlId, const char* text, int sound, CWnd* parent);

    // Fills the list; false (with nothing inserted) when a picture is missing.
    virtual bool BuildContent(CVisualObjectList* list);
    // The content's size and the frame graphic behind it.
    void SetContent(int width, int height, int frameGraphic, POINT pause, int pages);

    // A new object at (0, 0) with the id as its tag, taking the picture's
    // reference; none without a picture.
    static CVisualObject* MakeObject(CDIB* picture, int layer, int id);
    CVisualObject* MakePauseButton();
    // A solid picture of the rectangle's size in the shade colour.
    CVisualObject* MakeShade(const RECT& r);
    // Inserts every object when all were made; otherwise deletes them all.
    static bool InsertAll(CVisualObjectList* list, const std::vector<CVisualObject*>& objects);

    UINT m_controlId;
    CString m_message;
    int m_sound;
    COLORREF m_textColour;
    COLORREF m_shade;
    int m_linesPerPage = 0x7FFFFFFF;

private:
    void OnTick();
    void OnClick(int x, int y);
    void Close(int result);

    CVOCtrl m_control;
    CControlAnimationNotify m_notify;
    CGameDoc* m_doc = nullptr;
    int m_frameGraphic = -1;
    int m_width = 0;
    int m_height = 0;
    POINT m_pauseAt = {0, 0};
    int m_pageCount = 0;
    CMessagePopupClock m_clock;
    bool m_capture = true;
    bool m_registered = false;
    HCURSOR m_savedCursor = nullptr;
};

class CPortraitMessageDlg : public CMessagePopupDlg {
public:
    CPortraitMessageDlg(CBushouHandle general, const char* text, int sound, CWnd* parent);
    CPortraitMessageDlg(CHimeHandle princess, const char* text, int sound, CWnd* parent);

    int GetFaceGraphic() const { return m_face; }
    const CString& GetName() const { return m_name; }

protected:
    bool BuildContent(CVisualObjectList* list) override;

private:
    int m_face = -1;
    CString m_name;
};
