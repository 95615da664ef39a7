/*
 * Keeps the formations on offer as a bit mask, bit k for kind k, and translates between a kind and
 * its place in the list by counting set bits. The Add methods only set bits, so knowledge of
 * several generals adds up and duplicates do no harm.
 */
#include "battle/model/WarJinkeiChoice.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGundan.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
int CountJinkeiBits(unsigned v)
{
    int n = 0;
    // Each round clears the lowest set bit, so 1011 in binary takes three rounds and gives 3.
    for (; v; v &= v - 1)
        ++n;
    return n;
}
}  // namespace

void CWarJinkeiChoice::AddKnown(CBushouHandle general)
{
    // Set before the validity check, so even a missing general leaves a list with one entry.
    m_mask |= 1;
    if (!IsValidBushou(general))
        return;
    const int known[8] = {general->HasFormationKakuyoku(), general->HasFormationGyorin(), general->HasFormationGankou(),
                          general->HasFormationEngetsu(),  general->HasFormationKouyaku(), general->HasFormationChouda(),
                          general->HasFormationHoushi(),   general->HasFormationHouen()};
    for (int k = 0; k < 8; ++k)
        if (known[k])
            m_mask |= 2 << k;
}

void CWarJinkeiChoice::AddKnownOf(const CWarButai* leader)
{
    if (!leader) {
        AddKnown(CBushouHandle());
        return;
    }
    AddKnown(leader->GetBushou());
    CWarGundan* army = leader->GetOwnGundan();
    if (!leader->IsShushou() || !army)
        return;
    if (CWarGunshiButai* gunshi = army->GetGunshi())
        if (CWarButai* strategist = army->FindButai(gunshi))
            AddKnown(strategist->GetBushou());
}

int CWarJinkeiChoice::GetCount() const { return CountJinkeiBits(static_cast<unsigned>(m_mask) & 0x1FF); }

int CWarJinkeiChoice::IndexOf(int kind) const
{
    if (kind <= 0)
        return 0;
    // For kind 3 this is binary 111, covering kinds 0 to 2. With mask 1011 the index is 2, and
    // KindAt(2) leads back to 3.
    const unsigned below = kind >= 9 ? 0x1FFu : (1u << kind) - 1;
    return CountJinkeiBits(static_cast<unsigned>(m_mask) & below);
}

int CWarJinkeiChoice::KindAt(int index) const
{
    int seen = 0;
    for (int k = 0; k <= 8; ++k)
        if (m_mask & (1 << k)) {
            if (seen == index)
                return k;
            ++seen;
        }
    return 0;
}

void CWarJinkeiChoice::GetRatings(int kind, int rows[3])
{
    static const int kStars[9][3] = {{0, 0, 0}, {4, 1, 0}, {2, 3, 1}, {1, 1, 5}, {1, 4, 0},
                                     {3, 2, 0}, {1, 2, 3}, {5, 0, 1}, {0, 5, 0}};
    const int k = kind >= 0 && kind <= 8 ? kind : 0;
    for (int i = 0; i < 3; ++i)
        rows[i] = kStars[k][i];
}

int CWarJinkeiChoice::GetRangePicture(int kind, int facing, int rotation)
{
    static const int kPicture[9] = {0, 2, 1, 4, 6, 8, 7, 5, 3};
    const int f = facing >= 0 && facing <= 3 ? facing : 0;
    const int p = kind >= 0 && kind <= 8 ? kPicture[kind] : 0;
    // Kind 3 with facing 3 and rotation 2 gives 3288 + 16 + 1 = 3305, as 5 wraps to 1.
    return 3288 + 4 * p + ((f + rotation) & 3);
}
