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

// Walked along the chain as CShiroChain::CopyTo walks it, without the list:
// the score is asked for every clan before every clan's turn.
int CDaimyou::GetCastleScore() const
{
    int score = 0;
    int budget = m_castles.GetCount() + 1;
    for (CShiroHandle c = m_castles.GetFirst(); IsValidShiro(c) && budget > 0; --budget) {
        score += c->IsMainCastle() ? 10 : 3;
        c = m_castles.GetNext(c);
    }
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

int CDaimyou::Prestige(AllyTerm ally) const
{
    int sum = GetMeritScore() + GetPostScore() + GetCourtRankScore() + GetCapitalScore() + GetEdictScore()
              + GetRecommendationScore();
    if (ally != NoAllyTerm)
        sum += ally == PeekedAllyTerm ? PeekAllyPrestige() : GetAllyPrestige();
    if (IsValidBushou(m_head))
        sum += m_head->GetPrestigeBonus();
    if (IsRebel())
        return sum / 2;
    if (IsSubjugationTarget())
        return sum * 3 / 4;
    return sum;
}

int CDaimyou::GetPrestige() const { return m_prestige != -1 ? m_prestige : Prestige(CachedAllyTerm); }

int CDaimyou::PeekPrestige() const { return m_prestige != -1 ? m_prestige : Prestige(PeekedAllyTerm); }

int CDaimyou::GetOwnPrestige() const
{
    const int own = Prestige(NoAllyTerm);
    return own < 255 ? own : 255;
}

namespace {
// While a refresh runs, what every clan would look up the same way: the first
// post each clan holds, by clan id, and the id of the capital's owner. One
// walk over the posts for the refresh instead of one for each clan.
const int kNoPostTable = -2;
int g_refreshPosts[CDaimyou::Clans];
int g_refreshCapitalOwner = -1;
bool g_refreshing = false;
// The clans, by id, whose inputs changed since the refresh last cached them
// (every clan until the first refresh).
uint64_t g_prestigeChanged = ~uint64_t(0);

int LowestClan(uint64_t clans) { return __builtin_ctzll(clans); }

// A relation bit set (bit n of byte n / 8) as one word.
uint64_t ClanBits(const uint8_t* set)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(set[i]) << (8 * i);
    return bits;
}
}  // namespace

void CDaimyou::NotePrestigeChanges(uint64_t clans) { g_prestigeChanged |= clans; }

void CDaimyou::NotePrestigeChange(CDaimyouHandle d)
{
    const CDaimyou* clan = d.Get();
    if (clan && clan != &NullDaimyou)
        clan->NotePrestigeChange();
}

void CDaimyou::NoteEveryPrestigeChange() { g_prestigeChanged = ~uint64_t(0); }

CYakushokuHandle CDaimyou::GetPost() const
{
    // The table is by id: only the record standing at its own id may read it.
    if (g_refreshing && CDaimyouHandle(m_id).IsPointer(this)) {
        const int post = g_refreshPosts[m_id];
        return post >= 0 ? CYakushokuHandle(post) : CYakushokuHandle();
    }
    for (int id = 0; id < CYakushoku::Count; ++id) {
        CYakushokuHandle post(id);
        if (IsValidYakushoku(post) && post->GetDaimyou().IsPointer(this))
            return post;
    }
    return CYakushokuHandle();
}

int CDaimyou::GetCapitalScore() const
{
    if (g_refreshing)
        return g_refreshCapitalOwner == m_id ? 20 : 0;
    return OwnsCastle(CShiroHandle(CapitalCastle)) ? 20 : 0;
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
    if (m_allyPrestige == -1)
        m_allyPrestige = ComputeAllyPrestige();
    return m_allyPrestige;
}

int CDaimyou::PeekAllyPrestige() const { return m_allyPrestige != -1 ? m_allyPrestige : ComputeAllyPrestige(); }

// The valid clans tied to this one, asked from their side, in id order.
int CDaimyou::ComputeAllyPrestige() const
{
    int best = 0;
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (!IsTiedAlly(d, m_id) || d.IsPointer(this))
            continue;
        const int support = d->GetAllySupportValue();
        if (support > best)
            best = support;
    }
    return best;
}

// The ally terms of the clans of a set, each standing at its own id, as
// ComputeAllyPrestige gives them: one pass over the valid clans, each tied
// clan's support worked out once and offered to the clans of the set its own
// marriage and alliance bits name.
void CDaimyou::FillAllyTerms(uint64_t clans)
{
    int best[Clans] = {};
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d))
            continue;
        uint64_t tied = ClanBits(d->m_marriage) & ClanBits(d->m_alliance) & clans & ~(uint64_t(1) << id);
        if (tied == 0)
            continue;
        const int support = d->GetAllySupportValue();
        for (; tied != 0; tied &= tied - 1) {
            const int c = LowestClan(tied);
            if (support > best[c])
                best[c] = support;
        }
    }
    for (uint64_t left = clans; left != 0; left &= left - 1) {
        const int c = LowestClan(left);
        CDaimyouHandle(c)->m_allyPrestige = best[c];
    }
}

// Cleared and cached again, in id order, are the valid clans whose inputs
// changed since their last caching here; the others' caches hold what a
// fresh computation would give. No clan's value reads another's cache, so
// each is cleared and cached in one visit; the posts, the capital and the
// ally terms left empty are looked up once for the whole pass.
void CDaimyou::RefreshAllPrestige()
{
    const uint64_t changed = g_prestigeChanged;
    if (changed == 0)
        return;
    // A change noted while the pass runs waits for the next one.
    g_prestigeChanged = 0;
    for (int& post : g_refreshPosts)
        post = kNoPostTable;
    for (int id = 0; id < CYakushoku::Count; ++id) {
        CYakushokuHandle post(id);
        if (!IsValidYakushoku(post))
            continue;
        const CDaimyou* holder = post->GetDaimyou().Get();
        const int d = holder ? holder->GetId() : -1;
        if (d >= 0 && d < Clans && CDaimyouHandle(d).IsPointer(holder) && g_refreshPosts[d] == kNoPostTable)
            g_refreshPosts[d] = id;
    }
    for (int& post : g_refreshPosts)
        if (post == kNoPostTable)
            post = -1;
    // As OwnsCastle asks it: a valid castle whose owner is a valid clan.
    CShiroHandle capital(CapitalCastle);
    g_refreshCapitalOwner = -1;
    if (IsValidShiro(capital) && IsValidDaimyou(capital->GetOwner()))
        g_refreshCapitalOwner = capital->GetOwner()->GetId();
    g_refreshing = true;
    // Caching changes no clan's validity: the valid clans are sorted out once.
    uint64_t valid = 0, allyTerms = 0;
    for (uint64_t left = changed; left != 0; left &= left - 1) {
        const int id = LowestClan(left);
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d))
            continue;
        valid |= uint64_t(1) << id;
        if (d->m_allyPrestige == -1 && d->GetId() == id)
            allyTerms |= uint64_t(1) << id;
    }
    if (allyTerms != 0)
        FillAllyTerms(allyTerms);
    for (uint64_t left = valid; left != 0; left &= left - 1) {
        CDaimyouHandle d(LowestClan(left));
        d->m_prestige = -1;
        d->CachePrestige();
    }
    g_refreshing = false;
}
