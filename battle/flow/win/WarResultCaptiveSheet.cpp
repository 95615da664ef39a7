/*
 * Asks the player about a captive through a modal sheet. The sheet fetches each text, and whether
 * it may be chosen, from CaptiveSheetAnswer, and RunCaptiveSheet turns the outcome into a plain
 * number.
 */
#include "battle/flow/win/WarResultCaptiveSheet.h"

#include "dialogs/win/BushouInfoDlg.h"
#include "world/Validity.h"

#include <cstdint>

namespace {
const int kCaptiveTitlePicture = 83;

struct CaptiveSheetChoices {
    const char* const* texts;
    const bool* allowed;
};

int CaptiveSheetAnswer(uint32_t owner, int action, CString& text)
{
    const CaptiveSheetChoices* c = reinterpret_cast<const CaptiveSheetChoices*>(static_cast<uintptr_t>(owner));
    if (action < 0 || action > 3) {
        text.Empty();
        return 1;
    }
    text = c->texts[action] ? c->texts[action] : "";
    // Entry 0, the heading, always passes; 1 to 3 follow their allowed flag.
    return action == 0 || c->allowed[action] ? 1 : 0;
}
} // namespace

int RunCaptiveSheet(CBushouHandle captive, const char* const texts[4], const bool allowed[4])
{
    if (!IsValidBushou(captive))
        return -1;
    // Lives on the stack, which is enough because DoModal returns before it goes.
    CaptiveSheetChoices choices = {texts, allowed};
    const int mode = texts[1] ? 3 : 4;
    CBushouInfoDlg sheet(&CaptiveSheetAnswer, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&choices)), nullptr,
                         captive, mode, kCaptiveTitlePicture);
    if (sheet.DoModal() != IDOK)
        return -1;
    const int result = sheet.GetResult();
    return result >= 0 && result <= 2 ? result : -1;
}
