// Where a general is, the castles nearest to a place, and the short text that
// says what his current order aims at.

#include "map/MapCell.h"
#include "platform/core/String.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {
// The description is built here; each call overwrites the previous one.
CString& DescriptionBuffer()
{
    static CString text;
    return text;
}

// The sort key receives only a castle and a number, so the point to measure from is passed through
// this variable. Set it before each sort that uses DistanceKey.
CMapPoint g_distanceOrigin;
int32_t DistanceKey(CShiroHandle castle, int32_t)
{
    return castle->GetPosition().Distance(g_distanceOrigin);
}

void DescribeCastleInProvince(CShiroHandle castle, CString& text)
{
    CCountryHandle province = castle->GetCountry();
    const CString where(IsValidCountry(province) ? province->GetName() : "");
    const CString name(castle->GetFullName());
    // The casts hand Format plain character pointers, which is what %s expects.
    text.Format("%s %s", static_cast<const char*>(where), static_cast<const char*>(name));
}

// Someone without a house is described by his status instead; with no valid general either, the
// text is empty.
CString ClanOrStatus(CDaimyouHandle house, CBushouHandle general)
{
    if (IsValidDaimyou(house))
        return CString(house->GetClanName());
    return CString(IsValidBushou(general) ? general->GetStatusName() : "");
}
} // namespace

// Looks only in the province the cell belongs to, so a nearer castle across the border is not
// considered. Null means a bad point, no valid province or no castles there.
CShiroHandle FindNearestCastleInProvince(const CMapPoint& point)
{
    if (!point.IsValid())
        return NullShiroHandle;
    CMapCellHandle cell(point);
    if (!IsValidMapCell(cell))
        return NullShiroHandle;
    CCountryHandle province = cell->GetCountry();
    if (!IsValidCountry(province))
        return NullShiroHandle;
    CShiroList castles;
    province->GetCastles(castles, NullDaimyouHandle);
    CShiroHandle best = NullShiroHandle;
    int bestDistance = 0;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        const int d = c->GetPosition().Distance(point);
        // The first castle is taken whatever its distance, so the starting value 0 is never
        // compared. On a tie the earlier castle stays.
        if (!IsValidShiro(best) || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// Moves him to the castle's list of arrived generals. m_castle does not change, so he still
// belongs there.
void CBushou::LeaveCastle()
{
    if (!IsValidShiro(m_castle))
        return;
    m_castle->RemoveGeneralFromPlaces(Self());
    m_castle->AddArrivedGeneral(Self());
}

CShiroHandle CBushou::FindNearestCastleOfHouse(CDaimyouHandle house) const
{
    if (!IsValidDaimyou(house))
        return NullShiroHandle;
    CShiroList castles;
    if (house->GetCastles(castles) < 1)
        return NullShiroHandle;
    const CMapPoint at = GetMapPosition();
    // When he is standing at his own castle it is left out, as it would win at distance 0.
    if (IsValidShiro(m_castle) && m_castle->GetPosition() == at)
        castles.RemoveHandle(m_castle);
    g_distanceOrigin = at;
    castles.Sort(DistanceKey, 0, 0);
    return castles.At(0);
}

// Positive a is east and positive b is south, and the north-south part is written first: a = 3, b
// = -2 gives "北2 東3". A zero axis adds no text, but the space between the parts stays.
void FormatCompassOffset(int a, int b, CString& out)
{
    CString first;
    CString second;
    if (a > 0)
        first.Format("%s%d", "東", a);
    else if (a < 0)
        first.Format("%s%d", "西", -a);
    if (b > 0)
        second.Format("%s%d", "南", b);
    else if (b < 0)
        second.Format("%s%d", "北", -b);
    out.Format("%s %s", static_cast<const char*>(second), static_cast<const char*>(first));
}

// Builds the text in the shared buffer, so a caller who needs two descriptions must copy the
// first. The first valid field decides the wording.
const char* DescribeOrderTarget(const COrderTarget& t)
{
    CString& text = DescriptionBuffer();
    text.Empty();
    // On the way home his stored target no longer matters, so his own castle is named, or nothing
    // if he has none.
    if (IsValidBushou(t.actor) && t.actor->GetOrder() == 40) {
        CShiroHandle home = t.actor->GetCastle();
        if (IsValidShiro(home))
            text = home->GetFullName();
        return text;
    }
    if (IsValidBushou(t.general)) {
        const CString house = ClanOrStatus(t.general->GetDaimyou(), t.general);
        text.Format("%s %s", static_cast<const char*>(house), t.general->GetFullName());
        return text;
    }
    if (IsValidHime(t.hime)) {
        CDaimyouHandle house = t.hime->GetDaimyou();
        const CString clan(IsValidDaimyou(house) ? house->GetClanName() : "");
        const CString name(t.hime->GetFullName());
        text.Format("%s %s", static_cast<const char*>(clan), static_cast<const char*>(name));
        return text;
    }
    if (IsValidDaimyou(t.daimyou)) {
        const CString clan(t.daimyou->GetClanName());
        CShiroHandle hq = t.daimyou->GetHeadquarters();
        const CString castle(IsValidShiro(hq) ? hq->GetFullName() : "");
        text.Format("%s %s", static_cast<const char*>(clan), static_cast<const char*>(castle));
        return text;
    }
    if (IsValidShiro(t.shiro)) {
        DescribeCastleInProvince(t.shiro, text);
        return text;
    }
    // Units, corps and naisei units are reduced to one plain unit handle here, so they share the
    // wording below.
    CUnitHandle unit = t.unit;
    if (!IsValidUnit(unit) && IsValidGundanUnit(t.gundan))
        unit = ToUnitHandle(t.gundan);
    if (!IsValidUnit(unit) && IsValidNaiseiUnit(t.naisei))
        unit = ToUnitHandle(t.naisei);
    if (IsValidUnit(unit)) {
        const CString house = ClanOrStatus(unit->GetDaimyou(), unit->GetCommander());
        const CString name(unit->GetName());
        const CString commander(unit->GetCommanderName());
        // The house and unit names are joined without a space, and the commander follows after
        // one.
        text.Format("%s%s %s", static_cast<const char*>(house), static_cast<const char*>(name),
                    static_cast<const char*>(commander));
        return text;
    }
    if (t.cell.IsValid()) {
        // Under order 15 with a unit, the castle being repaired is named if the cell has one;
        // otherwise the cell is described like any other.
        if (IsValidBushou(t.actor) && t.actor->GetOrder() == 15 && t.actor->HasUnit()) {
            CShiroHandle repair = CMapCellHandle(t.cell)->GetRepairCastle(t.cell, t.actor->GetNaiseiUnit());
            if (IsValidShiro(repair)) {
                DescribeCastleInProvince(repair, text);
                return text;
            }
        }
        CShiroHandle nearest = FindNearestCastleInProvince(t.cell);
        if (IsValidShiro(nearest)) {
            int a = 0, b = 0;
            // Steps are counted from the castle to the cell, so a = -4, b = 1 reads as the
            // castle's name followed by "南1 西4".
            nearest->GetPosition().GetAxisSteps(t.cell, a, b);
            CString offset;
            FormatCompassOffset(a, b, offset);
            const CString castle(nearest->GetFullName());
            text.Format("%s %s", static_cast<const char*>(castle), static_cast<const char*>(offset));
        } else {
            // With no castle in the province to measure from, the cell's own name is used.
            text = CMapCellHandle(t.cell)->GetName();
        }
        return text;
    }
    return text;
}

const char* CBushou::DescribeOrder() const
{
    // Checked before the return-home case is reached, so a general without a target gets an empty
    // text even under order 40.
    if (!HasOrderTarget()) {
        CString& text = DescriptionBuffer();
        text.Empty();
        return text;
    }
    COrderTarget t;
    GetOrderTarget(t);
    return DescribeOrderTarget(t);
}
