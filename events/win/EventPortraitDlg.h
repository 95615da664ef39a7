#pragma once
// The event portrait dialog: the message popup with one picture (a portrait
// or an event picture) above its text, in the popup's tiled frame. Template
// 250, picture control 5111. Events show a computer house's news in it.
#include "messages/win/MessagePopupDlg.h"

enum { IDD_EVENTPORTRAIT = 250, IDC_EVENTPORTRAIT_VIEW = 5111 };

// Ids of the dialog's visual objects.
enum { kEventPictureId = 256, kEventTextId = 1, kEventTextBackId = 4 };

class CEventPortraitDlg : public CMessagePopupDlg {
public:
    CEventPortraitDlg(int picture, const char* text, int sound, CWnd* parent);

    int GetPicture() const { return m_picture; }
    bool HasText() const { return m_hasText; }

protected:
    bool BuildContent(CVisualObjectList* list) override;

private:
    int m_picture;
    bool m_hasText;
};

// The document's picture message becomes this dialog.
void RegisterEventPortraitDialog();
