#pragma once
// Battle-map fixtures: records written by the data kit into a folder of their
// own, and plain battle units that stand on a cell for one army.
#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "tests/runtime/TempDir.h"
#include "tools/kit/WarMapKit.h"

#include <memory>
#include <vector>

// A folder holding a "WMapData.vrd", entered for the fixture's lifetime.
class WarMapFolder {
public:
    explicit WarMapFolder(const std::vector<kit::WarMapRecord>& maps) : m_cwd(m_dir.Root())
    {
        kit::WriteWarMapFile(m_dir.Path("WMapData.vrd"), maps);
    }
    explicit WarMapFolder(const std::vector<uint8_t>& bytes) : m_cwd(m_dir.Root()) { WriteBytes(bytes); }
    void WriteBytes(const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen(m_dir.Path("WMapData.vrd").c_str(), "wb");
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

private:
    TempDir m_dir;
    ScopedCurrentDir m_cwd;
};

// A record of one terrain kind everywhere, with no deployment zones.
inline kit::WarMapRecord PlainRecord(int terrain = 0)
{
    kit::WarMapRecord r;
    for (int y = 0; y < kit::WarMapRecord::Side; ++y)
        for (int x = 0; x < kit::WarMapRecord::Side; ++x)
            r.At(x, y).terrain = static_cast<uint16_t>(terrain);
    return r;
}

// Loads one record as the current battle map.
inline CWarMap* LoadWarMap(const kit::WarMapRecord& r, int sizeCode, CShiroHandle castle = CShiroHandle())
{
    WarMapFolder folder(std::vector<kit::WarMapRecord>{r});
    return CWarMap::Create(0, sizeCode, castle);
}

class TestButai : public CWarButai {
public:
    TestButai(CWarGundan* army, CPoint cell, int kindClass = 0, int movePoints = 12)
        : m_army(army), m_cell(cell), m_kindClass(kindClass), m_movePoints(movePoints)
    {
    }
    CPoint GetCell() const override { return m_cell; }
    int GetKindClass() const override { return m_kindClass; }
    int GetMovePoints() const override { return m_movePoints; }
    int GetTroops() const override { return troops; }
    int GetEffectiveBattle() const override { return battle; }
    CWarGundan* GetOwnGundan() const override { return m_army; }
    CWarGundan* GetEnemyGundan() const override
    {
        return m_army && m_army->GetManager() ? m_army->GetManager()->GetOtherGundan(m_army) : nullptr;
    }
    void SetCell(int x, int y) override { m_cell = CPoint(x, y); }
    void MoveCell(CPoint cell) { m_cell = cell; }

    int troops = 0;
    int battle = 0;

private:
    CWarGundan* m_army;
    CPoint m_cell;
    int m_kindClass;
    int m_movePoints;
};

// A battle manager with two empty armies; destroys the manager and the map at the end.
class WarBattle {
public:
    WarBattle()
    {
        CWarManager::Destroy();
        manager = CWarManager::Get();
        manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
    }
    ~WarBattle()
    {
        CWarManager::Destroy();
        CWarMap::Destroy();
    }
    WarBattle(const WarBattle&) = delete;
    WarBattle& operator=(const WarBattle&) = delete;

    // A unit of army 0 or 1 on the field.
    TestButai* Add(int army, CPoint cell, int kindClass = 0, int movePoints = 12)
    {
        CWarGundan* g = manager->GetGundan(army);
        TestButai* unit = new TestButai(g, cell, kindClass, movePoints);
        g->GetFieldList().AddTail(unit);
        return unit;
    }

    CWarManager* manager;
};

#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGundanController.h"
#include "battle/model/WarStateMachine.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <string>

// Collects the battle messages with the unit they were shown for.
class RecordingWarStateMachine : public CWarStateMachine {
public:
    void ShowText(const char* text, int kind) override
    {
        (void)text;
        texts.push_back(kind);
    }
    void ShowMessage(CWarButai* unit, const char* text, int kind) override
    {
        (void)text;
        (void)kind;
        units.push_back(unit);
    }
    std::vector<int> texts;
    std::vector<CWarButai*> units;
};

// Two clans with a castle each and generals to form corps from, a battle map
// and a fresh battle manager that knows the world.
class CorpsBattle {
public:
    // Map `mapNumber` of the sample file at the size code, fought over the castle when one is given.
    explicit CorpsBattle(int mapNumber = 100, int sizeCode = 1, bool overCastle = false)
    {
        world.AddProvince(0, "甲");
        world.AddProvince(1, "乙");
        for (int side = 0; side < 2; ++side) {
            heads[side] = world.AddGeneral(100 + side * 100, "將", "甲", 0);
            clans[side] = world.AddClan(side + 1, heads[side]);
            castles[side] = world.AddCastle(side * 5, "城", 20 + side * 40, 20, clans[side]);
            castles[side]->AddGeneral(heads[side]);
            heads[side]->SetCastle(castles[side]);
        }
        CWarManager::Destroy();
        manager = CWarManager::Get();
        manager->SetWorld(&world.World());
        map = LoadWarMap(kit::SampleWarMap(mapNumber), sizeCode, overCastle ? castles[1] : CShiroHandle());
    }
    ~CorpsBattle()
    {
        CWarManager::Destroy();
        CWarMap::Destroy();
    }
    CorpsBattle(const CorpsBattle&) = delete;
    CorpsBattle& operator=(const CorpsBattle&) = delete;

    // A general of the side's clan with the soldiers, standing in its castle.
    CBushouHandle General(int side, int soldiers = 500, int command = 40)
    {
        const int id = 101 + side * 100 + next[side]++;
        CBushouHandle g = world.AddGeneral(id, "武", "將", 3, castles[side]);
        g->SetSoldiers(soldiers);
        g->SetCommand(command);
        return g;
    }
    // A corps of the side led by the first general, on (x, y) of the strategic map.
    CGundanUnitHandle Corps(int side, std::initializer_list<CBushouHandle> members, int x, int y)
    {
        for (CBushouHandle g : members)
            castles[side]->RemoveGeneral(g);
        return world.AddCorps(castles[side], members, x, y);
    }
    // A corps of n new generals of the side, each made by make() in turn (so
    // that what it draws from the rules' generator keeps its order); the first leads.
    template <class Make>
    CGundanUnitHandle FormCorps(int side, int n, Make make)
    {
        CGundanUnitHandle corps = world.World().CreateGundanUnit();
        for (int i = 0; i < n; ++i) {
            CBushouHandle g = make();
            castles[side]->RemoveGeneral(g);
            corps->AddMember(g);
            if (i == 0)
                corps->SetCommander(g);
        }
        corps->AssignMembersCastle(castles[side]);
        castles[side]->AddUnit(ToUnitHandle(corps));
        return corps;
    }
    // A corps of n new generals.
    CGundanUnitHandle Corps(int side, int n, int x, int y, int soldiers = 500)
    {
        CGundanUnitHandle corps = FormCorps(side, n, [&]() { return General(side, soldiers); });
        corps->SetMapPosition(x, y);
        return corps;
    }
    // The battle of the two corps, the first from (10, 5) against the second
    // from (11, 6) (army 0 deploys in the west zone, army 1 in the east), or
    // from each other's places when turned round; fought over the second
    // side's castle when asked.
    bool SetUpBattle(CGundanUnitHandle first, CGundanUnitHandle second, bool overCastle, bool turned = false)
    {
        first->SetMapPosition(turned ? 11 : 10, turned ? 6 : 5);
        second->SetMapPosition(turned ? 10 : 11, turned ? 5 : 6);
        return overCastle ? manager->SetupCastleBattle(first, second, castles[1], 1, CGundanUnitHandle(),
                                                       CGundanUnitHandle())
                          : manager->SetupFieldBattle(first, second);
    }
    CWarGundan* Army(int i) const { return manager->GetGundan(i); }
    // Moves every reserve unit of both armies to the field.
    void SortieAll()
    {
        for (int i = 0; i < 2; ++i) {
            CWarGundan* army = Army(i);
            while (!army->GetReserveList().IsEmpty())
                army->SortieReserve(army->GetReserveList().GetHead());
        }
    }

    WorldBuilder world;
    CBushouHandle heads[2];
    CDaimyouHandle clans[2];
    CShiroHandle castles[2];
    CWarManager* manager = nullptr;
    CWarMap* map = nullptr;
    int next[2] = {0, 0};
};
