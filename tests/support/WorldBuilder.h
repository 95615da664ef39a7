#pragma once
// A small campaign set up in code for the tests: provinces, castles on plain
// land, clans, generals, units and treasures, in a world registered as the
// current one for the builder's lifetime.

#include "world/World.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class WorldBuilder {
public:
    WorldBuilder();
    ~WorldBuilder();
    WorldBuilder(const WorldBuilder&) = delete;
    WorldBuilder& operator=(const WorldBuilder&) = delete;

    CWorld& World() { return *m_world; }

    CCountryHandle AddProvince(int id, const char* name);
    // A castle standing on (x, y) of its province (castle id / 5), owned by the
    // clan when one is given.
    CShiroHandle AddCastle(int id, const char* name, int x, int y, CDaimyouHandle owner = CDaimyouHandle());
    // A general living in the castle; serving and independent generals join its
    // in-castle list, ronin its ronin list.
    CBushouHandle AddGeneral(int id, const char* surname, const char* givenName, int status,
                             CShiroHandle castle = CShiroHandle());
    CDaimyouHandle AddClan(int id, CBushouHandle head);
    // A corps of the castle standing on (x, y), commander first.
    CGundanUnitHandle AddCorps(CShiroHandle castle, std::initializer_list<CBushouHandle> members, int x, int y);
    // A domestic-work unit of the castle standing on (x, y), commander first.
    CNaiseiUnitHandle AddWorkUnit(CShiroHandle castle, std::initializer_list<CBushouHandle> members, int x, int y);
    CItemHandle AddTreasure(int id, const char* name, int kind, int grade, CBushouHandle owner = CBushouHandle());
    // A shogunate post of the level, held by the clan when one is given.
    CYakushokuHandle AddPost(int id, const char* name, int level, CDaimyouHandle holder = CDaimyouHandle());
    // The cell's construction kind (13 a level-3 village, 15 a main castle ...).
    void SetConstruction(int x, int y, int kind);
    // The game state's date after `months` months of play.
    void SetMonthsPlayed(int months, int year, int month);

    // Two clans in two provinces with a few generals, a ronin, a corps and a
    // treasure each: the fixture most tests start from.
    void BuildStandard();

    // Handles of the standard fixture.
    CDaimyouHandle oda, takeda;
    CShiroHandle odaMain, odaBranch, takedaMain;
    CBushouHandle odaHead, odaRetainer, odaOfficer, odaRonin, takedaHead, takedaRetainer;
    CGundanUnitHandle odaCorps;
    CItemHandle odaSword, odaTeaSet;

private:
    std::unique_ptr<CWorld> m_world;
};

// The world's saved records as one byte string, to tell whether anything changed.
std::vector<uint8_t> SnapshotWorld(CWorld& world);
// The same without the clans' prestige caches, which any reading of a clan's
// prestige may fill (a window that only shows things changes nothing else).
std::vector<uint8_t> SnapshotWorldValues(CWorld& world);
// Runs the monthly consistency walk; answers the offset of the first byte of the
// saved world it changed, or -1 when it found nothing to repair.
long ConsistencyWalkRepairs(CWorld& world);
// Names the record and byte of an offset into the saved world ("castle 12 byte 14").
std::string DescribeWorldOffset(long offset);
