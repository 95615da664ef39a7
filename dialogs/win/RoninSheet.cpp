/*
 * Runs the general's sheet as a modal decision on a ronin, with a callback that gives the sheet
 * the text for each action and an empty one for an action it doesn't know.
 */
#include "dialogs/win/RoninSheet.h"

#include "dialogs/win/BushouInfoDlg.h"
#include "world/Validity.h"

#include <cstdint>

namespace {

struct RoninSheetTexts {
    const char* asking;
    const char* accepted;
    const char* refused;
};

// Action 0 the request, 1 taken in, 4 turned away; every choice is taken.
int RoninSheetAnswer(uint32_t owner, int action, CString& text)
{
    const RoninSheetTexts* t = reinterpret_cast<const RoninSheetTexts*>(static_cast<uintptr_t>(owner));
    const char* shown = action == 0 ? t->asking : action == 1 ? t->accepted : action == 4 ? t->refused : nullptr;
    text = shown ? shown : "";
    return 1;
}

}  // namespace

int RunRoninSheet(CBushouHandle ronin, int titlePicture, const char* asking, const char* accepted,
                  const char* refused)
{
    if (!IsValidBushou(ronin))
        return 4;
    RoninSheetTexts texts = {asking, accepted, refused};
    CBushouInfoDlg sheet(&RoninSheetAnswer, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&texts)), nullptr, ronin,
                         1, titlePicture);
    // An invalid ronin and a sheet closed by anything but IDOK both answer 4, so a caller can't
    // tell the two apart.
    if (sheet.DoModal() != IDOK)
        return 4;
    return sheet.GetResult();
}
