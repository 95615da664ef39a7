/*
 * Lets the player marry a princess of the clan to one of its generals. CMarriageChoice works out
 * which brides and grooms can be paired and keeps the pair chosen so far; CanMarry is the one test
 * behind its lists, its setters and IsReady. CheckSubject builds the same choice to tell whether
 * any marriage is possible. Step runs the registered dialog, records the husband on the princess
 * and shows both messages before it goes back to the parent.
 */
#include "commands/MarriageCommand.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

#include <utility>

namespace {
MarriageDialogRunner g_marriageDialog = nullptr;

bool IsBrideOf(CDaimyouHandle clan, CHimeHandle bride)
{
    // Packs the id the way the list filter expects it: clan 3 travels as 196608 and is divided
    // back to 3.
    return IsValidDaimyou(clan) && IsValidHime(bride) && IsMarriageablePrincess(bride, clan->GetId() * 65536);
}
}  // namespace

int IsMarriageablePrincess(CHimeHandle princess, int32_t daimyouIdShifted)
{
    if (!IsValidHime(princess))
        return 0;
    const CDaimyouHandle clan(static_cast<int>(daimyouIdShifted / 65536));
    return IsValidDaimyou(clan) && princess->GetDaimyou().IsEqual(clan)
           && princess->GetHusband().IsEqual(NullBushouHandle) && princess->GetAge() >= 12 && !princess->IsPromised();
}

CMarriageCommand::CMarriageCommand(CProcess* parent, CDaimyouHandle daimyou) : CDaimyouCommand(parent, daimyou) {}

CMarriageCommand::~CMarriageCommand() = default;

bool CMarriageCommand::IsGroomCandidate(CDaimyouHandle clan, CBushouHandle general)
{
    if (!IsValidDaimyou(clan) || !IsValidBushou(general) || !general->GetDaimyou().IsEqual(clan))
        return false;
    const CBushouHandle head = clan->GetGeneral();
    // The head is no kin of himself when his bloodline is unset.
    if (general.IsEqual(head) || general->IsKinOf(head))
        return false;
    // A single princess counted as related to him is enough to rule him out.
    return general->CountRelatedPrincesses() == 0 && !general->IsFemale();
}

bool CMarriageCommand::CanMarry(CDaimyouHandle clan, CBushouHandle groom, CHimeHandle bride)
{
    // The first two tests also prove the handles valid, so they have to stand before the calls on
    // groom.
    return IsGroomCandidate(clan, groom) && IsBrideOf(clan, bride) && !groom->IsKinOfHime(bride)
           && !groom->IsFatherOfHime(bride);
}

bool CMarriageCommand::CheckSubject()
{
    if (!CDaimyouCommand::CheckSubject())
        return false;
    CMarriageChoice choice(GetDaimyou());
    CHimeList brides;
    // Collected apart from choice, whose brides are already limited to those with a groom. So
    // 10000 means no marriageable princess at all, while 10001 also covers princesses whom no
    // general may marry.
    brides.CollectIf(IsMarriageablePrincess, GetDaimyou()->GetId() * 65536);
    if (brides.IsEmpty()) {
        SetFailureCode(10000);
        return false;
    }
    if (choice.GetGrooms().IsEmpty()) {
        SetFailureCode(10001);
        return false;
    }
    return true;
}

void CMarriageCommand::FormatFailure(int code, CString& text)
{
    if (code == 10000 || code == 10001) {
        text = GetMessageText(static_cast<uint32_t>(code), 0);
        return;
    }
    CDaimyouCommand::FormatFailure(code, text);
}

CMarriageChoice::CMarriageChoice(CDaimyouHandle clan) : m_clan(clan)
{
    if (!IsValidDaimyou(clan))
        return;
    CHimeList brides;
    brides.CollectIf(IsMarriageablePrincess, clan->GetId() * 65536);
    CBushouList generals;
    clan->GetGenerals(generals);
    // One possible bride is enough for a general, and the break keeps him from being listed twice.
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        for (POSITION b = brides.GetHeadPosition(); b;) {
            if (CMarriageCommand::CanMarry(clan, g, brides.GetNext(b))) {
                m_grooms.AddTail(g);
                break;
            }
        }
    }
    // This pass tests against the grooms found above and so has to follow them. A bride who let a
    // groom in is kept here as well, so either both lists are empty or neither is.
    for (POSITION b = brides.GetHeadPosition(); b;) {
        const CHimeHandle bride = brides.GetNext(b);
        for (POSITION pos = m_grooms.GetHeadPosition(); pos;) {
            if (CMarriageCommand::CanMarry(clan, m_grooms.GetNext(pos), bride)) {
                m_brides.AddTail(bride);
                break;
            }
        }
    }
    // A lone party is chosen at once. This takes nobody out of the other offer, since everyone
    // there can marry the only one here.
    if (m_grooms.GetCount() == 1)
        m_groom = m_grooms.GetHead();
    if (m_brides.GetCount() == 1)
        m_bride = m_brides.GetHead();
}

void CMarriageChoice::GetGroomOffer(CBushouList& out) const
{
    out.RemoveAll();
    for (POSITION pos = m_grooms.GetHeadPosition(); pos;) {
        const CBushouHandle g = m_grooms.GetNext(pos);
        if (!IsValidHime(m_bride) || CMarriageCommand::CanMarry(m_clan, g, m_bride))
            out.AddTail(g);
    }
}

void CMarriageChoice::GetBrideOffer(CHimeList& out) const
{
    out.RemoveAll();
    for (POSITION pos = m_brides.GetHeadPosition(); pos;) {
        const CHimeHandle h = m_brides.GetNext(pos);
        if (!IsValidBushou(m_groom) || CMarriageCommand::CanMarry(m_clan, m_groom, h))
            out.AddTail(h);
    }
}

bool CMarriageChoice::SetGroom(CBushouHandle groom)
{
    CBushouList offer;
    GetGroomOffer(offer);
    // Tested against the current offer, so a groom who does not suit the chosen bride is refused
    // and the earlier choice stays.
    if (!offer.FindPosition(groom, nullptr, nullptr))
        return false;
    m_groom = groom;
    return true;
}

bool CMarriageChoice::SetBride(CHimeHandle bride)
{
    CHimeList offer;
    GetBrideOffer(offer);
    if (!offer.FindPosition(bride, nullptr, nullptr))
        return false;
    m_bride = bride;
    return true;
}

// A side not yet chosen fails the validity tests inside CanMarry.
bool CMarriageChoice::IsReady() const { return CMarriageCommand::CanMarry(m_clan, m_groom, m_bride); }

MarriageDialogRunner RegisterMarriageDialog(MarriageDialogRunner runner)
{
    return std::exchange(g_marriageDialog, runner);
}

CPlayerMarriageCommand::CPlayerMarriageCommand(CProcess* parent, CDaimyouHandle daimyou)
    : CPlayerDaimyouCommand(parent, daimyou)
{
}

CPlayerMarriageCommand::~CPlayerMarriageCommand() = default;

void CPlayerMarriageCommand::Step()
{
    CMarriageChoice choice(GetDaimyou());
    // The pair is checked again as OK hands it over.
    if (g_marriageDialog && g_marriageDialog(choice) && choice.IsReady()) {
        const CBushouHandle groom = choice.GetGroom();
        const CHimeHandle bride = choice.GetBride();
        // Once this is set she no longer passes IsMarriageablePrincess, so a later choice leaves
        // her out.
        bride->SetHusband(groom);
        ShowBushouMessage(groom, GetMessageText(10004, 2, groom, bride), 58);
        ShowHimeMessage(bride, GetMessageText(10005, 2, bride, groom), 58);
    }
    SwitchTo(GetParent(), false);
}
