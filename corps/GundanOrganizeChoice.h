#pragma once
// Dividing generals and goods between two corps: side 1 is the acting corps,
// side 2 its partner, or in the single mode (a split) the new corps, which
// starts empty. Nothing reaches the records here: the result is one make-up
// per side, which the organise or split order applies.
//
// Each good is shared between the sides: moving one side's amount moves the
// other's the opposite way, so their sum stays what the two corps carried.
// Neither side can carry more than 50000 of a good.
//
// The organise window only shows this and passes the player's input on.

#include "corps/GundanFormChoice.h"
#include "records/Unit.h"

#include <functional>

class CGundanOrganizeChoice {
public:
    enum { kSides = 2, kMaxGoods = 50000 };

    // Single mode exactly when the second corps is no valid corps.
    CGundanOrganizeChoice(CGundanUnitHandle first, CGundanUnitHandle second);

    bool IsSingleMode() const { return m_single; }
    CGundanUnitHandle GetGundanUnit(int side) const { return m_side[Side(side)].corps; }
    const CBushouList& GetGenerals(int side) const { return m_side[Side(side)].generals; }
    int GetGeneralCount(int side) const { return static_cast<int>(m_side[Side(side)].generals.GetCount()); }
    CBushouHandle GetCommander(int side) const;
    // The corps commanders at opening: "<<" and ">>" leave them where they are.
    bool IsMarked(CBushouHandle general) const;
    CGundanTroopTotals GetTotals(int side) const;
    int GetRationMonths(int side) const;

    // Both sides again from the corps as they stand.
    void Reset();
    // A general of the from-side to the other; a daimyo heads his new side.
    bool MoveGeneral(int fromSide, CBushouHandle general);
    bool CanMoveFrom(int side) const { return GetGeneralCount(side) > 0; }
    bool CanChooseCommander(int side) const;
    void ChooseCommander(int side, CBushouHandle general);

    int GetGoods(int side, int good) const;
    // The sum of the good over both sides.
    int GetGoodsTotal(int good) const;
    // The side's amount after the change; the other side holds the rest.
    int SetGoods(int side, int good, int amount);

    bool CanMerge() const { return !m_single && CanMoveFrom(0) && CanMoveFrom(1); }
    // Everything into side 2 (goods up to 50000 each), asked with the
    // commanders named; true when the player agreed and the sides are final.
    // A refusal leaves both sides as before. The window shows the merged
    // sides (showMerged) before the question.
    bool Merge(const std::function<void()>& showMerged = {});
    // "執行": the checks with their questions; 1 when the make-ups are final,
    // 2 when the single mode ends without a split, 0 to stay in the window.
    int Confirm();

    // The make-ups after Confirm; false while both are empty.
    bool GetTransfers(CUnitMemberSet& first, CUnitMemberSet& second) const;

private:
    struct SideState {
        CGundanUnitHandle corps;
        bool choosable = false;
        CBushouList generals;
        int goods[kGoodCount] = {};
    };
    static int Side(int side) { return side == 1 ? 1 : 0; }
    void ResetSide(SideState& side);
    void AddGeneral(SideState& side, CBushouHandle general);
    bool HasGoodsWithoutGenerals(const SideState& side) const;
    void WriteResult();

    SideState m_side[kSides];
    CBushouList m_marked;
    int m_total[kGoodCount] = {};
    bool m_single;
    bool m_final = false;
    CUnitMemberSet m_result[kSides];
};

// The organise window over the choice; answers true when it ended with the
// make-ups final. Without one the choice is not available (nothing changes).
using GundanOrganizeDialogRunner = bool (*)(CGundanOrganizeChoice& choice);
GundanOrganizeDialogRunner RegisterGundanOrganizeDialog(GundanOrganizeDialogRunner runner);
// The window's answer and, after OK, the make-ups; false leaves them untouched.
bool RunGundanOrganizeDialog(CGundanUnitHandle first, CGundanUnitHandle second, CUnitMemberSet& a,
                             CUnitMemberSet& b);
