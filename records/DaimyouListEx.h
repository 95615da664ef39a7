#pragma once
// A daimyo list with ready-made searches: the clans around a clan, a
// province, a castle or a map point (counted in province hops), the clans
// allied or not with one, the clans whose hostility towards one lies in a
// band, and sort keys by the strength of a clan's castles. A search replaces
// the contents and answers the count; an invalid subject answers 0.

#include "world/HandleLists.h"

class CMapPoint;

class CDaimyouListEx : public CDaimyouList {
public:
    // The owners of every castle in the provinces within `hops` of the clan's
    // own, in province-id and castle order, each once (the clan itself too
    // when it holds a castle). Emptied first, also for an invalid clan.
    int SelectNearDaimyou(CDaimyouHandle daimyou, int hops);
    // 0: the province's own castles; 1: its neighbours' only; 2 or more:
    // every province within the hops, itself included. Emptied first.
    int SelectNearCountry(CCountryHandle province, int hops);
    // These leave the list alone for an invalid subject.
    int SelectNearShiro(CShiroHandle castle, int hops);
    int SelectNearPoint(const CMapPoint& point, int hops);
    int SelectNotAllied(CDaimyouHandle daimyou, const CDaimyouList* source);
    int SelectAllies(CDaimyouHandle daimyou, const CDaimyouList* source);
    // The hostility of each candidate towards the daimyo within lowest..highest;
    // sorted by it unless direction is -1.
    int SelectByHostility(CDaimyouHandle daimyou, int lowest, int highest, int direction, const CDaimyouList* source);
    // No source: the valid daimyo of ids 0-63; the list itself as source is
    // filtered through a copy. Sorted by the key when one is given and more
    // than one is left (direction 1: largest first).
    int SelectFrom(Filter filter, Key key, int32_t arg, int direction, const CDaimyouList* source, int append);

    // Sums over the clan's castles; an empty castle counts 0. Castle strength:
    // the soldiers all its generals and its domestic-work unit can lead;
    // defence: those its idle generals and watchtowers can man; garrison:
    // those all its generals and watchtowers can man; field: its corps'.
    static int32_t KeyCastleStrength(CDaimyouHandle daimyou, int32_t unused = 0);
    static int32_t KeyDefenseStrength(CDaimyouHandle daimyou, int32_t unused = 0);
    static int32_t KeyGarrisonStrength(CDaimyouHandle daimyou, int32_t unused = 0);
    static int32_t KeyFieldStrength(CDaimyouHandle daimyou, int32_t unused = 0);

private:
    // The owners of the castles, in order, valid and each once.
    int CollectOwners(const CShiroList& castles);
};
