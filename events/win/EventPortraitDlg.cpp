/*
 * Builds the popup that shows a picture with an optional text under it, and runs it modally for
 * the document's picture messages. Registration hands over RunEventPortrait, which makes the
 * dialog on the stack and returns the DoModal result. BuildContent creates the objects, asks
 * LayoutEventPortrait for their places, sets the content size and inserts them in the list.
 */
#include "events/win/EventPortraitDlg.h"

#include "events/EventPortraitLayout.h"
#include "messages/MessagePictureFactory.h"
#include "runtime/GraphicManager.h"
#include "shell/win/Vesk5Doc.h"

#include <windows.h>

namespace {

// The popup's tiled frame.
const int kFrame = 144;
const COLORREF kPaper = RGB(240, 232, 208);

SIZE SizeOf(const CVisualObject* o)
{
    const CDIB* p = o ? o->GetPicture() : nullptr;
    return p ? SIZE{p->GetWidth(), p->GetHeight()} : SIZE{0, 0};
}

int RunEventPortrait(int picture, const char* text, int sound, CWnd* parent)
{
    CEventPortraitDlg dlg(picture, text, sound == 58 ? -1 : sound, parent);
    return static_cast<int>(dlg.DoModal());
}

}  // namespace

CEventPortraitDlg::CEventPortraitDlg(int picture, const char* text, int sound, CWnd* parent)
    : CMessagePopupDlg(IDD_EVENTPORTRAIT, IDC_EVENTPORTRAIT_VIEW, text, sound, parent),
      m_picture(picture),
      m_hasText(text && *text)
{
}

bool CEventPortraitDlg::BuildContent(CVisualObjectList* list)
{
    if (!list)
        return false;
    CVisualObject* picture = MakeObject(CreateGraphicDIB(m_picture, true), 5, kEventPictureId);
    if (!picture)
        return false;
    CVisualObject* text = nullptr;
    CVisualObject* back = nullptr;
    if (m_hasText) {
        text = MakeObject(CreateMessageDIB(m_message, 0, RGB(255, 255, 255), kPaper), 3, kEventTextId);
        if (text) {
            const SIZE t = SizeOf(text);
            const SIZE p = SizeOf(picture);
            // The backing is as wide as the wider of the two: a 300 wide text under a 200 wide
            // picture gets a 300 wide strip.
            back = MakeShade(RECT{0, 0, t.cx > p.cx ? t.cx : p.cx, t.cy});
        }
    }
    // Text and backing are shown together or not at all. If either could not be made, both are
    // deleted and the layout gets a 0 by 0 text size.
    const bool textShown = text && back;
    if (!textShown) {
        delete text;
        delete back;
        text = back = nullptr;
    }
    const CEventPortraitLayout l = LayoutEventPortrait(SizeOf(picture), textShown, SizeOf(text));
    picture->MoveTo(l.picture.x, l.picture.y);
    if (textShown) {
        back->MoveTo(l.text.x, l.text.y);
        text->MoveTo((l.width - SizeOf(text).cx) / 2, l.text.y);
    }
    SetContent(l.width, l.height, kFrame, {0, 0}, 1);
    if (textShown)
        return InsertAll(list, {back, text, picture});
    return InsertAll(list, {picture});
}

void RegisterEventPortraitDialog() { RegisterPictureMessageBox(&RunEventPortrait); }
