/*
 * Dismisses a list of generals from a clan and lets the player choose them. CExileChoice builds
 * the offer and holds the picks, AskPlayer runs the registered dialog over it and copies the
 * picks, and CarryOut asks for a yes before it hands them to Exile. Exile works in two stages:
 * first come the rolls for a rising, then those who still serve become ronin. Allegiance is read
 * again at each stage because a rising changes it.
 */
#include "commands/ExileCommand.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <utility>

namespace {
ExileDialogRunner g_exileDialog = nullptr;

bool StillServes(CBushouHandle g, CDaimyouHandle clan) { return IsValidBushou(g) && g->GetDaimyou().IsEqual(clan); }

// The most merit first, the more loyal on a tie.
void SortExilesBySpokesman(CBushouList& exiles)
{
    // The last sort decides and the earlier one shows only among equals, so merit (11) has to come
    // after loyalty (12).
    exiles.Sort(BushouAttrSortKey, 12, 1);
    exiles.Sort(BushouAttrSortKey, 11, 1);
}
}  // namespace

CExileCommand::CExileCommand(CProcess* parent, CDaimyouHandle daimyou) : CDaimyouCommand(parent, daimyou) {}

CExileCommand::~CExileCommand() = default;

bool CExileCommand::CheckSubject()
{
    if (!CDaimyouCommand::CheckSubject())
        return false;
    CBushouList generals;
    GetDaimyou()->GetGenerals(generals);
    // The count includes the head, so 1 means he is alone.
    if (generals.GetCount() <= 1) {
        SetFailureText("屬下沒有武將。");
        return false;
    }
    return true;
}

int CExileCommand::GetRisingChance(CBushouHandle g, CBushouHandle head)
{
    if (!IsValidBushou(g) || !IsValidBushou(head))
        return 0;
    const int standing = g->GetClanStanding(head, NullDaimyouHandle);
    if (standing < 5)
        return 0;
    // Standing 6 and distance 25 give 30 + 12 = 42; the half is rounded down.
    return standing * 5 + g->GetAffinityDistance(head) / 2;
}

int CExileCommand::Exile(const CBushouList& exiles)
{
    if (exiles.IsEmpty())
        return 0;
    const CDaimyouHandle clan = GetDaimyou();
    const CBushouHandle head = GetDaimyouBushou();
    for (POSITION pos = exiles.GetHeadPosition(); pos;) {
        const CBushouHandle g = exiles.GetNext(pos);
        if (!StillServes(g, clan) || g->GetClanStanding(head, NullDaimyouHandle) < 5)
            continue;
        if (!PercentChance(GetRisingChance(g, head)))
            continue;
        g->BreakAway(head, clan, 0);
        if (!clan->IsPlayer())
            continue;
        // What he has become is known only after BreakAway, so the message is picked here; a
        // general who is neither gets none.
        if (g->IsDaimyou())
            ShowMessage(GetMessageText(1022, 1, g), 58);
        else if (g->IsIndependent())
            ShowMessage(GetMessageText(1021, 1, g), 58);
    }
    // Built after all the rolls, so that it holds just those who did not rise, each of them once.
    CBushouList remaining;
    for (POSITION pos = exiles.GetHeadPosition(); pos;) {
        const CBushouHandle g = exiles.GetNext(pos);
        if (StillServes(g, clan) && !remaining.FindPosition(g, nullptr, nullptr))
            remaining.AddTail(g);
    }
    // Those in the castles first, then the unit commanders.
    for (int leaders = 0; leaders < 2; ++leaders) {
        for (POSITION pos = remaining.GetHeadPosition(); pos;) {
            const CBushouHandle g = remaining.GetNext(pos);
            if ((g->IsUnitLeader() != 0) == (leaders != 0) && StillServes(g, clan))
                g->BecomeRonin(NullBushouHandle, clan);
        }
    }
    GetUiSink().RequestRedraw(0);
    return 1;
}

CExileChoice::CExileChoice(CDaimyouHandle clan)
{
    if (!IsValidDaimyou(clan))
        return;
    clan->GetGenerals(m_offer);
    m_offer.RemoveHandle(clan->GetGeneral());
    // Attribute 8 is sorted last and so forms the groups; merit remains as the order within each
    // group.
    m_offer.Sort(BushouAttrSortKey, 11, 1);
    m_offer.Sort(BushouAttrSortKey, 8, 1);
}

void CExileChoice::SetChosen(const CBushouList& chosen)
{
    m_chosen.RemoveAll();
    for (POSITION pos = chosen.GetHeadPosition(); pos;) {
        const CBushouHandle g = chosen.GetNext(pos);
        // A general given twice is taken once.
        if (m_offer.FindPosition(g, nullptr, nullptr) && !m_chosen.FindPosition(g, nullptr, nullptr))
            m_chosen.AddTail(g);
    }
}

ExileDialogRunner RegisterExileDialog(ExileDialogRunner runner)
{
    return std::exchange(g_exileDialog, runner);
}

CPlayerExileCommand::CPlayerExileCommand(CProcess* parent, CDaimyouHandle daimyou)
    : CPlayerDaimyouDialogCommand(parent, daimyou)
{
}

CPlayerExileCommand::~CPlayerExileCommand() = default;

bool CPlayerExileCommand::AskPlayer()
{
    CExileChoice choice(GetDaimyou());
    if (!g_exileDialog || !g_exileDialog(choice) || !choice.IsReady())
        return false;
    m_exiles.Copy(choice.GetChosen());
    return true;
}

int CPlayerExileCommand::CarryOut()
{
    const CBushouHandle head = GetDaimyouBushou();
    // They leave in this order too.
    SortExilesBySpokesman(m_exiles);
    // AskPlayer accepts no empty choice, so there is a first general to speak for the group.
    const CBushouHandle first = m_exiles.GetHead();
    const char* plural = m_exiles.GetCount() > 1 ? "們" : "";
    // An empty text argument reads as a number in the message language,
    // so the count is the message's variant as well.
    SetMessageVariant(10032, static_cast<int32_t>(m_exiles.GetCount()));
    const CString question = GetMessageTextWithText(plural, 10032, 1, first);
    // The variant is meant for this one text and must not carry over to later messages.
    ResetMessageVariant();
    // Nobody leaves unless the player says so.
    if (GetUiSink().AskYesNo(question, false)) {
        // He speaks while he still serves; Exile may change his clan.
        ShowBushouMessage(first, GetMessageText(10026, 2, first, head), 58);
        Exile(m_exiles);
        return 2;
    }
    m_exiles.RemoveAll();
    return 0;
}
