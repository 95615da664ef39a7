// Prestige: the one number by which the game ranks a clan, built from its
// holdings, merit, office, court favour and head, plus a share of the prestige
// of its closest ally. Cached per clan so the readers of a month see one value.

#include "records/Daimyou.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

int CDaimyou::GetCastleScore() const
{
    CShiroList castles;
    m_castles.CopyTo(castles);
    int score = 0;
    for (POSITION pos = castles.GetHeadPosition(); pos;)
        score += castles.GetNext(pos)->IsMainCastle() ? 10 : 3;
    return score;
}

int CDaimyou::GetPostScore() const
{
    CYakushokuHandle post = GetPost();
    return IsValidYakushoku(post) ? post->GetLevel() * 2 : 0;
}

int CDaimyou::GetCourtRankScore() const
{
    if (!IsValidBushou(m_head))
        return 0;
    CKaniHandle rank = m_head->GetKani();
    return IsValidKani(rank) ? rank->GetLevel() * 2 : 0;
}

int CDaimyou::GetCapitalScore() const { return OwnsCastle(CShiroHandle(CapitalCastle)) ? 20 : 0; }

int CDaimyou::Prestige(int withAllies) const
{
    int sum = GetMeritScore() + GetPostScore() + GetCourtRankScore() + GetCapitalScore() + GetEdictScore()
              + GetRecommendationScore();
    if (withAllies)
        sum += GetAllyPrestige();
    if (IsValidBushou(m_head))
        sum += m_head->GetPrestigeBonus();
    if (IsRebel())
        return sum / 2;
    if (IsSubjugationTarget())
        return sum * 3 / 4;
    return sum;
}

int CDaimyou::GetPrestige() const { return m_prestige != -1 ? m_prestige : Prestige(1); }

int CDaimyou::GetOwnPrestige() const
{
    const int own = Prestige(0);
    return own < 255 ? own : 255;
}

int CDaimyou::IsTiedAlly(CDaimyouHandle d, int32_t clanId)
{
    CDaimyouHandle clan(clanId);
    return IsValidDaimyou(d) && !d.IsEqual(clan) && d->IsMarried(clan) && d->IsAllied(clan);
}

// An ally's support is its prestige without its own ally term, so no chain of
// allies is followed.
int CDaimyou::GetAllyPrestige() const
{
    if (m_allyPrestige != -1)
        return m_allyPrestige;
    CDaimyouList tied;
    tied.CollectIf(IsTiedAlly, m_id);
    int best = 0;
    for (POSITION pos = tied.GetHeadPosition(); pos;) {
        CDaimyouHandle d = tied.GetNext(pos);
        if (d.IsPointer(this))
            continue;
        const int support = d->GetAllySupportValue();
        if (support > best)
            best = support;
    }
    m_allyPrestige = best;
    return best;
}

void CDaimyou::RefreshAllPrestige()
{
    CDaimyouList none;
    none.CollectIf(CDaimyouList::RefreshPrestige, 0);
    none.CollectIf(CDaimyouList::RefreshPrestige, 1);
}
