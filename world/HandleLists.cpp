/*
 * Supplies the callbacks with which general lists are filtered and sorted. The list templates call
 * them with a handle and one 32-bit argument; the filters reject invalid handles themselves.
 * RandomBelowForLists lets the template header shuffle without including the random generator.
 */
#include "world/HandleLists.h"

#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "world/Bushou.h"

int32_t RandomBelowForLists(int32_t n)
{
    return RandomBelow(n);
}

int FilterBushouByHouseAndCastle(CBushouHandle general, int32_t packed)
{
    if (!IsValidBushou(general))
        return 0;
    // Matching either the house or the castle is enough: house 5 with castle 12 is packed as 12 *
    // 65536 + 5 = 786437. Clan membership is required even when -1 switches both tests off.
    if (packed != -1) {
        const uint32_t bits = static_cast<uint32_t>(packed);
        const unsigned daimyouId = bits & 0xFFFF;
        const unsigned castleId = (bits >> 16) & 0x7FFF;
        bool match = false;
        if (daimyouId != 0xFFFF) {
            CDaimyouHandle d = general->GetDaimyou();
            match = IsValidDaimyou(d) && static_cast<unsigned>(d->GetId()) == daimyouId;
        }
        if (!match && castleId != 0x7FFF) {
            CShiroHandle c = general->GetCastle();
            match = IsValidShiro(c) && static_cast<unsigned>(c->GetId()) == castleId;
        }
        if (!match)
            return 0;
    }
    return general->IsInClan() ? 1 : 0;
}

int FilterBushouByFather(CBushouHandle general, int32_t fatherId)
{
    if (!IsValidBushou(general))
        return 0;
    return general->IsInClan() && static_cast<int32_t>(general->GetFatherId()) == fatherId;
}

int FilterBushouByStatus(CBushouHandle general, int32_t status)
{
    if (!IsValidBushou(general))
        return 0;
    return general->GetStatus() == status;
}

int32_t BushouAttrSortKey(CBushouHandle general, int32_t attribute)
{
    // Unlike the filters, this does not test validity, so the list should hold valid generals when
    // it is sorted.
    return general->GetAttrValue(attribute);
}
