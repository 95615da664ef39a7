// The castle dialogs under Wine: the delegation dialog's clicks choose a
// policy and drop a target it cannot have, its target button offers the
// policy's castles on the middle map in mode 7, OK writes the choice and
// Cancel nothing; the naming dialog's OK follows the name, the preview its
// title, and a full-width space is refused with the dialog left open; the
// command-ready list shows who can still act and sends the main map to him.
#include "commands/ShiroDelegateCommand.h"
#include "dialogs/CastleNaming.h"
#include "dialogs/win/CastleDialogs.h"
#include "dialogs/win/CommandBushouListDlg.h"
#include "framework/DIB.h"
#include "map/MainMapArea.h"
#include "map/win/MiddleMapDlg.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/Process.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/TurnOrder.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MessageAsm.h"
#include "tools/kit/MiddleMapKit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dlgtest;

// Ends whatever modal dialog a fault would leave open for ever.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD)
{
    // The timer belongs to no window, so whichever message loop runs on this thread calls this, a
    // modal one included. The result -7 is neither IDOK nor IDCANCEL, so the waiting DoModal()
    // check fails instead of hanging. The timer repeats every 8 seconds, which also ends dialogs
    // nested in one another.
    if (HWND active = ::GetActiveWindow())
        ::EndDialog(active, -7);
}

// Messages 1031 to 1035 are the explanations of the delegation choices 0 to 4: choice 3 shows
// 1034, "內政說明". The "[$]" closing each text does not appear in the dialog.
const char kMessages[] =
    "@1031\n不委任[$]\n@1032\n積極攻勢說明[$]\n@1033\n消極攻勢說明[$]\n@1034\n內政說明[$]\n@1035\n支援說明[$]\n"
    "@1208\n決定委任[$]\n@1211\n決定命名[$]\n";

class CastleDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDialogTests();
        ASSERT_TRUE((frame = OpenTestDocument(doc)) != nullptr);
        // Collects the notices sent through the document; the ready list tests read the map moves
        // from it.
        recorder = AttachFlowChild<CNoticeRecorder>(*doc);

        CMessageAsmLimits limits;
        MessageBlocks blocks;
        std::string error;
        ASSERT_TRUE(AssembleMessages(kMessages, limits, &blocks, &error)) << error;
        // The assembled blocks are served from memory, and must be in place before Open() asks for
        // messages.
        messages.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
        ASSERT_EQ(1, messages.Open(15, 3095, 32768));
        SetMessageManagers(&messages, nullptr);

        b.reset(new WorldBuilder);
        b->BuildStandard();
        b->oda->SetPlayer();
        // Oda gets a second province with two castles, so that mino has an own neighbour to choose
        // and both have an owner.
        b->AddProvince(2, "美濃");
        mino = b->AddCastle(10, "岐阜", 60, 20, b->oda);
        minoBranch = b->AddCastle(11, "大垣", 62, 24, b->oda);
        CDaimyouList order;
        order.AddTail(b->oda);
        order.AddTail(b->takeda);
        // The ready list depends on this order: with Oda at its head it shows Oda's generals, and
        // with an empty order it shows nobody.
        SetTurnOrder(order);
        giveUp = ::SetTimer(nullptr, 0, 8000, &GiveUp);
    }
    void TearDown() override
    {
        ::KillTimer(nullptr, giveUp);
        // The managers are reached through a global pointer, which must not outlast the fixture's
        // messages member.
        SetMessageManagers(nullptr, nullptr);
        b.reset();
        CloseTestDocument(doc);
    }

    // The buffer starts as an empty string, so a control without text reads as "". Longer text is
    // cut to 255 bytes and the terminator.
    static std::string Text(HWND dialog, int id)
    {
        char text[256] = "";
        ::GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
    // Goes straight to the dialog and returns when its handler is done. Unlike a real click it
    // also gets through while the button is disabled, which the empty ready list test uses.
    static void Press(HWND dialog, int id)
    {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    // The choices are areas of the dialog's own client surface, so both messages go to the dialog
    // window and not to a control.
    static void ClickAt(HWND dialog, int x, int y)
    {
        ::SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    CMessageManager messages{"test.msg"};
    std::unique_ptr<CVesk5Doc> doc;
    CNoticeRecorder* recorder = nullptr;
    CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> b;
    CShiroHandle mino, minoBranch;
    UINT_PTR giveUp = 0;
};

// ---- delegation

// The dialog with a script run once it is open, and the picker answered by
// the test: it records what it was offered and answers the castle set.
class CScriptedDelegateDlg : public CShiroDelegateDlg {
public:
    explicit CScriptedDelegateDlg(CShiroHandle castle) : CShiroDelegateDlg(castle, nullptr) {}
    BOOL OnInitDialog() override
    {
        // The base builds the controls first; the script then runs inside DoModal() but ahead of
        // its message loop. A script therefore ends the dialog with a posted command, handled
        // after this method has returned.
        CShiroDelegateDlg::OnInitDialog();
        if (script)
            script(*this);
        return TRUE;
    }
    // The picture's phase tells the selection: 0 for the selected choice, 1 for the others.
    int Phase(int choice) const { return m_choicePictures[choice].GetPicture()->GetPhase(); }

    std::function<void(CScriptedDelegateDlg&)> script;
    bool realPicker = false;
    CShiroHandle answer;
    std::vector<CShiroList> offers;

protected:
    // Stands in for the map unless realPicker is set. The offer is stored as a copy, so a script
    // can look at it after the press. An unset answer is an invalid castle and so counts as
    // nothing picked.
    BOOL PickTarget(const CShiroList& offer, CShiroHandle& picked) override
    {
        if (realPicker)
            return CShiroDelegateDlg::PickTarget(offer, picked);
        offers.push_back(offer);
        picked = answer;
        return IsValidShiro(answer);
    }
};

// The centre of a choice's click area, in client pixels.
POINT ChoicePoint(int choice) { return {52 + 48 * choice, 48}; }

bool Holds(const CShiroList& list, CShiroHandle castle) { return list.FindPosition(castle, nullptr, nullptr) != nullptr; }

TEST_F(CastleDialogsTest, DelegationClicksChooseAPolicyAndOkWritesIt)
{
    // The script does its checks while the dialog is open; what OK wrote to the castle is checked
    // after DoModal() has returned.
    CScriptedDelegateDlg dlg(mino);
    dlg.script = [&](CScriptedDelegateDlg& d) {
        HWND w = d.m_hWnd;
        EXPECT_EQ(0, d.Phase(0)) << "no delegation is selected";
        for (int c = 1; c < kDelegateChoices; ++c)
            EXPECT_EQ(1, d.Phase(c)) << "choice " << c;
        EXPECT_TRUE(Enabled(w, IDOK)) << "no delegation can always be confirmed";
        EXPECT_FALSE(Enabled(w, kDelegateTargetButton));
        EXPECT_EQ("", Text(w, kDelegateExplanation));

        // 內政: an own castle wanted before OK.
        const POINT home = ChoicePoint(3);
        // ChoicePoint(3) is x = 52 + 48 * 3 = 196, y = 48.
        ClickAt(w, home.x, home.y);
        EXPECT_EQ(3, d.GetChoice());
        EXPECT_EQ(1, d.Phase(0));
        EXPECT_EQ(0, d.Phase(3));
        EXPECT_EQ("內政說明", Text(w, kDelegateExplanation));
        EXPECT_FALSE(Enabled(w, IDOK));
        EXPECT_TRUE(Enabled(w, kDelegateTargetButton));
        // Set before the press, because PickTarget() is answered while the press is still being
        // handled.
        d.answer = minoBranch;
        Press(w, kDelegateTargetButton);
        // A failure here leaves just the script, before it posts IDOK. The dialog then stays open
        // until GiveUp() ends it.
        ASSERT_EQ(1u, d.offers.size());
        EXPECT_TRUE(Holds(d.offers[0], minoBranch));
        EXPECT_TRUE(Holds(d.offers[0], b->odaMain));
        EXPECT_FALSE(Holds(d.offers[0], mino)) << "never the castle itself";
        EXPECT_FALSE(Holds(d.offers[0], b->takedaMain));
        EXPECT_EQ(minoBranch->GetFullName(), Text(w, kDelegateTargetName));
        EXPECT_TRUE(Enabled(w, IDOK));

        // 積極攻勢: the own castle is no target; an enemy's is offered.
        const POINT attack = ChoicePoint(1);
        ClickAt(w, attack.x, attack.y);
        EXPECT_EQ(1, d.Phase(3));
        EXPECT_EQ(0, d.Phase(1));
        // The change of policy drops minoBranch, an own castle, and with it the permission to
        // confirm: an attack needs a new target first.
        EXPECT_FALSE(IsValidShiro(d.GetTarget()));
        EXPECT_EQ("", Text(w, kDelegateTargetName));
        EXPECT_FALSE(Enabled(w, IDOK));
        d.answer = b->takedaMain;
        Press(w, kDelegateTargetButton);
        ASSERT_EQ(2u, d.offers.size());
        EXPECT_TRUE(Holds(d.offers[1], b->takedaMain));
        EXPECT_FALSE(Holds(d.offers[1], minoBranch));
        EXPECT_TRUE(Enabled(w, IDOK));

        // A click between the choices changes nothing.
        ClickAt(w, 74, 48);
        // x = 74 lies between the centres of choice 0 at 52 and choice 1 at 100 and hits neither
        // area, so the attack chosen before stays.
        EXPECT_EQ(1, d.GetChoice());
        ::PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(mino->IsDelegated());
    // The two low bits hold the policy, numbered differently from the choices: choice 1 is stored
    // as 2, choice 3 as 0 and choice 4 as 1.
    EXPECT_EQ(2, mino->GetDelegationPolicy() & 3);
    EXPECT_TRUE(mino->GetTargetCastle().IsEqual(b->takedaMain));
}

TEST_F(CastleDialogsTest, DelegationOpensOnTheStoredPolicyAndCancelKeepsIt)
{
    mino->SetDelegated();
    // The low bits of 0x41 are 1, which opens the dialog on choice 4. The bit 0x40 lies outside
    // them, and the whole value must come back unchanged after Cancel.
    mino->SetDelegationPolicy(0x41);  // 支援
    mino->SetTargetCastle(b->odaBranch);
    CScriptedDelegateDlg dlg(mino);
    dlg.script = [&](CScriptedDelegateDlg& d) {
        HWND w = d.m_hWnd;
        EXPECT_EQ(4, d.GetChoice());
        EXPECT_EQ(0, d.Phase(4));
        EXPECT_EQ(1, d.Phase(0));
        EXPECT_EQ(b->odaBranch->GetFullName(), Text(w, kDelegateTargetName));
        EXPECT_EQ("支援說明", Text(w, kDelegateExplanation));
        EXPECT_TRUE(Enabled(w, IDOK));
        // No delegation: the target goes, and OK stays possible.
        const POINT none = ChoicePoint(0);
        ClickAt(w, none.x, none.y);
        EXPECT_EQ("", Text(w, kDelegateTargetName));
        EXPECT_FALSE(Enabled(w, kDelegateTargetButton));
        EXPECT_TRUE(Enabled(w, IDOK));
        EXPECT_EQ("不委任", Text(w, kDelegateExplanation));
        ::PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Cancel replaces the choice clicked last, here 0, so a caller can tell it from a confirmed
    // "no delegation".
    EXPECT_EQ(kDelegateCancelled, dlg.GetChoice());
    EXPECT_FALSE(IsValidShiro(dlg.GetTarget()));
    // The click on choice 0 changed the dialog alone. The record still has the policy and target
    // set at the start.
    EXPECT_TRUE(mino->IsDelegated());
    EXPECT_EQ(0x41, mino->GetDelegationPolicy());
    EXPECT_TRUE(mino->GetTargetCastle().IsEqual(b->odaBranch));
}

// What the middle map showed when the target button opened it.
struct PickerSeen {
    // Starts at -1, so a picker that was never read cannot pass for one that was.
    int mode = -1;
    int offered = -1;
    CShiroHandle shown, pin;
};
// Global because a timer procedure gets no pointer of the caller's through which it could hand
// back what it saw.
PickerSeen g_seen;

BOOL CALLBACK FindPicker(HWND w, LPARAM found)
{
    // A visible window with the map control is taken as the picker. Returning TRUE goes on to the
    // next window, FALSE stops with the handle stored through the LPARAM.
    if (!::GetDlgItem(w, kMidMap) || !::IsWindowVisible(w))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

// Called every 50 ms. Until the picker is up it returns and leaves the timer running; then it
// stops the timer, notes what the picker shows and cancels it, so this happens once.
void CALLBACK CancelPicker(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND active = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindPicker, reinterpret_cast<LPARAM>(&active));
    // FromHandlePermanent() finds just an object already attached to the window and creates no
    // temporary one. Both a missing object and one of another class end as null, and the next tick
    // tries again.
    auto* picker = active ? DYNAMIC_DOWNCAST(CMiddleMapDlg, CWnd::FromHandlePermanent(active)) : nullptr;
    if (!picker)
        return;
    ::KillTimer(nullptr, id);
    // Read now, since the picker is gone by the time the test gets to compare.
    g_seen.mode = picker->GetMode();
    g_seen.offered = static_cast<int>(picker->GetMap().GetModel().GetCandidates().GetCount());
    g_seen.shown = picker->GetSelectedShiro();
    g_seen.pin = picker->GetMap().GetModel().GetFirstPin();
    ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(kMidCancel, BN_CLICKED), 0);
}

TEST_F(CastleDialogsTest, TheTargetButtonOffersThePolicysCastlesOnTheMiddleMap)
{
    mino->SetDelegated();
    mino->SetDelegationPolicy(0x00);  // 內政
    mino->SetTargetCastle(minoBranch);
    g_seen = PickerSeen();
    TempDir dir;
    ASSERT_TRUE(vkkit::WriteColourMap(dir.Path("ColorMap.vrd"), vkkit::MakeColourMap()));
    // The colour map is looked up in the current directory. Declared after dir, this restores the
    // old directory before the temporary one is removed.
    ScopedCurrentDir cd(dir.Root());
    CScriptedDelegateDlg dlg(mino);
    dlg.realPicker = true;
    dlg.script = [&](CScriptedDelegateDlg& d) {
        // Must be running before the press: that call does not return until the picker's own modal
        // loop has ended, and the timer is what ends it.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &CancelPicker);
        Press(d.m_hWnd, kDelegateTargetButton);
        ::KillTimer(nullptr, timer);
        EXPECT_EQ(minoBranch->GetFullName(), Text(d.m_hWnd, kDelegateTargetName)) << "a cancelled pick keeps the target";
        ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(7, g_seen.mode);
    // Compared with the rules' own offer for choice 3, so the map must have received that list
    // without additions or losses.
    EXPECT_EQ(static_cast<int>(dlg.GetRules().GetOffer(3).GetCount()), g_seen.offered);
    EXPECT_TRUE(g_seen.shown.IsEqual(minoBranch)) << "the current target is preselected";
    EXPECT_TRUE(g_seen.pin.IsEqual(mino)) << "the delegated castle is the reference";
}

// Confirms the delegation dialog or names the castle "犬山", whichever is open.
BOOL CALLBACK ConfirmCastleDialog(HWND w, LPARAM)
{
    if (!::IsWindowVisible(w))
        return TRUE;
    // The edit field marks the naming dialog. Without it the window must have the target button,
    // or the search goes on. Setting the text also lets the dialog enable OK, which it refuses for
    // an empty name.
    if (HWND edit = ::GetDlgItem(w, kRenameEdit))
        ::SetWindowTextA(edit, "犬山");
    else if (!::GetDlgItem(w, kDelegateTargetButton))
        return TRUE;
    ::PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return FALSE;
}
// Keeps ticking for the whole test, because the delegation dialog and the naming dialog open one
// after the other.
void CALLBACK ConfirmCastleDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), &ConfirmCastleDialog, 0);
}

TEST_F(CastleDialogsTest, TheCommandAndTheBuildingWorkAskThroughTheDialogs)
{
    RegisterCastleDialogs();
    mino->SetDelegated();
    mino->SetDelegationPolicy(0x41);
    mino->SetTargetCastle(b->odaBranch);
    // Differs from mino's 0x41, so finding 0x41 here afterwards shows that the confirmed policy
    // was written to this castle too.
    minoBranch->SetDelegationPolicy(0xC0);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ConfirmCastleDialogs);
    std::vector<std::string> log;
    TestIssuer issuer(log);
    issuer.Push(new CShiroDelegateCommand(&issuer, mino));
    // The dialog opens within these passes, and the timer set above confirms it from inside the
    // modal loop.
    issuer.RunPasses(4);
    EXPECT_EQ(0x41, minoBranch->GetDelegationPolicy()) << "the confirmed policy reaches the branch castle";
    EXPECT_TRUE(minoBranch->IsDelegated());

    CString name;
    int title = -1;
    EXPECT_EQ(1, AskCastleName(CCountryHandle(2), name, title));
    EXPECT_STREQ("犬山", name);
    EXPECT_EQ(0, title);
    ::KillTimer(nullptr, timer);
    // Takes the dialogs out again, so later tests start with none registered; the last check shows
    // that AskCastleName() then answers 0 at once.
    RegisterDelegateDialog(nullptr);
    RegisterCastleNameDialog(nullptr);
    EXPECT_EQ(0, AskCastleName(CCountryHandle(2), name, title)) << "nobody to ask";
}

// ---- naming

class CScriptedRenameDlg : public CShiroRenameDlg {
public:
    explicit CScriptedRenameDlg(CCountryHandle province) : CShiroRenameDlg(province, nullptr) {}
    BOOL OnInitDialog() override
    {
        // Passed on unchanged, because it tells Windows whether the dialog has placed the focus
        // itself. A plain TRUE would let the dialog manager move it away from the edit field.
        const BOOL result = CShiroRenameDlg::OnInitDialog();
        if (script)
            script(*this);
        return result;
    }
    std::function<void(CScriptedRenameDlg&)> script;
};

TEST_F(CastleDialogsTest, NamingFollowsTheNameAndRefusesAFullWidthSpace)
{
    // Receives the refusal as a record, so no message box waits for an answer during the test.
    RecordingSink sink;
    ScopedSink scoped(sink);
    CScriptedRenameDlg dlg(CCountryHandle(2));
    dlg.script = [&](CScriptedRenameDlg& d) {
        HWND w = d.m_hWnd;
        HWND edit = ::GetDlgItem(w, kRenameEdit), titles = ::GetDlgItem(w, kRenameTitle);
        EXPECT_EQ("美濃", Text(w, kRenameProvince));
        EXPECT_EQ(7, ::SendMessageA(titles, CB_GETCOUNT, 0, 0));
        EXPECT_EQ(0, ::SendMessageA(titles, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(edit, ::GetFocus()) << "the name is typed at once";
        EXPECT_FALSE(Enabled(w, IDOK));

        // The steps build on each other: title 5, chosen in the second, stays for those with -1.
        // Five characters are cut to four, with a leading "a" as well, and an empty name leaves
        // the title alone in the preview.
        const struct {
            const char* typed;
            int title;  // -1: as it is
            const char* kept;
            const char* preview;
        } steps[] = {
            {"岐阜", -1, "岐阜", "岐阜城"},
            {"岐阜", 5, "岐阜", "岐阜鹿砦"},
            {"", -1, "", "鹿砦"},
            {"一二三四五", -1, "一二三四", "一二三四鹿砦"},
            {"a一二三四", -1, "a一二三", "a一二三鹿砦"},
        };
        for (const auto& s : steps) {
            ::SetWindowTextA(edit, s.typed);
            // CB_SETCURSEL does not notify the dialog, so CBN_SELCHANGE has to be sent by hand for
            // the preview to follow.
            if (s.title >= 0) {
                ::SendMessageA(titles, CB_SETCURSEL, static_cast<WPARAM>(s.title), 0);
                ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(kRenameTitle, CBN_SELCHANGE), reinterpret_cast<LPARAM>(titles));
            }
            EXPECT_EQ(s.kept, Text(w, kRenameEdit)) << s.typed;
            EXPECT_EQ(s.preview, Text(w, kRenamePreview)) << s.typed;
            EXPECT_EQ(*s.kept != 0, Enabled(w, IDOK)) << s.typed;
        }

        ::SetWindowTextA(edit, "岐　阜");
        Press(w, IDOK);
        ASSERT_EQ(1u, sink.messages.size());
        EXPECT_EQ(kFullWidthSpaceRefusal, sink.messages[0].text);
        EXPECT_EQ(static_cast<unsigned>(MB_ICONSTOP), sink.messages[0].type & MB_ICONMASK);
        ::SetWindowTextA(edit, "犬山");
        ::PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_EQ(IDOK, dlg.DoModal()) << "still open after the refusal";
    EXPECT_STREQ("犬山", dlg.GetName());
    EXPECT_EQ(5, dlg.GetTitle());
}

// ---- command-ready list

TEST_F(CastleDialogsTest, ReadyListShowsWhoCanActAndMovesTheMapToHim)
{
    const CBushouHandle corpsLeader(15), corpsMember(16);
    // Done before the window opens, so that the list is collected without him.
    b->odaOfficer->SetActed();
    ASSERT_TRUE(doc->OpenInfoWindow(RUNTIME_CLASS(CCommandBushouListDlg), 1));
    auto* dlg = DYNAMIC_DOWNCAST(CCommandBushouListDlg, doc->FindInfoWindow(RUNTIME_CLASS(CCommandBushouListDlg)));
    ASSERT_NE(nullptr, dlg);
    HWND w = dlg->m_hWnd, list = ::GetDlgItem(w, kCommandBushouList);

    CBushouList expected;
    // The rows are checked against this collector, in its order; the assertions after the loop
    // check whom the collector itself takes in.
    const CommandReadyCounts counts = CollectCommandReady(b->oda, expected);
    ASSERT_EQ(static_cast<LRESULT>(expected.GetCount()), ::SendMessageA(list, LB_GETCOUNT, 0, 0));
    int leaderRow = -1, headRow = -1, row = 0;
    for (POSITION pos = expected.GetHeadPosition(); pos; ++row) {
        const CBushouHandle g = expected.GetNext(pos);
        char name[64] = "";
        ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
        EXPECT_STREQ(g->GetFullName(), name);
        // Each row carries the general's number as its item data, which links it to the record
        // independently of the displayed name.
        EXPECT_EQ(static_cast<LRESULT>(g->GetId()), ::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
        if (g.IsEqual(corpsLeader))
            leaderRow = row;
        if (g.IsEqual(b->odaHead))
            headRow = row;
    }
    ASSERT_GE(leaderRow, 0) << "the corps leader with an order is listed";
    ASSERT_GE(headRow, 0);
    EXPECT_FALSE(expected.FindPosition(corpsMember, nullptr, nullptr)) << "a corps member is not";
    EXPECT_FALSE(expected.FindPosition(b->odaOfficer, nullptr, nullptr)) << "nor one who acted";
    EXPECT_EQ(1, dlg->GetCounts().inCorps);
    EXPECT_EQ(counts.inCastle, dlg->GetCounts().inCastle);
    CString tip;
    dlg->GetToolTipText(kCommandBushouList, tip);
    char expectedTip[80];
    std::snprintf(expectedTip, sizeof expectedTip, "軍團 %d, 開發 %d, 建設 %d, 在城 %d", counts.inCorps, counts.atWork,
                  counts.idleUnit, counts.inCastle);
    EXPECT_STREQ(expectedTip, tip);
    EXPECT_FALSE(Enabled(w, kCommandBushouMove)) << "nobody is selected yet";
    EXPECT_EQ("", Text(w, kCommandBushouCastle));

    // A selection shows the castle; the button moves the map to his corps.
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(leaderRow), 0);
    ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(kCommandBushouList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    // LB_SETCURSEL sends no notification either, so the LBN_SELCHANGE sent by hand is what enables
    // the button and fills in the castle.
    EXPECT_TRUE(Enabled(w, kCommandBushouMove));
    EXPECT_EQ(corpsLeader->GetCastle()->GetFullName(), Text(w, kCommandBushouCastle));
    Press(w, kCommandBushouMove);
    // A double click selects and moves in one step, to the castle of one in no unit.
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(headRow), 0);
    ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(kCommandBushouList, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    const int corpsAt = static_cast<int>(PackMapCell(b->odaCorps->GetPosition()));
    const int castleAt = static_cast<int>(PackMapCell(b->odaMain->GetPosition()));
    // Two notices in this order: the button sent the corps' cell, the double click the castle's.
    // Selecting alone sent none, or there would be more.
    EXPECT_EQ((std::vector<std::vector<int>>{{0, corpsAt, 0}, {0, castleAt, 0}}), recorder->notices);

    // Rows read back: the corps mark before the name, "※" only with an order.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 176;
    // A negative height makes the bitmap top-down, so pixel (x, y) is at index y * 176 + x.
    bi.bmiHeader.biHeight = -18;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bitmap);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(list, WM_GETFONT, 0, 0)));
    // Draws a row into the bitmap without the window. The item state stays 0, so the row is drawn
    // as not selected. GDI may hold drawing back in a batch, hence the flush before the bits are
    // read.
    auto drawRow = [&](int r) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = kCommandBushouList;
        dis.itemID = static_cast<UINT>(r);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = list;
        dis.hDC = dc;
        dis.rcItem = {0, 0, 176, 18};
        dlg->DrawRow(&dis);
        ::GdiFlush();
    };
    auto pixel = [&](int x, int y) { return static_cast<const uint32_t*>(bits)[y * 176 + x] & 0xFFFFFF; };
    // Takes the top right pixel as the background and looks for a different one in the last 24
    // columns, where the order mark stands.
    auto inkRight = [&] {
        const uint32_t back = pixel(175, 0);
        for (int y = 0; y < 18; ++y)
            for (int x = 152; x < 176; ++x)
                if (pixel(x, y) != back)
                    return true;
        return false;
    };
    drawRow(leaderRow);
    const COLORREF corpsMark = CubeColour(2, 0, 0);
    // A 32-bit bitmap pixel reads as 0xRRGGBB but a COLORREF as 0xBBGGRR, so red and blue are
    // swapped before comparing.
    EXPECT_EQ(static_cast<uint32_t>(RGB(GetBValue(corpsMark), GetGValue(corpsMark), GetRValue(corpsMark))), pixel(6, 9))
        << "phase 1 of the mark for a corps";
    EXPECT_TRUE(inkRight()) << "the order mark";
    // Drawn over the previous row in the same bitmap, so the new row must also erase the order
    // mark left there.
    drawRow(headRow);
    const COLORREF castleMark = CubeColour(0, 0, 2);
    EXPECT_EQ(static_cast<uint32_t>(RGB(GetBValue(castleMark), GetGValue(castleMark), GetRValue(castleMark))),
              pixel(6, 9));
    EXPECT_FALSE(inkRight()) << "no order, no mark";
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    doc->OpenInfoWindow(RUNTIME_CLASS(CCommandBushouListDlg), 0);
}

TEST_F(CastleDialogsTest, ReadyListOfNoClanIsEmpty)
{
    // Without a clan in the turn order there is nobody to collect for.
    SetTurnOrder(CDaimyouList());
    CCommandBushouListDlg dlg(frame);
    ASSERT_TRUE(dlg.Create(kCommandBushouTemplate, frame));
    EXPECT_EQ(0, ::SendMessageA(::GetDlgItem(dlg.m_hWnd, kCommandBushouList), LB_GETCOUNT, 0, 0));
    EXPECT_FALSE(Enabled(dlg.m_hWnd, kCommandBushouMove));
    // The press reaches the handler although the button is disabled, and with no selection it must
    // send no notice.
    Press(dlg.m_hWnd, kCommandBushouMove);
    EXPECT_TRUE(recorder->notices.empty());
    dlg.DestroyWindow();
}

}  // namespace
