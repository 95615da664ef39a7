/*
 * Keeps the single application object of the dialog tests and, on the first InitDialogTests call,
 * starts the framework and hands over the picture table. Later calls do nothing, so each fixture
 * can call it first in its SetUp. Pictures are plain blocks of palette colours stored under the
 * numbers the windows ask for, so a pixel read back from a window can be matched to its picture.
 */
#include "tests/dialogs/win/DialogTestApp.h"

namespace dlgtest {
namespace {
// A 24 x 24 square of index 0 with a border two pixels wide: columns and rows 0, 1, 22 and 23 take
// the given index.
PictureEntry Ring(int index)
{
    PictureEntry e = Solid(24, 24, 0);
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 24; ++x)
            if (x < 2 || y < 2 || x >= 22 || y >= 22)
                e.pixels[y * 24 + x] = uint8_t(index);
    return e;
}

class CDialogTestApp : public CWinApp {
public:
    CDialogTestApp() : CWinApp("DialogTests") {}
};
CDialogTestApp theApp;
}  // namespace

CWinApp& DialogTestApp() { return theApp; }

void InitDialogTests()
{
    // The static's initialiser runs the lambda once, on the first call.
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        // Entries are replaced by plain indexing, so the table must reach past the highest number
        // used below, 1127 + 2 = 1129.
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
        pics[952] = Solid(608, 340, kMidBackgroundIndex);
        pics[954] = Solid(24, 24, kMidCrestA);
        pics[955] = Solid(24, 24, kMidCrestB);
        pics[424] = Solid(24, 24, kMidNoOwnerIndex);
        pics[394] = Ring(kMidFrameIndex);
        pics[395] = Ring(kMidOwnFrameIndex);
        pics[393] = Ring(kMidMarkIndex);
        // The biography, clan and prestige windows' backgrounds.
        pics[536] = Solid(312, 152, Cube(1, 1, 2));
        pics[542] = Solid(416, 272, Cube(1, 1, 2));
        pics[565] = Solid(272, 308, Cube(1, 1, 2));
        // The castle dialogs' backgrounds, and the command-ready list's marks:
        // in his castle, in a corps, in a work unit.
        pics[561] = Solid(288, 184, Cube(1, 1, 2));
        pics[586] = Solid(248, 104, Cube(1, 1, 2));
        pics[535] = Solid(192, 228, Cube(1, 1, 2));
        pics[396] = Frames(12, 12, {Cube(0, 0, 2), Cube(2, 0, 0), Cube(0, 2, 0)});
        StartTestPictures(pics);
        return true;
    }();
    (void)done;
}

}  // namespace dlgtest
