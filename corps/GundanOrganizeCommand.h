#pragma once
// Two corps of one house meet and share out their generals and goods; the
// order's own choice merges the whole corps into its partner. A corps of two
// or more generals marches to a cell to divide there; the order reserves the
// new corps on arrival and leaves the division to a subclass.
//
// A corps' make-up (generals, commander first, and the five goods its
// commander carries) is the unit record's CUnitMemberSet.

#include "corps/GundanCommand.h"
#include "map/MapPointList.h"
#include "records/Unit.h"

// The corps' members and goods; false (and an empty set) for an invalid corps.
bool FillComposition(CUnitMemberSet& set, CGundanUnitHandle corps);

class CGundanOrganizeCommand : public CGundanCommand {
public:
    CGundanOrganizeCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle partner);
    // The partner the members store.
    CGundanOrganizeCommand(CProcess* parent, CGundanUnitHandle corps);
    ~CGundanOrganizeCommand() override;

    void OnActivate() override;
    // 3057, 3110, 3055
    bool CheckSubject() override;
    // The partner has acted too.
    bool CanExecute() override;
    void Execute() override;

    // Both sets arrive empty; true when they are to be applied. The order's
    // own choice: every general into the partner (a daimyo at its head), the
    // goods added to the partner's up to 50000 each.
    virtual bool ChooseTransfers(CGundanUnitHandle corps, CGundanUnitHandle partner, CUnitMemberSet& own,
                                 CUnitMemberSet& other);

    CGundanUnitHandle GetPartner() const { return m_partner; }
    // Corps aiming at this corps aim at the partner instead; the number redirected.
    int RetargetFollowers();

private:
    CGundanUnitHandle m_partner;
};

// The neighbours of the point a new corps may stand on.
int CollectFreeCellsAround(CMapPointList& list, const CMapPoint& point);

class CGundanSplitCommand : public CGundanCommand {
public:
    CGundanSplitCommand(CProcess* parent, CGundanUnitHandle corps, const CMapPoint& point);
    // The split point the members store.
    CGundanSplitCommand(CProcess* parent, CGundanUnitHandle corps);
    ~CGundanSplitCommand() override;

    void OnActivate() override;
    // "對象座標無效", "武將必須２人以上", 3051, 3052, "不能再編組軍團單位了。"
    bool CheckSubject() override;
    void FormatFailure(int code, CString& text) override;
    // On the split point itself.
    bool IsReady() override;
    // Reserves the new corps beside the point: 3046 when no cell is free.
    bool CanExecute() override;
    // The order's own effect releases the reserved corps undivided.
    void Execute() override;
    void OnExecuted() override;

    // Whether to divide, and how; the order's own version fills nothing.
    virtual bool ChooseSplit(CGundanUnitHandle corps, CGundanUnitHandle fresh, CUnitMemberSet& own,
                             CUnitMemberSet& other);

    CGundanUnitHandle GetNewGundanUnit() const { return m_new; }
    void SetNewGundanUnit(CGundanUnitHandle corps) { m_new = corps; }
    CMapPointList& GetFreeCells() { return m_free; }

private:
    CMapPointList m_free;
    CMapPoint m_point;
    CGundanUnitHandle m_new;
};
