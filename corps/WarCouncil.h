#pragma once
// The player's war council: who of his corps goes into battle, and, where
// the battle allows them, a strategist, a supply general and up to three
// vice-commanders with their formations, and the formation of the
// commander-in-chief's unit. The war council dialog shows it and hands the
// player's choices to it; the rules that decide what may be chosen live here.
//
// One general holds one role at most: a new role releases his others.

#include "corps/ShutsujinProcess.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

class CWarCouncil {
public:
    CWarCouncil(const CWarCouncilRequest& request);

    // The commander heads the sortie list; a corps that fits the field goes
    // whole. Then the default supply general.
    void Start();

    bool CanChooseStrategist() const;
    bool CanChooseSupplyGeneral() const;
    bool CanChooseViceCommanders() const;
    bool CanChooseMainFormation() const { return m_sizeCode != 0 && !m_siege; }
    // More members than the field holds: the player picks who goes.
    bool MustChooseSortie() const { return m_members.GetCount() > m_limit; }
    bool CanFinish() const;
    // Nothing to decide: the council ends as it opens.
    bool HasNothingToDecide() const;
    // 0 for a command of at most 50, 1 up to 70, 2 up to 90, else 3.
    static int GetViceCommanderCount(int command);
    int GetViceCommanderLimit() const;

    // How many the player picks besides the commander, and whether a pick
    // of that many is enough.
    int GetSortieChoiceCount() const { return m_limit - 1; }
    bool IsSortieChoiceEnough(const CBushouList& chosen) const;
    // The commander first, then the chosen; roles outside it are dropped.
    void SetSortieList(const CBushouList& chosen);
    void ChooseStrategist(CBushouHandle general);
    void ChooseSupplyGeneral(CBushouHandle general);
    // Each slot keeps the formation its general had as a vice-commander.
    void ChooseViceCommanders(const CBushouList& chosen);
    void SetViceFormation(int slot, int kind);
    void SetMainFormation(int kind);
    // A main formation neither the commander nor the strategist knows is none.
    void CheckMainFormation();
    // The formations a slot's chooser offers, bit k for kind k (bit 0, no
    // formation, always): a vice-commander's own (slots 0..2), or what the
    // commander or the strategist knows (slot 3, the main formation).
    int GetFormationChoiceMask(int slot) const;

    // What the lists offer, in their order.
    void GetSortieChoices(CBushouList& out) const;     // the members by soldiers, commander aside
    void GetStrategistChoices(CBushouList& out) const; // the sortie list by intelligence, no captains
    void SortSortieBySoldiers();

    CBushouHandle GetCommander() const { return m_commander; }
    CBushouHandle GetStrategist() const { return m_strategist; }
    CBushouHandle GetSupplyGeneral() const { return m_supply; }
    const CBushouList& GetSortieList() const { return m_sortie; }
    const CBushouList& GetMembers() const { return m_members; }
    const CBushouList& GetViceCommanders() const { return m_vice; }
    CBushouHandle GetViceCommander(int slot) const;
    int GetViceFormation(int slot) const { return slot >= 0 && slot < 3 ? m_viceFormations[slot] : 0; }
    int GetMainFormation() const { return m_mainFormation; }
    void Fill(CWarCouncilChoice& out) const;

    // The picture of a formation's button; 276 for none.
    static int GetFormationPicture(int kind);

private:
    CBushouHandle PickDefaultSupplyGeneral();
    void ReleaseRoles(const CBushouList& generals);
    void DropViceCommander(CBushouHandle general);
    void DropRolesOutsideSortie();
    bool InSortie(CBushouHandle g) const { return m_sortie.FindPosition(g, nullptr, nullptr) != nullptr; }

    CGundanUnitHandle m_corps;
    CBushouHandle m_commander;
    CBushouList m_members;
    CBushouList m_sortie;
    CBushouList m_vice;
    CBushouHandle m_supply;
    CBushouHandle m_strategist;
    int m_limit;
    int m_sizeCode;
    bool m_siege;
    int m_viceFormations[3] = {0, 0, 0};
    int m_mainFormation = 0;
};
