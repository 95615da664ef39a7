// The list dialogs under Wine: choosing with a maximum of one, none or
// several, disabled rows, presets, the tabs and the custom set, sorting by a
// header click, the window's place, and the information variants' hub kinds
// and the windows their rows open.
#include "dialogs/win/RecordListDlgs.h"
#include "records/Daimyou.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "shell/InfoWindows.h"
#include "shell/SelectionHub.h"
#include "tests/dialogs/ListIds.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dlgtest;

// A dialog whose opening runs a script; its record selections are noted
// instead of reaching a document.
template <class Base>
class Scripted : public Base {
public:
    using Base::Base;
    // The base class opens first, so the script finds the list, the tabs and the buttons already
    // set up. The base's result is handed back unchanged, whatever the script did.
    BOOL OnInitDialog() override
    {
        const BOOL result = Base::OnInitDialog();
        // Modeless tests leave the script unset and drive the dialog from outside; calling an
        // empty std::function would throw.
        if (onInit)
            onInit(*this);
        return result;
    }
    void SelectRecord(int hubKind, CDataObject* record, const CRuntimeClass* window) override
    {
        selected.push_back({hubKind, record, window});
    }
    void PostToProcess(int32_t code, int32_t a, int32_t b) override { posted.push_back({code, a, b}); }
    // Plays a mouse click on a row, or beside the rows for -1. The notification is a bare NMHDR
    // with no row in it, so the row is told through the list's selection, which has to be set
    // before the message goes out. SendMessage returns only when the dialog has handled the click,
    // so callers can check the outcome at once.
    void ClickRow(int row)
    {
        CRecordListCtrl& list = *this->GetListCtrl();
        // Index -1 means every item: an earlier click's selection must not linger, above all when
        // the new click is beside the rows.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        if (row >= 0)
            list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        NMHDR hdr = {list.m_hWnd, UINT_PTR(kListRows), UINT(NM_CLICK)};
        ::SendMessageA(this->m_hWnd, WM_NOTIFY, kListRows, reinterpret_cast<LPARAM>(&hdr));
    }
    // Sends what the list control sends for a click on a heading: the column travels in iSubItem
    // and iItem is -1. The rows are reordered, if at all, before this returns.
    void ClickHeader(int column)
    {
        CRecordListCtrl& list = *this->GetListCtrl();
        NMLISTVIEW nm = {};
        nm.hdr = {list.m_hWnd, UINT_PTR(kListRows), UINT(LVN_COLUMNCLICK)};
        nm.iItem = -1;
        nm.iSubItem = column;
        ::SendMessageA(this->m_hWnd, WM_NOTIFY, kListRows, reinterpret_cast<LPARAM>(&nm));
    }
    // Setting the current tab from code raises no TCN_SELCHANGE, so the notification a user's
    // click would cause is sent by hand. Without it the tab would change but the dialog would not
    // hear of it.
    void PickTab(int index)
    {
        this->GetTabs().SetCurSel(index);
        NMHDR hdr = {this->GetTabs().m_hWnd, UINT_PTR(kListTabs), UINT(TCN_SELCHANGE)};
        ::SendMessageA(this->m_hWnd, WM_NOTIFY, kListTabs, reinterpret_cast<LPARAM>(&hdr));
    }
    std::string TabText(int index)
    {
        CString text;
        this->GetTabs().GetItemText(index, text);
        return static_cast<LPCSTR>(text);
    }
    // Gives the heading the list control holds now, so it follows the tab last picked. A column
    // that does not exist gives an empty string.
    std::string Header(int column)
    {
        char text[64] = {};
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT;
        col.pszText = text;
        col.cchTextMax = sizeof text;
        return this->GetListCtrl()->GetColumn(column, &col) ? text : "";
    }
    // Its own style: the dialog itself shows only after its opening.
    bool Shown(int id) { return (this->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }

    // One noted SelectRecord call. The pointers are kept only to be compared for identity; nothing
    // here owns or reads through them.
    struct Selection {
        int kind;
        CDataObject* record;
        const CRuntimeClass* window;
    };
    struct Posted {
        int32_t code, a, b;
    };
    // Set this before the dialog opens. In a modal test it runs inside DoModal, before the message
    // loop, so a script ends by posting a command: the message waits in the queue and closes the
    // dialog once the loop starts.
    std::function<void(Scripted&)> onInit;
    std::vector<Selection> selected;
    std::vector<Posted> posted;
};

// Five castles: 0-2 Oda's (so owner id 3), 5 Takeda's (7), 10 empty.
class ListDlgs : public ::testing::Test {
protected:
    // The order of the ids fixes the row numbers used throughout: row 0 is castle 0, row 1 castle
    // 1, row 2 castle 5 and row 3 castle 10. Castle 2 is left out of the list.
    void SetUp() override
    {
        InitDialogTests();
        b.BuildStandard();
        b.AddCastle(10, "空", 90, 40);
        for (int id : {0, 1, 5, 10})
            castles.AddTail(CShiroHandle(id));
    }
    // Opens a 420 by 300 window at the given left edge and lets its pending messages run before
    // handing it over. The list has yet to be filled through OnHubUpdate. The caller owns the
    // object and destroys the window before letting go of it. The check is an EXPECT because
    // gtest's ASSERT macros need a function returning void.
    template <class Dlg>
    std::unique_ptr<Dlg> Modeless(int x)
    {
        std::unique_ptr<Dlg> d(new Dlg);
        const CRect at(x, 40, x + 420, 340);
        EXPECT_TRUE(d->CreateModeless(nullptr, &at));
        d->ShowWindow(SW_SHOW);
        Pump();
        return d;
    }

    WorldBuilder b;
    CShiroList castles;
};

// The buttons that show when several rows may be chosen and stay hidden when the maximum is one.
const int kButtons[] = {IDOK, IDCANCEL, kListSelectAll, kListClearAll};

// Handed to SwapOption, where a true answer disables the row. The cast holds only for lists of
// castles.
bool IsTakedaCastle(const CDataObject* record) { return static_cast<const CShiro*>(record)->GetId() == 5; }

TEST_F(ListDlgs, RowClickEndsAChoiceOfOneOnly)
{
    const struct {
        int max;
        int row;          // clicked
        bool lockTakeda;  // row 2 is Takeda's castle
        // With 0 the posted Cancel is what ends the dialog, so DoModal is expected to give
        // IDCANCEL.
        INT_PTR result;   // 0: still open after the click
        const char* chosen;
    } cases[] = {
        {1, 1, false, IDOK, "1"},
        {1, 2, true, IDOK, ""},   // a disabled row is counted, never chosen
        {0, 1, false, 0, ""},     // an information list stays open
        {3, 1, false, 0, ""},     // several only tick
        {1, -1, false, 0, ""},    // beside the rows
    };
    for (const auto& c : cases) {
        Scripted<CShiroListDlg> dlg(castles, c.max, nullptr);
        if (c.lockTakeda)
            dlg.SwapOption(IsTakedaCastle);
        // The click comes first and Cancel is posted behind it. If the click ends the dialog, its
        // IDOK stands; if not, the Cancel closes it, so DoModal cannot wait forever. A maximum of
        // 1 with row 1 gives IDOK, a maximum of 3 with the same row gives IDCANCEL.
        dlg.onInit = [&](Scripted<CShiroListDlg>& d) {
            d.ClickRow(c.row);
            ::PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        };
        const INT_PTR result = dlg.DoModal();
        CShiroList chosen;
        dlg.GetSelection(chosen);
        if (c.result == IDOK) {
            EXPECT_EQ(result, IDOK) << "maximum " << c.max << ", row " << c.row;
            EXPECT_EQ(Ids(chosen), c.chosen) << "maximum " << c.max << ", row " << c.row;
        } else {
            EXPECT_EQ(result, IDCANCEL) << "maximum " << c.max << ", row " << c.row << ": the click did not end it";
            EXPECT_EQ(Ids(chosen), "") << "Cancel empties the choice";
        }
    }
}

TEST_F(ListDlgs, SeveralChoicesShowTheButtonsAndTakeTheTickedRows)
{
    CShiroList preset;
    preset.AddTail(CShiroHandle(5));   // disabled, still ticked and chosen
    preset.AddTail(CShiroHandle(12));  // not on offer
    CShiroList offered = castles;
    Scripted<CShiroListDlg> dlg(offered, 3, nullptr);
    dlg.SwapOption(IsTakedaCastle);
    // The preset is accepted although castle 12 has no row; that entry simply never reaches the
    // result.
    EXPECT_TRUE(dlg.SetSelection(preset));
    std::string seen;
    dlg.onInit = [&](Scripted<CShiroListDlg>& d) {
        for (int id : kButtons)
            EXPECT_TRUE(d.Shown(id)) << "button " << id;
        // Row 2 is castle 5: the preset's tick is there from the opening even though the row is
        // disabled.
        EXPECT_EQ(d.GetList().GetRowState(2), kRowChecked);
        EXPECT_EQ(d.GetList().GetRowState(0), kRowUnchecked);
        // Ticks castle 10 as a user would. With the preset's castle 5 that makes two of the three
        // allowed, and the result below reads "5 10", in row order and without 12.
        d.GetList().SetRowState(3, kRowChecked);
        ::PostMessageA(d.m_hWnd, WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CShiroList chosen;
    dlg.GetSelection(chosen);
    EXPECT_EQ(Ids(chosen), "5 10");
    EXPECT_EQ(dlg.GetHelpId(), 2870u);

    // One choice: no buttons; a preset chooses nothing.
    Scripted<CShiroListDlg> single(castles, 1, nullptr);
    single.SetSelection(preset);
    single.onInit = [&](Scripted<CShiroListDlg>& d) {
        for (int id : kButtons)
            EXPECT_FALSE(d.Shown(id)) << "button " << id;
        CShiroList now;
        // The returned count is checked while the dialog is still open, so the zero comes from the
        // ignored preset and not from cancelling.
        EXPECT_EQ(d.GetSelection(now), 0);
        ::PostMessageA(d.m_hWnd, WM_COMMAND, kCloseButtonId, 0);
    };
    EXPECT_EQ(single.DoModal(), IDCANCEL) << "the strip's close button cancels";
}

TEST_F(ListDlgs, TabsCustomSetAndRefillsKeepTheShownSet)
{
    auto d = Modeless<Scripted<CShiroListInfoDlg>>(30);
    EXPECT_EQ(d->GetTabs().GetItemCount(), 3);
    EXPECT_EQ(d->TabText(0), "狀態");
    // The list arrives by pointer, as a hub update delivers it; the rows are filled from it in
    // list order.
    d->OnHubUpdate(&castles);
    EXPECT_EQ(d->Header(0), "城名");
    EXPECT_EQ(d->Header(1), "統治大名");
    EXPECT_EQ(d->GetListCtrl()->GetColumnWidth(2), 136) << "城主";
    d->PickTab(2);
    EXPECT_EQ(d->Header(1), "商人");
    CShiroList fewer;
    fewer.AddTail(CShiroHandle(5));
    // The third tab is still picked here, so a refill that went back to the first set would show
    // 統治大名 in column 1 again.
    d->OnHubUpdate(&fewer);
    EXPECT_EQ(d->Header(1), "商人") << "a refill keeps the tab";
    EXPECT_EQ(d->GetListCtrl()->GetItemCount(), 1);
    d->OnHubUpdate(nullptr);
    EXPECT_EQ(d->GetListCtrl()->GetItemCount(), 0) << "no list: an empty one";
    d->DestroyWindow();

    // A custom set comes first and shows first. The dialog keeps its own copy:
    // the caller's columns may be gone by the time it opens.
    std::vector<uint8_t> custom = {13, 6};
    Scripted<CShiroListDlg> chooser(castles, 1, nullptr);
    // A missing column array is refused and adds no tab: the count checked below is the usual
    // three plus the one accepted set.
    EXPECT_FALSE(chooser.SetCustomColumnSet(nullptr, 2, "x"));
    EXPECT_TRUE(chooser.SetCustomColumnSet(custom.data(), 2, "兵力"));
    // Overwrites the caller's bytes before the opening. A dialog that had kept only the pointer
    // would now read zeros, and the two headings checked below would not come out.
    custom.assign({0, 0});
    chooser.onInit = [&](Scripted<CShiroListDlg>& dlg) {
        EXPECT_EQ(dlg.GetTabs().GetItemCount(), 4);
        EXPECT_EQ(dlg.TabText(0), "兵力");
        EXPECT_EQ(dlg.TabText(1), "狀態");
        // The set's two entries appear as columns 1 and 2 in the order given, 13 and then 6;
        // column 0 is not taken from the set.
        EXPECT_EQ(dlg.Header(1), "士兵");
        EXPECT_EQ(dlg.Header(2), "防禦度");
        ::PostMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    };
    chooser.DoModal();
}

TEST_F(ListDlgs, HeaderClicksSortDescendingThenAscending)
{
    // Indexed by place in the list, not by castle id: castle 5 gets 200 gold and 900 soldiers. The
    // figures are all different and rank the castles differently, so gold falls as 0 5 1 10 and
    // soldiers as 5 0 1 10, and neither matches the list order.
    const int gold[4] = {300, 100, 200, 0}, soldiers[4] = {500, 200, 900, 0};
    int i = 0;
    for (POSITION pos = castles.GetHeadPosition(); pos; ++i) {
        CShiroHandle c = castles.GetNext(pos);
        c->SetGold(gold[i]);
        c->SetSoldiers(soldiers[i]);
    }
    auto d = Modeless<Scripted<CShiroListInfoDlg>>(40);
    d->OnHubUpdate(&castles);
    // GetAll hands back the records in the order the rows stand now, which makes the sorting
    // visible as a string of ids.
    auto order = [&] {
        CShiroList rows;
        d->GetAll(rows);
        return Ids(rows);
    };
    EXPECT_EQ(order(), "0 1 5 10");
    // The steps build on each other: each one starts from the order, the tab and the last clicked
    // column left by the step before, so they cannot be rearranged or run alone.
    const struct {
        int tab;  // -1: stay
        int column;
        const char* order;
    } clicks[] = {
        {-1, 7, "0 5 1 10"},  // 金錢: the largest first
        {-1, 7, "10 1 5 0"},  // then reversed
        {1, 3, "5 0 1 10"},   // 士兵, another column: largest first again
        {0, -1, "5 0 1 10"},  // a change of tab keeps the rows' order
        {1, 3, "10 1 0 5"},   // and the clicked column: the same header reverses
        {-1, 12, "10 1 0 5"}, // beyond the set: nothing
    };
    for (const auto& c : clicks) {
        // The tab goes first because a column number counts within the set on show: column 3 is
        // the soldiers only under tab 1.
        if (c.tab >= 0)
            d->PickTab(c.tab);
        if (c.column >= 0)
            d->ClickHeader(c.column);
        EXPECT_EQ(order(), c.order) << "tab " << c.tab << ", column " << c.column;
    }
    // A refill puts the list order back.
    d->OnHubUpdate(&castles);
    EXPECT_EQ(order(), "0 1 5 10");
    d->DestroyWindow();
}

TEST_F(ListDlgs, ModalListReopensAtItsSizeFittedToTheScreen)
{
    CWinApp& app = DialogTestApp();
    const CSize screen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    // The place is kept under the dialog's own kind (the test's class, here).
    Scripted<CShiroListDlg> big(castles, 1, nullptr);
    const CString kind = big.GetPlaceKindName();
    // The stored place must be in the profile before the dialog opens. Its width is 300 more than
    // the screen's, while the height of 400 is meant to fit and come through unchanged.
    app.WriteProfileInt("Window", kind + " Pos", PackProfilePoint(200, 200));
    app.WriteProfileInt("Window", kind + " Size", PackProfilePoint(screen.cx + 300, 400));
    CRect opened;
    big.onInit = [&](Scripted<CShiroListDlg>& d) {
        d.GetWindowRect(&opened);
        ::PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    };
    big.DoModal();
    EXPECT_EQ(opened.Width(), screen.cx) << "an oversized size fits the screen";
    EXPECT_EQ(opened.Height(), 400);

    // Closed at 360 x 240: stored as its centre and size, and reopened so.
    CRect closed;
    Scripted<CShiroListDlg> sized(castles, 1, nullptr);
    sized.onInit = [&](Scripted<CShiroListDlg>& d) {
        d.MoveWindow(100, 80, 360, 240);
        d.GetWindowRect(&closed);
        ::PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    };
    sized.DoModal();
    // The centre of the closed window: 100 + 360 / 2 = 280 across and 80 + 240 / 2 = 200 down.
    EXPECT_EQ(int(app.GetProfileInt("Window", kind + " Pos", 0)), PackProfilePoint(280, 200));
    EXPECT_EQ(int(app.GetProfileInt("Window", kind + " Size", 0)), PackProfilePoint(360, 240));
    CRect again;
    // A fresh object, so the size cannot come from fields of the dialog that was closed; it has to
    // come back from the stored place.
    Scripted<CShiroListDlg> reopened(castles, 1, nullptr);
    reopened.onInit = [&](Scripted<CShiroListDlg>& d) {
        d.GetWindowRect(&again);
        ::PostMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    };
    reopened.DoModal();
    EXPECT_EQ(again.Size(), CSize(360, 240));
}

// A window class per record window the rows open.
struct Registered {
    // Registers the address of a separate blank class for each window kind. The classes are never
    // used to create a window; their addresses alone tell which kind a row asked for. The array is
    // initialised before this body runs, although it is declared last.
    Registered()
    {
        for (int i = 0; i < static_cast<int>(InfoWindow::Count); ++i)
            RegisterInfoWindow(static_cast<InfoWindow>(i), &classes[i]);
    }
    // Clears every entry, so that the registry keeps no pointer into the array once it is gone and
    // later tests start without registered windows.
    ~Registered()
    {
        for (int i = 0; i < static_cast<int>(InfoWindow::Count); ++i)
            RegisterInfoWindow(static_cast<InfoWindow>(i), nullptr);
    }
    const CRuntimeClass* Of(InfoWindow w) const { return &classes[static_cast<int>(w)]; }
    CRuntimeClass classes[static_cast<int>(InfoWindow::Count)] = {};
};

// Fills a list dialog, clicks one row and checks the single selection it makes: hub kind, record
// and window class. A null window means that the click must select nothing, and then the hub kind
// and record passed in are not looked at. The list has to stay open either way.
template <class Dlg, class List>
void ExpectRowOpens(const List& list, int row, int hubKind, const CDataObject* record, const CRuntimeClass* window,
                    const char* what)
{
    std::unique_ptr<Scripted<Dlg>> d(new Scripted<Dlg>);
    const CRect at(60, 60, 460, 360);
    ASSERT_TRUE(d->CreateModeless(nullptr, &at)) << what;
    d->OnHubUpdate(&list);
    d->ClickRow(row);
    EXPECT_TRUE(::IsWindow(d->m_hWnd)) << what << ": the list stays open";
    if (!window) {
        EXPECT_TRUE(d->selected.empty()) << what;
    } else {
        // An ASSERT, since the lines below index the first entry and must not run when there is
        // none.
        ASSERT_EQ(d->selected.size(), 1u) << what;
        EXPECT_EQ(d->selected[0].kind, hubKind) << what;
        EXPECT_EQ(d->selected[0].record, record) << what;
        EXPECT_EQ(d->selected[0].window, window) << what;
    }
    d->DestroyWindow();
}

TEST_F(ListDlgs, InformationListsFollowTheirHubKindsAndOpenTheRecordsWindow)
{
    // The chooser at the end is the contrast: it follows no hub kind, while the information lists
    // each name their own.
    const struct {
        CRuntimeClass* cls;
        int hubKind;
        unsigned help;
    } kinds[] = {
        {RUNTIME_CLASS(CBushouListInfoDlg), kHubBushouList, 2500},
        {RUNTIME_CLASS(CBushouListGundanDlg), kHubGundanUnit, 2640},
        {RUNTIME_CLASS(CShiroListInfoDlg), kHubShiroList, 2830},
        {RUNTIME_CLASS(CUnitListInfoDlg), kHubUnitList, 2400},
        {RUNTIME_CLASS(CYakushokuListInfoDlg), kHubYakushokuList, 2860},
        {RUNTIME_CLASS(CDaimyouListInfoDlg), kHubDaimyouList, 2620},
        {RUNTIME_CLASS(CCountryListInfoDlg), kHubCountryList, 2610},
        {RUNTIME_CLASS(CHimeListInfoDlg), kHubHimeList, 2690},
        {RUNTIME_CLASS(CItemListInfoDlg), kHubItemList, 2740},
        {RUNTIME_CLASS(CKaniListInfoDlg), kHubKaniList, 2760},
        {RUNTIME_CLASS(CShiroListDlg), kHubNone, 2870},
    };
    for (const auto& k : kinds) {
        // Built by its runtime class alone, with no window: the hub kind and help id must be right
        // as soon as the object is constructed. The cast gives null for a class that is not a
        // CVesk5Dlg, hence the ASSERT before it is used.
        std::unique_ptr<CObject> o(k.cls->CreateObject());
        CVesk5Dlg* d = DYNAMIC_DOWNCAST(CVesk5Dlg, o.get());
        ASSERT_NE(d, nullptr) << k.cls->m_lpszClassName;
        EXPECT_EQ(d->GetHubKind(), k.hubKind) << k.cls->m_lpszClassName;
        EXPECT_EQ(d->GetHelpId(), k.help) << k.cls->m_lpszClassName;
    }

    // Must be in place before the first click, and lives to the end of the test so that the
    // addresses compared stay valid.
    Registered windows;
    CShiroList shiro = castles;
    ExpectRowOpens<CShiroListInfoDlg>(shiro, 2, kHubShiro, CShiroHandle(5).Get(), windows.Of(InfoWindow::Shiro),
                                      "castle");
    CDaimyouList clans;
    clans.AddTail(b.oda);
    clans.AddTail(b.takeda);
    ExpectRowOpens<CDaimyouListInfoDlg>(clans, 1, kHubDaimyou, b.takeda.Get(), windows.Of(InfoWindow::Daimyou),
                                        "daimyo");
    CBushouList generals;
    generals.AddTail(b.odaHead);
    generals.AddTail(b.odaRetainer);
    ExpectRowOpens<CBushouListInfoDlg>(generals, 1, kHubBushou, b.odaRetainer.Get(), windows.Of(InfoWindow::Bushou),
                                       "general");
    ExpectRowOpens<CBushouListInfoDlg>(generals, -1, 0, nullptr, nullptr, "a click beside the rows");
    CItemList items;
    items.AddTail(b.odaSword);
    ExpectRowOpens<CItemListInfoDlg>(items, 0, kHubItem, b.odaSword.Get(), windows.Of(InfoWindow::Item), "treasure");
    // A rank's row has no record window to open, so clicking it selects nothing, though the row
    // itself is there.
    CKaniList ranks;
    CKaniHandle(3)->SetName("大納言");
    ranks.AddTail(CKaniHandle(3));
    ExpectRowOpens<CKaniListInfoDlg>(ranks, 0, 0, nullptr, nullptr, "court rank");

    // A corps opens the corps window, a work unit its own.
    CNaiseiUnitHandle work = b.AddWorkUnit(b.odaBranch, {b.odaOfficer}, 55, 65);
    // Both kinds of unit sit in one list under the common handle type, so the dialog must tell
    // them apart row by row: the same list gives a different hub kind and window for row 0 and row
    // 1.
    CUnitList units;
    units.AddTail(ToUnitHandle(b.odaCorps));
    units.AddTail(ToUnitHandle(work));
    ExpectRowOpens<CUnitListInfoDlg>(units, 0, kHubGundanUnit, ToUnitHandle(b.odaCorps).Get(),
                                     windows.Of(InfoWindow::GundanUnit), "corps");
    ExpectRowOpens<CUnitListInfoDlg>(units, 1, kHubNaiseiUnit, ToUnitHandle(work).Get(),
                                     windows.Of(InfoWindow::NaiseiUnit), "work unit");

    // The castle row also tells the running process.
    std::unique_ptr<Scripted<CShiroListInfoDlg>> d(new Scripted<CShiroListInfoDlg>);
    const CRect at(60, 60, 460, 360);
    ASSERT_TRUE(d->CreateModeless(nullptr, &at));
    d->OnHubUpdate(&shiro);
    d->ClickRow(1);
    // Exactly one message per click; its third value is left unchecked.
    ASSERT_EQ(d->posted.size(), 1u);
    EXPECT_EQ(d->posted[0].code, 1);
    EXPECT_EQ(d->posted[0].a, 1);
    d->DestroyWindow();
}

TEST_F(ListDlgs, CorpsMembersShowUnderTheCorpsSet)
{
    auto d = Modeless<Scripted<CBushouListGundanDlg>>(50);
    EXPECT_EQ(d->TabText(0), "部隊");
    EXPECT_EQ(d->GetTabs().GetItemCount(), 6);
    // This dialog is given the corps itself and not a list, and fills its rows with the corps's
    // members, here generals 15 and 16.
    d->OnHubUpdate(ToUnitHandle(b.odaCorps).Get());
    CBushouList rows;
    d->GetAll(rows);
    EXPECT_EQ(Ids(rows), "15 16");
    EXPECT_EQ(d->Header(5), "士兵數");
    // With no corps the rows must go, rather than the last corps's members staying on show.
    d->OnHubUpdate(nullptr);
    EXPECT_EQ(d->GetListCtrl()->GetItemCount(), 0);
    d->DestroyWindow();
}

}  // namespace
