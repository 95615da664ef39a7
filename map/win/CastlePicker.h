#pragma once
// A map on which a dialog's item lets the player pick a castle: the start-up
// clan choice (dialogs/win/PlayerDaimyouSelectDlg.h) shows the middle map
// through one.
#include "platform/win/AfxWin.h"
#include "world/Handles.h"

class CCastlePicker {
public:
    virtual ~CCastlePicker() = default;
    // Takes over the dialog's item in the mode given.
    virtual BOOL Attach(CWnd* dialog, UINT itemId, int mode) = 0;
    // The castle chosen on the map, when it reported code 2.
    virtual CShiroHandle GetSelectedShiro() = 0;
};
using CastlePickerFactory = CCastlePicker* (*)();
