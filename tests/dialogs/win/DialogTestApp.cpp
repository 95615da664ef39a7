#include "tests/dialogs/win/DialogTestApp.h"

namespace dlgtest {
namespace {
class CDialogTestApp : public CWinApp {
public:
    CDialogTestApp() : CWinApp("DialogTests") {}
};
CDialogTestApp theApp;
}  // namespace

CWinApp& DialogTestApp() { return theApp; }

void InitDialogTests()
{
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        std::vector<PictureEntry> pics = GameDlgPictures(1200);
        pics[kChoiceBackground] = Solid(kChoiceBackgroundW, kChoiceBackgroundH, Cube(1, 1, 2));
        pics[kChoiceTitle] = Solid(40, 24, Cube(2, 2, 2));
        pics[587] = Solid(424, 272, Cube(1, 2, 1));  // the command panel
        pics[334] = Frames(24, 16, {kOkFrame, Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        pics[226] = Frames(24, 16, {kCancelFrame, Cube(4, 0, 0), Cube(5, 0, 0), Cube(1, 1, 1)});
        // Select all and clear all, in colours of their own.
        pics[307] = Frames(24, 24, {Cube(0, 0, 3), Cube(0, 0, 4), Cube(0, 0, 5), Cube(1, 1, 1)});
        pics[306] = Frames(24, 24, {Cube(3, 3, 0), Cube(4, 4, 0), Cube(5, 5, 0), Cube(1, 1, 1)});
        for (int i = 0; i < 3; ++i)
            pics[1127 + i] = Solid(kFaceW, kFaceH, kFaceIndex[i]);
        StartTestPictures(pics);
        return true;
    }();
    (void)done;
}

}  // namespace dlgtest
