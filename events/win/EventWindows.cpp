/*
 * Registers the event scenes first, then the event portrait dialog.
 */
#include "events/win/EventWindows.h"

#include "events/win/EventPortraitDlg.h"

void RegisterEventWindows()
{
    RegisterEventScenes();
    RegisterEventPortraitDialog();
}
