#pragma once
// Putting a corps together at a castle, on the live records: the soldiers,
// horses, guns, cannons, iron ships and goods the player assigns leave the
// castle and the house's pools at once, so the castle's stocks beside each
// control are what is left. Confirm forms the corps unit; Cancel puts every
// record back as it was when the choice was made.
//
// The same rules serve the sortie of a castle's generals in answer to a
// reinforcement request: at most five generals, no commander, no goods, no
// iron ships; the expedition forms the corps itself from the chosen.
//
// The form and sortie windows only show this and pass the player's input on.

#include "records/UnitList.h"
#include "world/Handles.h"

#include <vector>

// Sums over a general list: soldiers, horses and guns bound in their troops,
// and how many have a cannon and an ironclad.
struct CGundanTroopTotals {
    int soldiers = 0;
    int horses = 0;
    int guns = 0;
    int cannons = 0;
    int ironclads = 0;
    void Count(const CBushouList& generals);
};

enum EGundanGood { kGoodGold = 0, kGoodRations = 1, kGoodHorses = 2, kGoodGuns = 3, kGoodPorters = 4, kGoodCount = 5 };

class CGundanFormChoice {
public:
    enum Mode { Form, FixedList, Sortie };
    enum { kMaxSortie = 5 };

    // The player's form over the castle's idle generals. A corps that already
    // has members (a provisional muster) brings them in as the first members.
    CGundanFormChoice(CShiroHandle castle, CGundanUnitHandle corps);
    // The expedition's form over a fixed list of candidates, all of them members.
    CGundanFormChoice(CShiroHandle castle, CGundanUnitHandle corps, const CBushouList& candidates);
    // The sortie of the castle's idle generals, the first five chosen.
    explicit CGundanFormChoice(CShiroHandle castle);

    // What the window's opening does: slider ranges, the default ration load,
    // the sortie's and the fixed list's soldiers.
    void Open();

    Mode GetMode() const { return m_mode; }
    CShiroHandle GetShiro() const { return m_castle; }
    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    CGundanUnitHandle GetGundanUnit() const { return m_corps; }
    const CBushouList& GetMembers() const { return m_members; }
    int GetMemberCount() const { return static_cast<int>(m_members.GetCount()); }
    CBushouHandle GetMember(int index) const;
    CBushouHandle GetCommander() const;
    int GetTotalSoldiers() const;
    CGundanTroopTotals GetTotals() const;
    int GetMemberLimit() const { return m_mode == Sortie ? kMaxSortie : 868; }

    // The candidates for the member choice, best first (status, then 戰鬥).
    void GetSortedCandidates(CBushouList& list) const;
    // The members become the chosen (in that order): dropped ones give back
    // all they took, new ones get infantry while the castle has soldiers.
    void ChooseMembers(const CBushouList& chosen);
    // The generals the commander is chosen from (指揮 first); none in the sortie.
    void GetCommanderCandidates(CBushouList& list) const;
    void ChooseCommander(CBushouHandle commander);
    bool CanChooseCommander() const;

    // Row actions on a member.
    // The next troop type the castle can supply; false for a general without soldiers.
    bool CycleTroopType(CBushouHandle general);
    // The soldiers the general ends with.
    int SetSoldiers(CBushouHandle general, int soldiers);
    void MaxSoldiers();
    bool CanMaxSoldiers() const;
    bool ToggleCannon(CBushouHandle general);
    bool ToggleIronclad(CBushouHandle general);
    bool CanToggleCannon(CBushouHandle general) const;
    bool CanToggleIronclad(CBushouHandle general) const;

    // Goods carried: the amount loaded, the slider's full range and the part
    // of it the castle can still supply (horses and guns in troops cannot be
    // carried as well); a fixed load's part is what it carries.
    int GetGoods(int good) const { return good >= 0 && good < kGoodCount ? m_goods[good] : 0; }
    int GetGoodsRange(int good) const { return good >= 0 && good < kGoodCount ? m_range[good] : 0; }
    int GetGoodsLimit(int good) const;
    // The amount loaded after the change.
    int SetGoods(int good, int amount);
    bool AreGoodsEnabled() const { return m_mode == Form; }

    // The months the rations last for the members and porters.
    int GetRationMonths() const;

    bool CanConfirm() const;
    // OK: the checks with their notices and questions (through the sink); true
    // when the corps was formed (the sortie: the chosen are final).
    bool Confirm();
    // Everything back to the castle and the pools.
    void Cancel();

    // The sortie's generals, in order; the number of them.
    int GetSortieGenerals(CBushouList& list) const;

private:
    struct Saved {
        CBushouHandle general;
        int soldiers;
        int troopType;
        int cannon;
        int ironclad;
    };
    void Init();
    void Snapshot();
    void SortMembers(CBushouHandle commander);
    void ReturnCannon(CBushouHandle general);
    void GiveBack(CBushouHandle general);
    int Recruitable(int troopType) const;

    Mode m_mode;
    CShiroHandle m_castle;
    CDaimyouHandle m_daimyou;
    CGundanUnitHandle m_corps;
    CBushouList m_members;
    CBushouList m_candidates;
    int m_cannonsDrawn = 0;
    int m_goods[kGoodCount] = {};
    int m_range[kGoodCount] = {};
    bool m_open = false;
    bool m_done = false;

    // The records as the choice found them.
    std::vector<Saved> m_saved;
    int m_castleStore[5] = {};  // gold, rations, horses, guns, soldiers
    int m_cannonsInUse = 0;
    int m_houseCannons = 0;
    int m_houseIronShips = 0;
};

// The window of a choice; answers true for OK. Without one the form and the
// sortie are not available and end as cancelled.
using GundanFormDialogRunner = bool (*)(CGundanFormChoice& choice);
GundanFormDialogRunner RegisterGundanFormDialog(GundanFormDialogRunner runner);
GundanFormDialogRunner RegisterShutsujinDialog(GundanFormDialogRunner runner);
// Runs the registered window; a choice nobody can show is cancelled.
bool RunGundanFormDialog(CGundanFormChoice& choice);
