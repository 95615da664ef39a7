// The clan queries the month's turns call, declared where the clan record
// keeps them. When the clan record's own files define them, this file goes.
#include "map/MapCell.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "world/HandleLists.h"
#include "world/World.h"

void CDaimyou::RefreshAllPrestige()
{
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d))
            d->ClearPrestigeCache();
    }
    for (int id = 0; id < Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d))
            d->m_prestige = d->GetPrestige();
    }
}

int CDaimyou::GetCountries(CCountryList& list, int distinct) const
{
    list.RemoveAll();
    CShiroList castles;
    m_castles.CopyTo(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        CCountryHandle p = c->GetCountry();
        if (!IsValidCountry(p))
            continue;
        if (distinct ? list.FindPosition(p, nullptr, nullptr) == nullptr : c->IsMainCastle())
            list.AddTail(p);
    }
    return static_cast<int>(list.GetCount());
}

int CDaimyou::GetHostility(CDaimyouHandle d) const
{
    if (!IsValidDaimyou(d) || d.Get() == this)
        return 0;
    int h = 100 - GetFriendship(d);
    if (m_enemy.IsEqual(d))
        h += 100;
    return h < 0 ? 0 : h > 200 ? 200 : h;
}
