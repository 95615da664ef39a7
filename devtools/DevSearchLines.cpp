/*
 * Turns records into comma-separated lines, matches them against typed text and finds the map cell
 * for a hit. RunDevSearch calls SearchKind for seven kinds of record; SearchKind lists the
 * records, gets each line from DevSearchLine, tests it with DevSearchMatches and appends a
 * DevSearchHit with the kind and id. DevSearchLine and DevSearchTarget take those two numbers,
 * build the handle anew and check it before reading, so a hit whose record has since become
 * invalid gives an empty line or (-1, -1).
 */
#include "devtools/DevSearchLines.h"

#include "devtools/DevSearch.h"
#include "map/MapTables.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <cstdio>

namespace {

// The name padded to 20 bytes, then the kind's tag.
CString SearchHead(const char* name, const char* tag)
{
    // The padding is a minimum: a 6-byte name gets 14 spaces, a name over 20 bytes pushes the tag
    // along, and text beyond 95 bytes is cut.
    char text[96];
    std::snprintf(text, sizeof text, "%-20s%s", name ? name : "", tag);
    return text;
}

// A null part still adds its comma and so shows as empty. The text is copied into the line at
// once, which matters where getters share a buffer that the next call may overwrite.
void SearchPart(CString& line, const char* part)
{
    line += ",";
    line += part ? part : "";
}

const char* SearchPlaceName(CCountryHandle province)
{
    if (!IsValidCountry(province))
        return "";
    // Province ids are shifted by 34 to reach their rows, so province 2 reads row 36; a missing
    // row or name gives an empty text.
    const SKensetsuObjectRow* row = GetKensetsuObjectRow(province->GetId() + 34);
    return row && row->name ? row->name : "";
}

// Relatives, castle, clan and unit are added only when their handles are valid, and no gap marks
// an absent one, so a part cannot be told by its position. The clan is looked up only under a
// valid castle; a general without one shows no clan.
CString SearchBushouLine(CBushouHandle g)
{
    CString line = SearchHead(g->GetFullName(), "[武將]:");
    SearchPart(line, g->GetStatusName());
    SearchPart(line, g->GetProfessionName());
    SearchPart(line, g->GetOrderName());
    SearchPart(line, g->DescribeOrder());
    SearchPart(line, g->GetTroopTypeName());
    if (IsValidBushou(g->GetFather()))
        SearchPart(line, g->GetFather()->GetFullName());
    if (IsValidBushou(g->GetAdoptiveFather()))
        SearchPart(line, g->GetAdoptiveFather()->GetFullName());
    const CShiroHandle castle = g->GetCastle();
    if (IsValidShiro(castle)) {
        SearchPart(line, castle->GetFullName());
        if (IsValidDaimyou(g->GetDaimyou()))
            SearchPart(line, g->GetDaimyou()->GetClanName());
        // Three separate tests, not alternatives: a general for whom two of them hold gets both
        // tags, and one for whom none holds gets no tag.
        if (castle->HasGeneral(g))
            line += ",\xA6" "b\xAB\xB0\xC7\xE6\xC7\xEF\xC7\xAB";  // 在城リンク
        if (castle->HasArrivedGeneral(g))
            line += ",\xB2\xBE\xB0\xCA\xC7\xE6\xC7\xEF\xC7\xAB";  // 移動リンク
        if (castle->HasRonin(g))
            line += ",\xAE\xF6\xA4H\xC7\xE6\xC7\xEF\xC7\xAB";  // 浪人リンク
    }
    const CUnitHandle unit = g->GetUnit();
    if (IsValidUnit(unit)) {
        line += ",\xC7\xE2\xC7\xC7\xC7\xBF\xC7\xC4\xC7\xE6\xC7\xEF\xC7\xAB";  // ユニットリンク
        const CBushouHandle commander = unit->GetCommander();
        // Unlike an invalid father or castle, an invalid commander leaves an empty part.
        SearchPart(line, IsValidBushou(commander) ? commander->GetFullName() : "");
    }
    return line;
}

CString SearchHimeLine(CHimeHandle h)
{
    CString line = SearchHead(h->GetFullName(), "[姬]:");
    SearchPart(line, h->GetStatusName());
    if (IsValidBushou(h->GetHusband()))
        SearchPart(line, h->GetHusband()->GetFullName());
    if (IsValidBushou(h->GetFather()))
        SearchPart(line, h->GetFather()->GetFullName());
    const CShiroHandle castle = h->GetResidence();
    if (IsValidShiro(castle)) {
        SearchPart(line, castle->GetFullName());
        if (IsValidDaimyou(h->GetDaimyou()))
            SearchPart(line, h->GetDaimyou()->GetClanName());
    }
    return line;
}

CString SearchShiroLine(CShiroHandle c)
{
    CString line = SearchHead(c->GetFullName(), "[城]:");
    const CCountryHandle province = c->GetCountry();
    if (IsValidCountry(province)) {
        SearchPart(line, province->GetName());
        SearchPart(line, SearchPlaceName(province));
    }
    if (IsValidDaimyou(c->GetOwner()))
        SearchPart(line, c->GetOwner()->GetClanName());
    return line;
}

CString SearchItemLine(CItemHandle t)
{
    CString line = SearchHead(t->GetName(), "[家寶]:");
    SearchPart(line, t->GetKindName());
    if (IsValidBushou(t->GetOwner()))
        SearchPart(line, t->GetOwner()->GetFullName());
    return line;
}

CString SearchKaniLine(CKaniHandle k)
{
    CString line = SearchHead(k->GetName(), "[官位]:");
    SearchPart(line, k->GetLevelName());
    if (IsValidBushou(k->GetHolder()))
        SearchPart(line, k->GetHolder()->GetFullName());
    return line;
}

CString SearchYakushokuLine(CYakushokuHandle p)
{
    CString line = SearchHead(p->GetName(), "[職位]:");
    if (IsValidDaimyou(p->GetDaimyou()))
        SearchPart(line, p->GetDaimyou()->GetClanName());
    return line;
}

CString SearchDaimyouLine(CDaimyouHandle d)
{
    const CBushouHandle head = d->GetGeneral();
    // Without a valid general the name is 20 spaces, so the tag keeps its column. The enemy part
    // is present even when empty, while an invalid headquarters is left out.
    CString line = SearchHead(IsValidBushou(head) ? head->GetFullName() : "", "[大名]:");
    SearchPart(line, IsValidDaimyou(d->GetEnemy()) ? d->GetEnemyClanName() : "");
    if (IsValidShiro(d->GetHeadquarters()))
        SearchPart(line, d->GetHeadquarters()->GetFullName());
    return line;
}

// List and kind must mean the same sort of record, as CShiroList and 3 do, because DevSearchLine
// looks the id up by kind alone. Hits already in the vector stay.
template <class List>
int SearchKind(int kind, const char* text, int mode, std::vector<DevSearchHit>& hits)
{
    List all;
    all.CollectAll();
    int added = 0;
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const int id = all.GetNext(pos)->GetId();
        CString line = DevSearchLine(kind, id);
        if (!DevSearchMatches(line, text, mode))
            continue;
        hits.push_back(DevSearchHit{line, kind, id});
        ++added;
    }
    return added;
}

CMapPoint SearchCastlePoint(CShiroHandle castle)
{
    return IsValidShiro(castle) ? castle->GetPosition() : CMapPoint(-1, -1);
}

}  // namespace

CString DevSearchLine(int kind, int id)
{
    switch (kind) {
    case 0: return IsValidBushou(CBushouHandle(id)) ? SearchBushouLine(CBushouHandle(id)) : CString();
    case 1: return IsValidHime(CHimeHandle(id)) ? SearchHimeLine(CHimeHandle(id)) : CString();
    case 2: return IsValidDaimyou(CDaimyouHandle(id)) ? SearchDaimyouLine(CDaimyouHandle(id)) : CString();
    case 3: return IsValidShiro(CShiroHandle(id)) ? SearchShiroLine(CShiroHandle(id)) : CString();
    case 5: return IsValidKani(CKaniHandle(id)) ? SearchKaniLine(CKaniHandle(id)) : CString();
    case 6: return IsValidItem(CItemHandle(id)) ? SearchItemLine(CItemHandle(id)) : CString();
    case 7: return IsValidYakushoku(CYakushokuHandle(id)) ? SearchYakushokuLine(CYakushokuHandle(id)) : CString();
    default: return CString();
    }
}

// A null text searches as an empty one: in mode 0 it matches every line, in any other mode none.
// The sum counts what this call added, not the size of hits.
int RunDevSearch(const char* typed, int mode, std::vector<DevSearchHit>& hits)
{
    // A copy: a record getter's shared text buffer may be what was typed from.
    const CString kept = typed ? typed : "";
    const char* text = kept;
    return SearchKind<CBushouList>(0, text, mode, hits) + SearchKind<CHimeList>(1, text, mode, hits) +
           SearchKind<CShiroList>(3, text, mode, hits) + SearchKind<CItemList>(6, text, mode, hits) +
           SearchKind<CKaniList>(5, text, mode, hits) + SearchKind<CYakushokuList>(7, text, mode, hits) +
           SearchKind<CDaimyouList>(2, text, mode, hits);
}

CMapPoint DevSearchTarget(int kind, int id)
{
    switch (kind) {
    case 0: return IsValidBushou(CBushouHandle(id)) ? CBushouHandle(id)->GetMapPosition() : CMapPoint(-1, -1);
    case 1: {
        const CHimeHandle h(id);
        if (!IsValidHime(h))
            break;
        // The first valid record decides: the husband, then the father, then the headquarters of
        // her daimyo. Later ones are not tried once one is valid.
        if (IsValidBushou(h->GetHusband()))
            return h->GetHusband()->GetMapPosition();
        if (IsValidBushou(h->GetFather()))
            return h->GetFather()->GetMapPosition();
        if (IsValidDaimyou(h->GetDaimyou()))
            return SearchCastlePoint(h->GetDaimyou()->GetHeadquarters());
        break;
    }
    case 2: return IsValidDaimyou(CDaimyouHandle(id)) ? SearchCastlePoint(CDaimyouHandle(id)->GetHeadquarters())
                                                      : CMapPoint(-1, -1);
    // Needs no check of its own, because SearchCastlePoint tests the handle.
    case 3: return SearchCastlePoint(CShiroHandle(id));
    case 5: {
        const CKaniHandle k(id);
        if (IsValidKani(k) && IsValidBushou(k->GetHolder()))
            return k->GetHolder()->GetMapPosition();
        break;
    }
    case 6: {
        const CItemHandle t(id);
        if (IsValidItem(t) && IsValidBushou(t->GetOwner()))
            return t->GetOwner()->GetMapPosition();
        break;
    }
    case 7: {
        const CYakushokuHandle p(id);
        if (IsValidYakushoku(p) && IsValidDaimyou(p->GetDaimyou()))
            return SearchCastlePoint(p->GetDaimyou()->GetHeadquarters());
        break;
    }
    default: break;
    }
    // Reached by an unknown kind and by the cases above that break off without a valid record to
    // place.
    return CMapPoint(-1, -1);
}
