// Staffing a new corps from a castle: the levy of each general's soldiers,
// the corps of several generals and the one-general transport.
//
// Everything a corps carries leaves the castle: a castle short of soldiers or
// rations refuses, so neither is ever made out of nothing.

#include "records/GundanUnit.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {
// Levels 4 and 5 count as high. A levy asks this of the spear aptitude for a cannon and of the
// navy aptitude for an ironclad.
int HighAptitude(int aptitude) { return aptitude == 4 || aptitude == 5; }

bool BelongsTo(int generalId, CDaimyouHandle house)
{
    CBushouHandle g(generalId);
    return IsValidBushou(g) && g->GetDaimyou().IsEqual(house);
}

// Generals 98 and 465 command the house's ironclads when general 0 leads it.
bool MayTakeIronclad(const CBushou& g, CDaimyouHandle house)
{
    CBushouHandle head = house->GetGeneral();
    if (IsValidBushou(head) && head->GetId() == 0) {
        const int id = g.GetId();
        // General 0 himself qualifies only while 98 or 465 belongs to the house; everyone else in
        // it is refused, whatever their aptitude.
        return id == 98 || id == 465 || (id == 0 && (BelongsTo(98, house) || BelongsTo(465, house)));
    }
    // Under any other head the id plays no part: the game must be at the advanced level and the
    // general's navy aptitude high.
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->IsAdvancedLevel() && HighAptitude(g.GetNavyAptitude());
}

// Tries types 4, 2 and 1 in that order and falls back to 0. A type counts only if the castle can
// equip all n soldiers: with n = 500, room for 300 of type 2 and 600 of type 1, a general who
// prefers both gets type 1.
int ChooseTroopType(const CBushou& g, const CShiro& castle, int n)
{
    const bool cavalry = g.GetCavalryPreference() != 0;
    const bool spear = g.GetSpearPreference() != 0;
    if (g.HasTacticKitetsu() && cavalry && spear && castle.GetMaxTroopsOfType(4) >= n)
        return 4;
    if (spear && castle.GetMaxTroopsOfType(2) >= n)
        return 2;
    if (cavalry && castle.GetMaxTroopsOfType(1) >= n)
        return 1;
    return 0;
}
}  // namespace

// Draws up to n soldiers from the castle, or from the general's own castle when the given one is
// invalid. True means the levy ran, not that n soldiers came, since the general's maximum caps the
// number.
bool CBushou::LevySoldiers(int n, CShiroHandle castle)
{
    if (n < 1)
        return false;
    if (!IsValidShiro(castle))
        castle = GetCastle();
    if (!IsValidShiro(castle) || castle->GetSoldiers() < n)
        return false;
    // Every refusal lies above this point, so a levy that returns false has changed neither the
    // general, the castle nor the house.
    const CDaimyouHandle owner = castle->GetOwner();
    if (IsValidDaimyou(owner)) {
        if (castle->GetAvailableCannons() > 0 && HighAptitude(GetSpearAptitude()) && GetBattle() >= 70) {
            if (castle->GetCannonsInUse() > 0)
                castle->SubtractCannonsInUse(1);
            else
                owner->ReduceCannons(1);
            SetCannon(1);
        }
        if (owner->GetIronShips() >= 1 && MayTakeIronclad(*this, owner)) {
            owner->ReduceIronShips(1);
            SetIronclad(1);
        }
    }
    // The type is chosen for the n asked, before the cap: a general who can lead 200 but is asked
    // for 500 gets a special type only if the castle can equip 500.
    const int type = ChooseTroopType(*this, *castle.Get(), n);
    const int most = GetMaxSoldiers();
    const int take = n < most ? n : most;
    SetTroopType(type);
    SetSoldiers(take);
    castle->TakeSoldiers(take, type);
    return true;
}

// The first general is the commander, and his castle supplies everyone. Soldiers and rations are
// both checked before the first levy, but the rations are spent only once the members are set.
bool CGundanUnit::FormFromGenerals(const CBushouList& generals, int soldiers, int rations)
{
    if (generals.IsEmpty() || soldiers < 1 || rations < 0)
        return false;
    CBushouHandle commander = generals.GetHead();
    if (!IsValidBushou(commander))
        return false;
    CShiroHandle castle = commander->GetCastle();
    if (!IsValidShiro(castle) || castle->GetSoldiers() < soldiers || castle->GetRations() < rations)
        return false;
    const int most = commander->GetMaxSoldiers();
    const int c = most < 0 ? 0 : (most > soldiers ? soldiers : most);
    const int k = static_cast<int>(generals.GetCount()) - 1;
    // The commander fills up first and the others split the rest evenly. With 1000 soldiers, a
    // commander's maximum of 300 and three others, each is asked to take 700 / 3 = 233, and the
    // odd soldier stays in the castle.
    const int share = k > 0 ? (soldiers - c > 0 ? soldiers - c : 0) / k : 0;

    CBushouList members;
    commander->LevySoldiers(c, castle);
    members.AddTail(commander);
    // A share of 0 leaves the others out: 500 soldiers under a commander who can lead 500 make a
    // corps of one general.
    if (k > 0 && share > 0) {
        POSITION pos = generals.GetHeadPosition();
        generals.GetNext(pos);
        while (pos) {
            CBushouHandle g = generals.GetNext(pos);
            // An invalid entry was still counted in k, so its share stays in the castle.
            if (!IsValidBushou(g))
                continue;
            g->LevySoldiers(share, castle);
            members.AddTail(g);
        }
    }
    // Levies that all failed leave a corps of nobody under arms.
    int levied = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;)
        levied += members.GetNext(pos)->GetSoldiers();
    if (levied < 1)
        return false;
    CUnitSetup setup(members, castle->GetPosition(), 0);
    if (!SetMembers(setup))
        return false;
    SetRations(rations);
    castle->SpendRations(rations);
    return true;
}

// Goods are cut down to what the castle holds, but a shortage of soldiers refuses the whole
// transport. The castle's stocks are touched only after SetMembers has accepted the corps.
bool CGundanUnit::FormTransport(CBushouHandle general, int soldiers, int rations, int gold, int horses, int guns)
{
    if (!IsValidBushou(general))
        return false;
    CShiroHandle castle = general->GetCastle();
    if (!IsValidShiro(castle) || castle->GetSoldiers() < soldiers)
        return false;
    const int most = general->GetMaxSoldiers();
    const int c = most < soldiers ? most : soldiers;
    if (c <= 0)
        return false;
    // The goods the castle holds, no more.
    auto held = [](int want, int store) { return want < 0 ? 0 : (want > store ? store : want); };
    rations = held(rations, castle->GetRations());
    gold = held(gold, castle->GetGold());
    horses = held(horses, castle->GetHorses());
    guns = held(guns, castle->GetGuns());

    // Kept so that a refused setup can give the general back his former soldiers and troop type.
    const int oldSoldiers = general->GetSoldiers();
    const int oldType = general->GetTroopType();
    general->SetSoldiers(c);
    general->SetTroopType(0);
    CBushouList members;
    members.AddTail(general);
    CUnitSetup setup(members, castle->GetPosition(), 0);
    setup.amounts[0] = static_cast<int16_t>(gold);
    setup.amounts[1] = static_cast<int16_t>(rations);
    setup.amounts[2] = static_cast<int16_t>(horses);
    setup.amounts[3] = static_cast<int16_t>(guns);
    // Soldiers beyond the general's maximum travel as cargo: of 1500 with a maximum of 1000, he
    // leads 1000 and 500 are carried. The castle therefore gives up the full 1500 below.
    setup.amounts[4] = static_cast<int16_t>(soldiers - c);
    if (!SetMembers(setup)) {
        general->SetSoldiers(oldSoldiers);
        general->SetTroopType(oldType);
        return false;
    }
    castle->TakeSoldiers(soldiers, 0);
    castle->SpendRations(rations);
    castle->SpendGold(gold);
    castle->SpendHorses(horses);
    castle->SpendGuns(guns);
    return true;
}
