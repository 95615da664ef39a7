/*
 * Gives commands issued for a whole clan their common checks and queries. CheckSubject establishes
 * a valid clan with a valid general, which GetDaimyouBushou relies on because it reads the clan
 * untested. The other queries look up records afresh at each call, and the free functions at the
 * end search the clans by bloodline.
 */
#include "commands/DaimyouCommand.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/UiSink.h"
#include "shell/SelectionHub.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

CDaimyouCommand::CDaimyouCommand(CProcess* parent, CDaimyouHandle daimyou) : CCommand(parent, 0), m_daimyou(daimyou)
{
}

CDaimyouCommand::~CDaimyouCommand() = default;

bool CDaimyouCommand::CheckSubject()
{
    if (!CCommand::CheckSubject())
        return false;
    // The clan must be tested first, since the next check reads its general through the handle.
    if (IsInvalidDaimyou(m_daimyou)) {
        SetFailureText("未設定大名");
        return false;
    }
    if (IsInvalidBushou(m_daimyou->GetGeneral())) {
        SetFailureText("大名武將無效");
        return false;
    }
    return true;
}

CBushouHandle CDaimyouCommand::GetDaimyouBushou() const { return m_daimyou->GetGeneral(); }

void CDaimyouCommand::SelectDaimyouRecord() const
{
    if (IsValidDaimyou(m_daimyou))
        GetUiSink().SelectRecord(kHubDaimyou, m_daimyou->GetId());
}

bool CDaimyouCommand::IsDue(int minimumMonths, int period) const
{
    CGameStateHandle state(0);
    if (!IsValidGameState(state) || state->GetMonthCount() <= minimumMonths)
        return false;
    // Periods of 0 and 1 mean every month, and returning here also keeps the modulo below from
    // dividing by 0.
    if (period < 2)
        return true;
    // Spreads the clans over the months by id. With period 3, clan 7 has remainder 1 and is due in
    // months 2, 5, 8 and 11. The clan must be valid by this point.
    return m_daimyou->GetId() % period == (state->GetMonth() - 1) % period;
}

bool CDaimyouCommand::HoldsPost0() const
{
    CYakushokuHandle post(0);
    return IsValidDaimyou(m_daimyou) && IsValidYakushoku(post) && post->GetDaimyou().IsEqual(m_daimyou);
}

CShiroHandle CDaimyouCommand::GetHeadquarters() const
{
    return IsValidDaimyou(m_daimyou) ? m_daimyou->GetHeadquarters() : NullShiroHandle;
}

bool CDaimyouCommand::IsHead(int generalId) const
{
    CBushouHandle g(generalId);
    return IsValidBushou(g) && IsValidDaimyou(m_daimyou) && m_daimyou->GetGeneral().IsEqual(g);
}

int CDaimyouCommand::CollectUnmarkedCastleGenerals(CBushouList& list) const
{
    CShiroList castles;
    if (IsValidDaimyou(m_daimyou))
        m_daimyou->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        if (c->TestProfileFlag(0))
            continue;
        CBushouList generals;
        c->GetGenerals(generals);
        list.Union(generals);
    }
    // Counts the whole list, including generals the caller had put in before the call.
    return static_cast<int>(list.GetCount());
}

bool CDaimyouCommand::IsAdvancedLevel()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->IsAdvancedLevel();
}

// Without a valid game state the level counts as beginner, because IsAdvancedLevel is then false.
bool CDaimyouCommand::IsBeginnerLevel() { return !IsAdvancedLevel(); }

CDaimyouHandle FindDaimyouByBloodline(int n)
{
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        // Bloodline and crest must both equal n; when several clans match, the lowest id wins.
        if (IsValidDaimyou(d) && d->GetGeneral()->GetBloodline() == n && d->GetCrest() == n)
            return d;
    }
    return NullDaimyouHandle;
}

bool ExistsDaimyouByBloodline(int n) { return IsValidDaimyou(FindDaimyouByBloodline(n)) != 0; }
