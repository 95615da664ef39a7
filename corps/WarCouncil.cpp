/*
 * Keeps the choices made before a battle consistent: who fights, who holds which role and which
 * formations are set. Start builds the sortie list and a default supply general from the corps'
 * members; the Can and Must queries then tell what is open to choice, and the Choose and Set calls
 * change it. A new role first passes through ReleaseRoles and ends in CheckMainFormation, while a
 * new sortie list ends in DropRolesOutsideSortie. The vice-commanders and m_viceFormations run in
 * parallel by slot and have to be changed together. Fill copies the result out.
 */
#include "corps/WarCouncil.h"

#include "records/GundanUnit.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
// Sorted with the largest first, the negative keys put unit leaders and then handles that are not
// valid behind everyone else.
int32_t CouncilStrategistKey(CBushouHandle g, int32_t)
{
    return !IsValidBushou(g) ? -3 : g->IsUnitLeader() ? -2 : g->GetIntelligence();
}

// x is the id of the general held back as the likely strategist; he ranks below all others except
// unit leaders and invalid handles. Not being confused is worth 1000 soldiers: 800 steady men give
// 2800 and beat 1500 confused ones at 2500, but 1900 confused ones give 2900 and win.
int32_t CouncilSupplyKey(CBushouHandle g, int32_t x)
{
    if (!IsValidBushou(g))
        return -3;
    if (g->IsUnitLeader())
        return -2;
    if (g->GetId() == x)
        return -1;
    return g->GetSoldiers() + 1000 + (g->IsConfused() ? 0 : 1000);
}

int32_t CouncilSoldierKey(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetSoldiers() : 0; }
int32_t CouncilIntelligenceKey2(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetIntelligence() : 0; }

int CountNonCaptains(const CBushouList& list)
{
    int n = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CBushouHandle g = list.GetNext(pos);
        n += IsValidBushou(g) && !g->IsCaptainPoolMember() ? 1 : 0;
    }
    return n;
}
} // namespace

CWarCouncil::CWarCouncil(const CWarCouncilRequest& r)
    : m_corps(r.corps), m_limit(r.sortieLimit), m_sizeCode(r.sizeCode), m_siege(r.castleBattle != 0)
{
    // With a corps that is not valid the members stay empty and the commander is left as a default
    // handle.
    if (IsValidGundanUnit(m_corps)) {
        ToUnitHandle(m_corps)->GetMembers(m_members);
        m_commander = m_corps->GetCommander();
    }
}

void CWarCouncil::Start()
{
    m_sortie.RemoveAll();
    // When the corps is too large only the commander is entered, and the player adds the rest
    // through SetSortieList.
    if (MustChooseSortie())
        m_sortie.AddTail(m_commander);
    else
        m_sortie.Copy(m_members);
    if (!m_sortie.IsEmpty() && !m_sortie.GetHead().IsEqual(m_commander)) {
        // Removed before he is added at the front, so that he is not listed twice.
        m_sortie.RemoveHandle(m_commander);
        m_sortie.AddHead(m_commander);
    }
    // Has to come after the sortie list is built, because the pick is made from it.
    m_supply = PickDefaultSupplyGeneral();
}

bool CWarCouncil::CanChooseStrategist() const
{
    return CountNonCaptains(m_sortie) > 1 && m_sizeCode != 0 && m_members.GetCount() > 5;
}

bool CWarCouncil::CanChooseSupplyGeneral() const
{
    return m_sortie.GetCount() > 1 && m_sizeCode == 2 && !m_siege && m_members.GetCount() > 1;
}

int CWarCouncil::GetViceCommanderCount(int command)
{
    return command <= 50 ? 0 : command <= 70 ? 1 : command <= 90 ? 2 : 3;
}

int CWarCouncil::GetViceCommanderLimit() const
{
    return IsValidBushou(m_commander) ? GetViceCommanderCount(m_commander->GetCommand()) : 0;
}

bool CWarCouncil::CanChooseViceCommanders() const
{
    return GetViceCommanderLimit() >= 1 && m_sortie.GetCount() > 1 && m_sizeCode == 2 && !m_siege
           && m_members.GetCount() > 10;
}

bool CWarCouncil::CanFinish() const
{
    const int members = static_cast<int>(m_members.GetCount());
    // A corps smaller than the limit needs only its own size: with a limit of 5, eight members
    // need 5 in the sortie and three need 3.
    const int needed = m_limit < members ? m_limit : members;
    if (static_cast<int>(m_sortie.GetCount()) < needed)
        return false;
    // A supply general is required only for size code 2, outside a siege, with more than one
    // member.
    return m_sizeCode != 2 || IsValidBushou(m_supply) || m_siege || members <= 1;
}

bool CWarCouncil::HasNothingToDecide() const
{
    // The last condition is the opposite of CanChooseMainFormation, so the council stays open
    // while a main formation can be set.
    return !CanChooseStrategist() && !CanChooseSupplyGeneral() && !CanChooseViceCommanders() && !MustChooseSortie()
           && (m_sizeCode == 0 || m_siege);
}

CBushouHandle CWarCouncil::PickDefaultSupplyGeneral()
{
    if (!CanChooseSupplyGeneral())
        return CBushouHandle();
    // The first sort finds the most intelligent general who is not a unit leader; the second ranks
    // by soldiers with him held back, leaving him free to become strategist. He is still picked
    // when only a leader stands beside him.
    m_sortie.Sort(CouncilStrategistKey, 0, 1);
    const CBushouHandle x = m_sortie.GetHead();
    m_sortie.Sort(CouncilSupplyKey, IsValidBushou(x) ? x->GetId() : -1, 1);
    return m_sortie.GetHead();
}

bool CWarCouncil::IsSortieChoiceEnough(const CBushouList& chosen) const
{
    const int members = static_cast<int>(m_members.GetCount());
    // The commander is not among the chosen, hence one less on both sides: with a limit of 5 and
    // eight members, 4 picks are enough.
    const int needed = members - 1 < m_limit - 1 ? members - 1 : m_limit - 1;
    return static_cast<int>(chosen.GetCount()) >= needed;
}

void CWarCouncil::SetSortieList(const CBushouList& chosen)
{
    m_sortie.RemoveAll();
    m_sortie.AddTail(m_commander);
    for (POSITION pos = chosen.GetHeadPosition(); pos;) {
        const CBushouHandle g = chosen.GetNext(pos);
        // The commander counts toward the limit. Picks beyond it, repeated picks and the commander
        // himself are passed over silently.
        if (IsValidBushou(g) && !InSortie(g) && static_cast<int>(m_sortie.GetCount()) < m_limit)
            m_sortie.AddTail(g);
    }
    DropRolesOutsideSortie();
}

void CWarCouncil::DropViceCommander(CBushouHandle g)
{
    CBushouList kept;
    int formations[3] = {0, 0, 0};
    int slot = 0, n = 0;
    // Here slot follows the old positions and n the new ones, so each remaining general keeps his
    // formation as the gap closes: dropping the second from kinds 2, 5, 7 leaves 2, 7, 0.
    for (POSITION pos = m_vice.GetHeadPosition(); pos; ++slot) {
        const CBushouHandle v = m_vice.GetNext(pos);
        if (v.IsEqual(g))
            continue;
        formations[n++] = m_viceFormations[slot];
        kept.AddTail(v);
    }
    m_vice.Copy(kept);
    for (int i = 0; i < 3; ++i)
        m_viceFormations[i] = formations[i];
}

void CWarCouncil::ReleaseRoles(const CBushouList& generals)
{
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        if (g.IsEqual(m_strategist))
            m_strategist = CBushouHandle();
        if (g.IsEqual(m_supply))
            m_supply = CBushouHandle();
        if (m_vice.FindPosition(g, nullptr, nullptr))
            DropViceCommander(g);
    }
}

void CWarCouncil::DropRolesOutsideSortie()
{
    if (CanChooseStrategist() && IsValidBushou(m_strategist) && !InSortie(m_strategist))
        m_strategist = CBushouHandle();
    if (CanChooseSupplyGeneral() && IsValidBushou(m_supply) && !InSortie(m_supply))
        m_supply = CBushouHandle();
    if (CanChooseSupplyGeneral()) {
        // Collected first, because DropViceCommander replaces m_vice and would upset a walk over
        // it.
        CBushouList gone;
        for (POSITION pos = m_vice.GetHeadPosition(); pos;) {
            const CBushouHandle v = m_vice.GetNext(pos);
            if (!InSortie(v))
                gone.AddTail(v);
        }
        for (POSITION pos = gone.GetHeadPosition(); pos;)
            DropViceCommander(gone.GetNext(pos));
    }
}

void CWarCouncil::ChooseStrategist(CBushouHandle general)
{
    if (!IsValidBushou(general))
        return;
    CBushouList one;
    one.AddTail(general);
    // Must come before the assignment, or it would clear the new role again if the general already
    // held it.
    ReleaseRoles(one);
    m_strategist = general;
    CheckMainFormation();
}

void CWarCouncil::ChooseSupplyGeneral(CBushouHandle general)
{
    if (!IsValidBushou(general))
        return;
    CBushouList one;
    one.AddTail(general);
    ReleaseRoles(one);
    m_supply = general;
    // The new supply general may have been the strategist, and the main formation may have rested
    // on his knowledge alone.
    CheckMainFormation();
}

void CWarCouncil::ChooseViceCommanders(const CBushouList& chosen)
{
    // The old formations are read before ReleaseRoles, which removes the chosen from m_vice and
    // shifts the slots. If the old kinds were 2 and 5, choosing the second general and a newcomer
    // gives 5, 0, 0.
    int formations[3] = {0, 0, 0};
    int slot = 0;
    for (POSITION pos = chosen.GetHeadPosition(); pos && slot < 3; ++slot) {
        const CBushouHandle g = chosen.GetNext(pos);
        int index = 0;
        for (POSITION v = m_vice.GetHeadPosition(); v; ++index)
            if (m_vice.GetNext(v).IsEqual(g))
                formations[slot] = m_viceFormations[index];
    }
    ReleaseRoles(chosen);
    m_vice.RemoveAll();
    slot = 0;
    for (POSITION pos = chosen.GetHeadPosition(); pos && slot < 3; ++slot)
        m_vice.AddTail(chosen.GetNext(pos));
    for (int i = 0; i < 3; ++i)
        m_viceFormations[i] = formations[i];
    CheckMainFormation();
}

CBushouHandle CWarCouncil::GetViceCommander(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_vice.GetCount()) ? m_vice.GetValidAt(slot) : CBushouHandle();
}

void CWarCouncil::SetViceFormation(int slot, int kind)
{
    if (slot >= 0 && slot < 3)
        m_viceFormations[slot] = kind >= 1 && kind <= 8 ? kind : 0;
}

void CWarCouncil::SetMainFormation(int kind)
{
    m_mainFormation = kind >= 1 && kind <= 8 ? kind : 0;
}

void CWarCouncil::CheckMainFormation()
{
    const int k = m_mainFormation;
    if (k < 1 || k > 8)
        return;
    // Kind k is bit k - 1 in a general's formations, so kind 3 tests the value 4. Either the
    // commander or the strategist knowing it is enough to keep it.
    const unsigned bit = 1u << (k - 1);
    const bool commander = IsValidBushou(m_commander) && m_commander->HasFormation(bit);
    const bool strategist = IsValidBushou(m_strategist) && m_strategist->HasFormation(bit);
    if (!commander && !strategist)
        m_mainFormation = 0;
}

int CWarCouncil::GetFormationChoiceMask(int slot) const
{
    // Shifted up by one to make room for bit 0, the choice of no formation. A general who knows
    // kinds 1 and 3 has bits of value 5, which become 10, and the mask is 11.
    auto known = [](CBushouHandle g) { return IsValidBushou(g) ? static_cast<int>(g->GetFormationBits()) << 1 : 0; };
    if (slot == 3)
        return 1 | known(m_commander) | known(m_strategist);
    return 1 | (slot >= 0 && slot < 3 ? known(GetViceCommander(slot)) : 0);
}

void CWarCouncil::GetSortieChoices(CBushouList& out) const
{
    out.Copy(m_members);
    out.Sort(CouncilSoldierKey, 0, 1);
    out.RemoveHandle(m_commander);
}

void CWarCouncil::GetStrategistChoices(CBushouList& out) const
{
    out.RemoveAll();
    for (POSITION pos = m_sortie.GetHeadPosition(); pos;) {
        const CBushouHandle g = m_sortie.GetNext(pos);
        if (IsValidBushou(g) && !g->IsCaptainPoolMember())
            out.AddTail(g);
    }
    out.Sort(CouncilIntelligenceKey2, 0, 1);
}

void CWarCouncil::SortSortieBySoldiers() { m_sortie.Sort(CouncilSoldierKey, 0, 1); }

void CWarCouncil::Fill(CWarCouncilChoice& out) const
{
    out = CWarCouncilChoice();
    out.strategist = m_strategist;
    out.supply = m_supply;
    for (int i = 0; i < 3; ++i) {
        // An empty slot gives a default handle, so the caller gets three entries however many
        // vice-commanders there are.
        out.vice[i] = GetViceCommander(i);
        out.formations[i] = m_viceFormations[i];
    }
    out.formations[3] = m_mainFormation;
    out.sortie.Copy(m_sortie);
}

int CWarCouncil::GetFormationPicture(int kind)
{
    static const int kPictures[9] = {276, 270, 267, 266, 265, 271, 264, 269, 268};
    // The range check guards the table index; any kind outside 1 to 8 gets the same picture as
    // entry 0.
    return kind >= 1 && kind <= 8 ? kPictures[kind] : 276;
}
