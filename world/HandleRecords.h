#pragma once
// Small value records that group handles passed in one piece: an order's
// resolved targets, where a general belongs, how a unit is formed, and what a
// general made in a spare slot starts with. They own nothing.

#include "map/MapPoint.h"
#include "world/HandleLists.h"

#include <cstdint>

class COrderTarget {
public:
    COrderTarget() = default;
    CBushouHandle actor;
    CBushouHandle general;
    CHimeHandle hime;
    CDaimyouHandle daimyou;
    CShiroHandle shiro;
    CGundanUnitHandle gundan;
    CNaiseiUnitHandle naisei;
    CUnitHandle unit;
    CMapPoint cell; // set by whoever fills the record
};

class CAffiliation {
public:
    CAffiliation(CShiroHandle aCastle, CBushouHandle aLord, CDaimyouHandle aDaimyou, CUnitHandle aUnit)
        : shiro(aCastle), lord(aLord), daimyou(aDaimyou), unit(aUnit)
    {
    }
    CShiroHandle shiro;
    CBushouHandle lord;
    CDaimyouHandle daimyou;
    CUnitHandle unit;
};

// The generals who form the unit, commander first, and what the unit starts with.
class CUnitSetup : public CBushouList {
public:
    CUnitSetup(const CBushouList& generals, CMapPoint position, int value);
    CMapPoint position;
    int32_t value;    // the unit's facing
    int32_t reserved; // the order code the members start with (0 none)
    CDaimyouHandle daimyou;
    CShiroHandle shiro;
    CGundanUnitHandle gundan;
    CNaiseiUnitHandle naisei;
    CUnitHandle unit;
    CMapPoint target;
    int16_t amounts[5];
};

class CBushouCreateParam {
public:
    // Draws the affinity from the game's generator.
    CBushouCreateParam(const char* surname, const char* givenName, unsigned id);
    // The affinity given: for a speaker whose draw must not touch the game's generator.
    CBushouCreateParam(const char* surname, const char* givenName, unsigned id, uint8_t affinity);
    const char* surname;
    const char* givenName;
    uint16_t id;
    uint8_t affinity;
    uint8_t bloodline;
    uint8_t lifespan;
    uint8_t politics;
    uint8_t battle;
    uint8_t intelligence;
    uint8_t command;
    int32_t tone;
    int32_t status;
    int32_t sex;
};
