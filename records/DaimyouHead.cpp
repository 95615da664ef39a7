// What follows a house's head: its crest and colour, its standing at court,
// its first friendships, its marriage ties and the generals who may succeed him.

#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

namespace {
int CrestTakenByOther(const CDaimyou& self, int crest)
{
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && !d.IsPointer(&self) && d->GetCrest() == crest)
            return 1;
    }
    return 0;
}

int ColourTaken(int colour)
{
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && d->GetColour() == colour)
            return 1;
    }
    return 0;
}

int IsHeirOfHouseFilter(CBushouHandle g, int32_t houseId)
{
    return CDaimyou::IsHeirOfHouse(g, CDaimyouHandle(houseId));
}

int32_t SuccessorKeyOf(CBushouHandle g, int32_t houseId)
{
    return CDaimyou::SuccessorKey(g, CDaimyouHandle(houseId));
}
} // namespace

void CDaimyou::ChooseCrest()
{
    const int bloodline = IsValidBushou(m_head) ? m_head->GetBloodline() : 255;
    int crest = bloodline;
    if (bloodline == 33 && !CrestTakenByOther(*this, 17)) {
        CYakushokuHandle post(2);
        if (IsValidYakushoku(post) && post->GetDaimyou().IsPointer(this))
            crest = 17;
    }
    // Bounded: with every crest from 100 to 159 taken the last draw stands.
    for (int tries = 0; (crest < 0 || crest > 159 || CrestTakenByOther(*this, crest)) && tries < 1000; ++tries)
        crest = 100 + RandomBelow(60);
    m_crest = static_cast<uint8_t>(crest);
}

void CDaimyou::ChooseColour()
{
    static const int kBloodlineColours[][2] = {{5, 19}, {18, 44}, {20, 40}, {21, 20}, {29, 4},
                                               {58, 11}, {62, 62}, {74, 53}};
    const int bloodline = IsValidBushou(m_head) ? m_head->GetBloodline() : 255;
    int colour = m_colour;
    if (bloodline == 33)
        colour = 12;
    for (const auto& entry : kBloodlineColours)
        if (entry[0] == bloodline)
            colour = entry[1];
    if (colour >= 0 && colour <= 63 && !ColourTaken(colour)) {
        m_colour = static_cast<uint8_t>(colour);
        return;
    }
    for (int c = 0; c < 64; ++c) {
        if (!ColourTaken(c)) {
            m_colour = static_cast<uint8_t>(c);
            return;
        }
    }
}

void CDaimyou::InitCourtValue()
{
    m_court = static_cast<uint8_t>(IsValidBushou(m_head) ? m_head->GetKaniGrade() * 10 : 0);
}

void CDaimyou::InitFriendship(CDaimyouHandle old)
{
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d) || d.IsPointer(this))
            continue;
        const int v = d.IsEqual(old) ? 0 : 2 * (50 - m_head->GetAffinityDistance(d->GetGeneral()));
        SetFriendship(id, v);
        d->SetFriendship(m_id, v);
    }
}

void CDaimyou::RebuildMarriages()
{
    for (int id = 0; id < Clans; ++id)
        if (id != m_id && IsValidDaimyou(CDaimyouHandle(id)))
            m_marriage[id / 8] = static_cast<uint8_t>(m_marriage[id / 8] & ~(1 << (id % 8)));
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && !d.IsPointer(this))
            d->ClearMarriageWith(m_id);
    }
    for (int id = 0; id < 64; ++id) {
        CHimeHandle h(id);
        if (!IsValidHime(h) || !h->IsPrincess())
            continue;
        CBushouHandle husband = h->GetHusband();
        if (!IsValidBushou(husband))
            continue;
        CDaimyouHandle q = h->GetDaimyou();
        CDaimyouHandle p = husband->GetDaimyou();
        if (IsValidDaimyou(q) && IsValidDaimyou(p) && !q.IsEqual(p) && (q.IsPointer(this) || p.IsPointer(this)))
            q->SetMarriage(p);
    }
}

void CDaimyou::ClearMarriageWith(int id)
{
    if (id >= 0 && id < Clans)
        m_marriage[id / 8] = static_cast<uint8_t>(m_marriage[id / 8] & ~(1 << (id % 8)));
}

int CDaimyou::IsHeirOfHouse(CBushouHandle g, CDaimyouHandle house)
{
    if (!IsValidBushou(g) || !IsValidDaimyou(house))
        return 0;
    if (g->IsMinor())
        return g->GetHeirDaimyou().IsEqual(house) || g->IsAdoptedChildOf(house->GetGeneral());
    return g->IsRetired() && g->GetRetiredHouse().IsEqual(house);
}

int32_t CDaimyou::SuccessorKey(CBushouHandle g, CDaimyouHandle house)
{
    return g->GetClanStanding(house->GetGeneral(), house) * 1000 + g->GetAge();
}

int CDaimyou::GetSuccessorCandidates(CBushouList& out, int excludeRetired)
{
    CBushouHandle head = m_head;
    CBushouList all;
    GetGenerals(all);
    CBushouList kin;
    kin.CollectIf(IsHeirOfHouseFilter, m_id);
    if (excludeRetired) {
        CBushouList kept;
        for (POSITION pos = kin.GetHeadPosition(); pos;) {
            CBushouHandle g = kin.GetNext(pos);
            if (!g->IsRetired())
                kept.AddTail(g);
        }
        kin.Copy(kept);
    }
    all.Union(kin);
    all.RemoveHandle(head);
    if (all.GetCount() < 1)
        return static_cast<int>(out.GetCount());

    CBushouList close;
    CBushouList rest;
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        if (g.IsEqual(head) || (excludeRetired && g->IsRetired()))
            continue;
        const int standing = g->GetClanStanding(head, NullDaimyouHandle);
        if (g->IsMinor() && standing < 6)
            continue;
        if (standing > 4)
            close.AddTail(g);
        rest.AddTail(g);
    }
    int adultClose = 0;
    for (POSITION pos = close.GetHeadPosition(); pos;)
        adultClose |= !close.GetNext(pos)->IsMinor();
    if (!adultClose)
        close.RemoveAll();
    int activeRest = 0;
    for (POSITION pos = rest.GetHeadPosition(); pos;)
        activeRest |= !rest.GetNext(pos)->IsNotYetActive();
    if (!activeRest)
        rest.RemoveAll();
    CBushouList& chosen = close.GetCount() > 0 ? close : rest;
    chosen.Sort(SuccessorKeyOf, m_id, 1);
    out.Copy(chosen);
    return static_cast<int>(out.GetCount());
}
