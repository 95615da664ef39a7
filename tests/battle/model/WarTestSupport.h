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
    void SetCell(CPoint cell) { m_cell = cell; }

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
