// The framework document: pictures, buffered-background files and object
// lists kept by window id, their release, and the document's life cycle.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/BufferedDIB.h"
#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "framework/VisualObject.h"

namespace {

// An 8-bit bottom-up BMP file of w x h pixels, every pixel `index`.
std::string WriteBmp(const char* name, int w, int h, BYTE index)
{
    // The file goes to the user's temporary folder, and the test that asks for it deletes it.
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    // BMP rows are padded to a multiple of four bytes: a width of 5 would take 8, while the widths
    // 40 and 64 used here need no padding.
    const int stride = (w + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 8;
    ih.biSizeImage = DWORD(stride * h);
    ih.biClrUsed = 256;
    fh.bfType = 0x4D42;
    // The pixels follow both headers and the full palette: 14 + 40 + 1024 = 1078 bytes. A 40 x 30
    // picture adds 1200, so the file size is 2278.
    fh.bfOffBits = sizeof fh + sizeof ih + 256 * sizeof(RGBQUAD);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::vector<RGBQUAD> colours(256);
    // Gives each index a colour of its own. The members run blue, green, red, so index 7 becomes
    // blue 7, green 7 and red 248.
    for (int i = 0; i < 256; i++)
        colours[size_t(i)] = {BYTE(i), BYTE(i), BYTE(255 - i), 0};
    // Padding bytes get the index too. As all rows are alike, the bottom-up order makes no
    // difference.
    std::vector<BYTE> pixels(ih.biSizeImage, index);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&ih, sizeof ih, 1, f);
    std::fwrite(colours.data(), sizeof(RGBQUAD), colours.size(), f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    std::fclose(f);
    return path;
}

// Returns the picture with one reference, meant to be handed to the document. A test that wants to
// use the picture after the document drops it must retain it once more.
CDIB* MakePicture()
{
    CDIB* p = new CDIB;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    p->CreateFromInfo(&info, 4, 4, 0);
    p->Retain();
    return p;
}

// A document whose main background comes from a file name it is given.
class CFileDoc : public CGameDoc {
public:
    std::string backgroundFile;
    // A result of 0 says that no background is wanted, which is not an error. With 1 the name in
    // out must load, or making the document fails.
    int GetBackgroundFileName(CString& out) override
    {
        if (backgroundFile.empty())
            return 0;
        out = backgroundFile.c_str();
        return 1;
    }
};

const UINT kControl = 2001;
// The id MFC gives the first view in a frame. The document keeps the main background under it and
// treats it differently from a control's id in ReleaseId.
const UINT kView = AFX_IDW_PANE_FIRST;

// The document takes over the caller's reference and adds none: second has 2 before and after it
// is set, and 1 once the document lets go.
TEST(GameDocTest, PicturesAreHeldOnceAndReleasedWhenReplacedOrRemoved)
{
    CGameDoc doc;
    CDIB* first = MakePicture();
    CDIB* second = MakePicture();
    second->Retain();  // the test keeps one of its own
    EXPECT_EQ(doc.SetBackgroundPicture(first, kControl), 1) << "no window has the id";
    EXPECT_EQ(doc.GetBackgroundPicture(kControl), first);
    EXPECT_EQ(doc.GetBackgroundPicture(kView), nullptr);
    doc.SetBackgroundPicture(second, kControl);  // first is released and gone
    EXPECT_EQ(doc.GetBackgroundPicture(kControl), second);
    EXPECT_EQ(second->GetRefCount(), 2);
    doc.RemoveBackgroundPicture(kControl);
    EXPECT_EQ(doc.GetBackgroundPicture(kControl), nullptr);
    EXPECT_EQ(second->GetRefCount(), 1) << "the document let go of its reference";
    second->Release();

    // Two references, as each SetExtraPicture call uses up one. Setting the same picture again
    // releases the old entry's reference, so the count goes from 2 to 1 and the picture survives
    // its own replacement.
    CDIB* extra = MakePicture();
    extra->Retain();
    doc.SetExtraPicture(extra, kView);
    doc.SetExtraPicture(extra, kView);  // the same picture again: the old entry is released
    EXPECT_EQ(extra->GetRefCount(), 1) << "the second call took over the caller's second reference";
    EXPECT_EQ(doc.GetExtraPicture(kView), extra);
    doc.RemoveExtraPicture(kView);
    EXPECT_EQ(doc.GetExtraPicture(kView), nullptr);
}

TEST(GameDocTest, ABufferedBackgroundKeepsItsFileUntilAPlainPictureReplacesIt)
{
    std::string path = WriteBmp("vk_gamedoc_buffered.bmp", 40, 30, 7);
    CGameDoc doc;
    // TRUE asks for a buffered picture, which reads from its file later on. The document therefore
    // has to keep that file open for as long as the picture is in place.
    CDIB* buffered = doc.LoadBackgroundPicture(path.c_str(), TRUE, kControl);
    ASSERT_NE(buffered, nullptr);
    EXPECT_TRUE(buffered->IsKindOf(RUNTIME_CLASS(CBufferedDIB)));
    EXPECT_EQ(doc.GetBackgroundPicture(kControl), buffered);
    CFile* file = doc.GetBackgroundFile(kControl);
    ASSERT_NE(file, nullptr) << "the file stays open for later reading";
    EXPECT_NE(file->m_hFile, CFile::hFileNull);
    EXPECT_EQ(buffered->GetWidth(), 40);

    doc.SetBackgroundPicture(MakePicture(), kControl);
    EXPECT_EQ(doc.GetBackgroundFile(kControl), nullptr) << "a plain picture closes the buffered file";
    // Doubles as a check: Windows refuses to delete a file while a handle without delete sharing
    // is open on it.
    EXPECT_TRUE(::DeleteFileA(path.c_str())) << "no handle is left on the file";

    // Buffered or not, a missing file gives a null picture and leaves no entry, neither picture
    // nor file, under the id.
    EXPECT_EQ(doc.LoadBackgroundPicture("no such file.bmp", TRUE, kView), nullptr);
    EXPECT_EQ(doc.LoadBackgroundPicture("no such file.bmp", FALSE, kView), nullptr);
    EXPECT_EQ(doc.GetBackgroundPicture(kView), nullptr) << "a failed load changes nothing";
    EXPECT_EQ(doc.GetBackgroundFile(kView), nullptr);
}

// GetObjectList makes a missing list and returns the same one afterwards, while FindObjectList
// only looks. The list gets the id it is kept under.
TEST(GameDocTest, ObjectListsAreMadeOnDemandAndReleasedWithTheirId)
{
    CGameDoc doc;
    EXPECT_EQ(doc.FindObjectList(kControl), nullptr) << "finding never makes a list";
    CVisualObjectList* list = doc.GetObjectList(kControl);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetId(), kControl);
    EXPECT_EQ(doc.GetObjectList(kControl), list);
    // The list takes charge of these objects: DeleteContents below empties it, and the test does
    // not delete them itself.
    list->Insert(new CVisualObject);
    list->Insert(new CVisualObject);

    doc.DeleteContents();
    EXPECT_EQ(doc.FindObjectList(kControl), list) << "new contents keep the list";
    EXPECT_EQ(list->GetCount(), 0) << "but not its objects";

    CDIB* extra = MakePicture();
    doc.SetExtraPicture(extra, kControl);
    doc.SetBackgroundPicture(MakePicture(), kControl);
    // The result tells whether a list was there, not whether a picture was dropped. That is why
    // the second call gives 0 although the extra picture is still held.
    EXPECT_EQ(doc.ReleaseId(kControl), 1) << "the id had a list";
    EXPECT_EQ(doc.FindObjectList(kControl), nullptr);
    EXPECT_EQ(doc.GetBackgroundPicture(kControl), nullptr);
    EXPECT_EQ(doc.GetExtraPicture(kControl), extra) << "a control's extra picture stays";
    EXPECT_EQ(doc.ReleaseId(kControl), 0) << "nothing left to release";
    EXPECT_EQ(doc.DeleteObjectList(kControl), 0);
}

// With no windows or views registered, each broadcast gives 0, for a single key as well as for all
// ids.
TEST(GameDocTest, BroadcastsWithoutWindowsReachNobody)
{
    CGameDoc doc;
    EXPECT_EQ(doc.UpdateViews(1, 2, 3, 4, 0x1234), 0);
    EXPECT_EQ(doc.UpdateViews(0, 0, 0, 0, GAMEDOC_ALL_IDS), 0);
    EXPECT_EQ(doc.BeginUpdate(GAMEDOC_ALL_IDS), 0);
    EXPECT_EQ(doc.EndUpdate(GAMEDOC_ALL_IDS), 0);
    EXPECT_EQ(doc.BroadcastPaletteMessage(WM_QUERYNEWPALETTE, 0, 0, GAMEDOC_ALL_IDS), 0);
    EXPECT_EQ(doc.GetView(), nullptr);
    EXPECT_EQ(doc.UnregisterWindow(kControl), 0);
    BYTE map[256] = {};
    EXPECT_EQ(doc.RemapBackgroundColours(256, map, kView), 0) << "no background to remap";
}

// OnNewDocument asks GetBackgroundFileName for a name and loads that file under the main view's
// id. The document is used again for the failing and the empty case, so each call starts from what
// the previous one left.
TEST(GameDocTest, ANewDocumentLoadsItsMainBackgroundOrFails)
{
    std::string path = WriteBmp("vk_gamedoc_main.bmp", 64, 48, 3);
    CFileDoc doc;
    doc.backgroundFile = path;
    ASSERT_TRUE(doc.OnNewDocument());
    CDIB* main = doc.GetBackgroundPicture(kView);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsKindOf(RUNTIME_CLASS(CBufferedDIB))) << "the main background is read buffered";
    EXPECT_NE(doc.GetBackgroundFile(kView), nullptr);
    // Unlike object lists, which outlive this call, the main background and its open file are both
    // dropped, and the file on disk can then be deleted.
    doc.DeleteContents();
    EXPECT_EQ(doc.GetBackgroundPicture(kView), nullptr);
    EXPECT_EQ(doc.GetBackgroundFile(kView), nullptr);
    ::DeleteFileA(path.c_str());

    doc.backgroundFile = "missing background.bmp";
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_FALSE(doc.OnOpenDocument("whatever.sav")) << "the background decides, not the path";
    doc.backgroundFile.clear();
    EXPECT_TRUE(doc.OnNewDocument()) << "no background asked for";
}

}  // namespace

#include "framework/win/VOWindow.h"

namespace {

// A picture window that records what the document asks of it.
class CRecordingWindow : public CVOWindow {
public:
    // The answer is chosen by the test, so that the results of several windows can be told apart
    // once they are combined.
    explicit CRecordingWindow(int answer = 0) : updateAnswer(answer) {}
    // Returns 7 because the document itself gives 1 when no window has the id, so a 7 proves that
    // the window was asked. The picture is only remembered for comparison, without a reference.
    int SetBackground(CDIB* p) override
    {
        background = p;
        return 7;
    }
    int Update(int type, int a, int b, int c) override
    {
        updates.push_back({type, a, b, c});
        return updateAnswer;
    }
    CDIB* background = nullptr;
    std::vector<std::vector<int>> updates;
    int updateAnswer;
};

// CView cannot be used directly, since OnDraw is pure virtual. This one is not a picture window,
// so the document has to find it by its control id.
class CPlainView : public CView {
public:
    void OnDraw(CDC*) override {}
};

TEST(GameDocWindowsTest, RegisteringAnIdTwiceKeepsOnlyTheSecondWindow)
{
    CGameDoc doc;
    // No real windows are created: registering and forwarding work on the C++ objects alone.
    CRecordingWindow first, second;
    EXPECT_EQ(doc.RegisterWindow(&first, kControl), nullptr);
    EXPECT_EQ(first.GetGameDocument(), &doc);
    EXPECT_EQ(doc.RegisterWindow(&second, kControl), &first) << "the window registered before is returned";
    EXPECT_EQ(doc.GetWindow(kControl), &second);

    CDIB* p = MakePicture();
    EXPECT_EQ(doc.SetBackgroundPicture(p, kControl), 7) << "the registered window's answer";
    EXPECT_EQ(second.background, p);
    EXPECT_EQ(first.background, nullptr);

    // Returns 1 as the id was registered; an unknown id gives 0. It also clears the window's
    // pointer to the document.
    EXPECT_EQ(doc.UnregisterWindow(kControl), 1);
    EXPECT_EQ(doc.GetWindow(kControl), nullptr);
    EXPECT_EQ(second.GetGameDocument(), nullptr);
    EXPECT_EQ(doc.GetBackgroundPicture(kControl), nullptr) << "unregistering releases the id";
}

TEST(GameDocWindowsTest, UpdatesGoToTheWindowOfTheKeyOrToAll)
{
    CGameDoc doc;
    // The answers 1, 2 and 4 are separate bits, so a combined result of 7 shows that every window
    // was asked.
    CRecordingWindow one(1), two(2), four(4);
    doc.RegisterWindow(&one, 10);
    doc.RegisterWindow(&two, 11);
    doc.RegisterWindow(&four, 12);

    EXPECT_EQ(doc.UpdateViews(3, 5, 6, 7, 11), 2) << "the key's window answers";
    EXPECT_TRUE(one.updates.empty());
    ASSERT_EQ(two.updates.size(), 1u);
    EXPECT_EQ(two.updates[0], (std::vector<int>{3, 5, 6, 7}));

    EXPECT_EQ(doc.UpdateViews(0, 0, 0, 0, GAMEDOC_ALL_IDS), 1 | 2 | 4) << "every answer or-ed";
    EXPECT_EQ(one.updates.size(), 1u);
    EXPECT_EQ(four.updates.size(), 1u);
    EXPECT_EQ(doc.UpdateViews(1, 0, 0, 0, 99), 0) << "no window of that key: nothing runs";
    // One update came from its own key and one from the broadcast; key 99 added none.
    EXPECT_EQ(two.updates.size(), 2u);

    // Batches nest by count, here 1, 2, 1, 0. Only the step away from 0 and the step back to it
    // return 1.
    EXPECT_EQ(doc.BeginUpdate(11), 1) << "the outermost batch of that window";
    EXPECT_EQ(doc.BeginUpdate(11), 0);
    EXPECT_EQ(doc.EndUpdate(11), 0);
    EXPECT_EQ(doc.EndUpdate(11), 1);
    // The windows are declared after the document and so are destroyed before it. Unregistering
    // them first keeps the document from holding pointers to dead windows.
    for (UINT id : {10u, 11u, 12u})
        doc.UnregisterWindow(id);
}

TEST(GameDocWindowsTest, TheMainViewIsFoundByItsControlIdAndReleasesItsExtraPicture)
{
    // A child window needs a parent. This one uses a system class, so nothing has to be
    // registered, and it is not shown.
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    // Made with new because an MFC view deletes itself once its window is destroyed.
    CPlainView* view = new CPlainView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), CWnd::FromHandle(parent), kView));
    CGameDoc doc;
    doc.AddView(view);
    EXPECT_EQ(doc.GetView(), view) << "a view that is no picture window, by its control id";
    EXPECT_EQ(doc.FindView(kControl), nullptr);
    EXPECT_EQ(doc.SetBackgroundPicture(MakePicture(), kView), 1);

    CDIB* extra = MakePicture();
    doc.SetExtraPicture(extra, kView);
    // For the main view's id the extra picture is dropped as well, whereas a control's extra
    // picture outlives the same call.
    doc.ReleaseId(kView);
    EXPECT_EQ(doc.GetExtraPicture(kView), nullptr) << "the view's extra picture goes with its id";
    EXPECT_EQ(doc.GetBackgroundPicture(kView), nullptr);

    // MFC deletes a document when its last view goes. This one lives on the stack, so that must be
    // switched off before the view is destroyed.
    doc.m_bAutoDelete = FALSE;
    view->DestroyWindow();  // the view deletes itself and leaves the document
    EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
    ::DestroyWindow(parent);
}

}  // namespace
