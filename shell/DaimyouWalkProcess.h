#pragma once
// The skeleton of every turn in which the program acts for a daimyo: the
// computer's turn and the player's automatic walk over his corps and
// delegated castles. It fixes the order of the work, one child process per
// step: a start hook; the daimyo's corps, one process for each that the
// subclass wants to act; a preparation pass over his castles; a daimyo-level
// step sequence; his castles, one process each; a final step sequence. Every
// decision is a virtual operation; the base acts for nobody and only trims
// the castles' domestic-work units in the preparation pass.

#include "records/ShiroListEx.h"
#include "records/UnitList.h"
#include "shell/DaimyouTurnProcess.h"

enum : int32_t { kDaimyouWalkTypeId = 0x8002 };

// The computer players' test whether a castle needs development; until they
// are built no castle does.
using CastleNeedsDevelopmentTest = bool (*)(CShiroHandle castle);
CastleNeedsDevelopmentTest RegisterCastleNeedsDevelopment(CastleNeedsDevelopmentTest test);
bool ComCastleNeedsDevelopment(CShiroHandle castle);

class CDaimyouWalkProcess : public CDaimyouTurnProcess {
public:
    CDaimyouWalkProcess(CProcess* parent, CDaimyouHandle daimyou);
    ~CDaimyouWalkProcess() override;

    int32_t GetTypeId() const override { return kDaimyouWalkTypeId; }
    void Step() override;
    void OnEnd() override {}

    virtual void OnWalkStart() {}
    virtual void OnUnitsStart() {}
    virtual void CollectUnits(CGundanUnitList& corps) { corps.RemoveAll(); }
    virtual void OrderCastles(CShiroListEx& castles) { (void)castles; }
    virtual void OrderUnits(CGundanUnitList& corps) { (void)corps; }
    virtual CProcess* CreateCastleProcess(CShiroHandle castle)
    {
        (void)castle;
        return nullptr;
    }
    virtual CProcess* CreateUnitProcess(CGundanUnitHandle corps)
    {
        (void)corps;
        return nullptr;
    }
    virtual void PrepareCastles(CShiroListEx& castles);
    virtual void CollectCastles(CShiroListEx& castles) { castles.RemoveAll(); }
    // The next sub-state, or negative when the sequence is done.
    virtual int FinalStep(int subState)
    {
        (void)subState;
        return -1;
    }
    virtual int DaimyouStep(int subState)
    {
        (void)subState;
        return -1;
    }

    // Sort keys for the subclasses: the strongest corps and the best-manned
    // castles first.
    static int32_t KeyGundanSoldiers(CGundanUnitHandle corps, int32_t unused = 0);
    static int32_t KeyShiroGenerals(CShiroHandle castle, int32_t unused = 0);

    int32_t GetState() const { return m_state; }

private:
    int32_t m_state;
    int m_subState;
    CShiroListEx m_castles;
    CGundanUnitList m_corps;
};
