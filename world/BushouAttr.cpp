// The general's attribute table: the list control builds its columns from the
// descriptor rows and draws and sorts its rows from the two answers.
#include "world/Bushou.h"

#include "records/Daimyou.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/DisplayStrings.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

namespace {
// The position of a row in kRows is its attribute index, and the case labels in this file are
// those positions written as plain numbers. A row inserted in the middle shifts every later one,
// so IsMarkRow, IsDecimalRow, GetAttrValue and GetAttrText would all have to be renumbered with
// it.
struct AttrRow {
    const char* name;
    unsigned kind; // low byte: width in half-width cells; second byte: 1 number, 2 text
};

const unsigned N = 0x100; // number
const unsigned T = 0x200; // text

// The rows stand five to a line, so the line that begins with 仕官 starts at index 10. Row 0 carries
// a width but no type bits, so GetBushouAttrType answers 0 for it. GetAttrText never reads the
// type: it picks the format from the index alone.
const AttrRow kRows[115] = {
    {"武將名", 12}, {"姓", T | 6}, {"名", T | 6}, {"臉譜序號", N | 5}, {"所屬大名", T | 10},
    {"所屬大名", T | 10}, {"居城", T | 12}, {"狀態", T | 8}, {"一門", T | 2}, {"年齡", N | 3},
    {"仕官", N | 3}, {"功勳", N | 3}, {"忠誠度", N | 3}, {"政治", N | 3}, {"戰鬥", N | 3},
    {"智謀", N | 3}, {"指揮", N | 3}, {"步兵", T | 2}, {"騎兵", T | 2}, {"槍兵", T | 2},
    {"水軍", T | 2}, {"行動", T | 2}, {"性別", T | 2}, {"職業", T | 4}, {"官位", T | 12},
    {"義氣", N | 3}, {"相性", N | 3}, {"血緣", N | 4}, {"算法", N | 3}, {"口氣", T | 8},
    {"壽命", T | 2}, {"內應", T | 2}, {"內應大名", T | 16}, {"女", T | 2}, {"男", T | 2},
    {"大名ID", N | 5}, {"城ID", N | 5}, {"喜好步兵", T | 2}, {"喜好騎兵", T | 2}, {"喜好槍兵", T | 2},
    {"忍者", T | 2}, {"茶人", T | 2}, {"劍客", T | 2}, {"僧侶", T | 2}, {"家寶忍者", T | 2},
    {"家寶茶人", T | 2}, {"家寶劍客", T | 2}, {"家寶僧侶", T | 2}, {"特技忍者", T | 2}, {"特技茶人", T | 2},
    {"特技劍客", T | 2}, {"特技僧侶", T | 2}, {"連發", T | 2}, {"突騎", T | 2}, {"騎鐵", T | 2},
    {"火箭", T | 2}, {"策反", T | 2}, {"鶴翼", T | 2}, {"魚鱗", T | 2}, {"雁行", T | 2},
    {"偃月", T | 2}, {"衡軛", T | 2}, {"長蛇", T | 2}, {"鋒矢", T | 2}, {"方圓", T | 2},
    {"威信主義", T | 8}, {"保守革新", T | 8}, {"理解耶穌教", T | 8}, {"農業經驗", N | 3}, {"商業經驗", N | 3},
    {"建設經驗", N | 3}, {"軍務經驗", N | 3}, {"內政計數", N | 3}, {"單位化", T | 2}, {"內政單位", T | 2},
    {"軍團單位", T | 2}, {"有名", T | 2}, {"仕官經驗武將", T | 16}, {"死亡", T | 2}, {"親父母武將", T | 16},
    {"養父母武將", T | 16}, {"所屬大名武將", T | 16}, {"為之內應的大名", T | 5}, {"所屬單位", N | 5}, {"所屬軍團", N | 5},
    {"所屬內政", N | 5}, {"義父ID", N | 5}, {"父親ID", N | 5}, {"仕官年", N | 4}, {"最大義氣", N | 5},
    {"兵種", T | 4}, {"執行內容", T | 8}, {"目標", T | 16}, {"目標種類", T | 6}, {"農業", T | 2},
    {"商業", T | 2}, {"建設", T | 2}, {"移動力", N | 4}, {"錄用", T | 2}, {"外交", T | 2},
    {"混亂", T | 2}, {"陣形數", T | 2}, {"士兵數", N | 2}, {"ＤＷ數據", T | 2}, {"運輸兵", N | 5},
    {"適性", T | 2}, {"大砲", T | 2}, {"鐵甲船", T | 2}, {"主將", T | 2}, {"金", T | 2},
    {"軍糧", T | 2}, {"軍馬", T | 2}, {"洋槍", T | 2}, {"道路起點", T | 3}, {"道路終點", T | 3},
};

// The answer of GetAttrValue for rows that have no single number, such as names and road
// coordinates. It is the largest int32_t, which keeps it apart from the -1 that stands for an
// absent value.
const int kNoNumber = 0x7fffffff;

bool InRange(int index) { return index >= 0 && index < 115; }

// Rows shown as a mark: "○" for any non-zero value.
bool IsMarkRow(int index)
{
    switch (index) {
    case 31: case 33: case 34: case 37: case 38: case 39: case 40: case 41: case 42: case 43:
    case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 52: case 53:
    case 54: case 55: case 56: case 57: case 58: case 59: case 60: case 61: case 62: case 63:
    case 64: case 73: case 74: case 75: case 78: case 94: case 95: case 96: case 97: case 98:
    case 99: case 100: case 106: case 107: case 108:
        return true;
    default:
        return false;
    }
}

// Rows formatted as a plain decimal number.
bool IsDecimalRow(int index)
{
    switch (index) {
    case 3: case 9: case 13: case 14: case 15: case 16: case 25: case 26: case 27: case 29:
    case 30: case 66: case 67: case 68: case 69: case 70: case 72: case 76: case 88: case 89:
    case 101: case 102: case 104: case 109: case 110: case 111: case 112:
        return true;
    default:
        return false;
    }
}

// The overloads turn a link into a sortable number. Validity is tested before the handle is
// dereferenced, and a broken or empty link becomes -1, so it cannot be confused with a record
// whose id is 0.
int IdOr(CBushouHandle g) { return IsValidBushou(g) ? g->GetId() : -1; }
int IdOr(CDaimyouHandle d) { return IsValidDaimyou(d) ? d->GetId() : -1; }
int IdOr(CShiroHandle c) { return IsValidShiro(c) ? c->GetId() : -1; }
int IdOr(CUnitHandle u) { return IsValidUnit(u) ? u->GetId() : -1; }
} // namespace

// Row 1 holds 0x200 | 6 = 0x206: the low byte gives width 6 here, and the shift in
// GetBushouAttrType gives type 2. An index outside 0 to 114 yields 0 from both.
int GetBushouAttrWidth(int index) { return InRange(index) ? static_cast<int>(kRows[index].kind & 0xFF) : 0; }
const char* GetBushouAttrName(int index) { return InRange(index) ? kRows[index].name : "未設定"; }
int GetBushouAttrType(int index) { return InRange(index) ? static_cast<int>((kRows[index].kind >> 8) & 0xFF) : 0; }

namespace {
// The house that rows 4 and 5 show: retired first, then minor, then his own.
CDaimyouHandle ShownHouse(const CBushou& g)
{
    // A general who is both retired and minor gets the retired house, since the first match
    // returns. The handle may be invalid; the callers test it and show -1 or an empty cell.
    if (g.IsRetired())
        return g.GetRetiredHouse();
    if (g.IsMinor())
        return g.GetHeirDaimyou();
    return g.GetDaimyou();
}
} // namespace

// Gives the numeric side of a row. An index out of range, an invalid link or a value that does not
// apply gives -1. Some rows answer more widely here than in GetAttrText, which blanks cells for
// generals they do not concern.
int32_t CBushou::GetAttrValue(int index) const
{
    if (!InRange(index))
        return -1;
    const bool retainer = IsRetainer() != 0;
    switch (index) {
    case 0: case 1: case 2: case 92: case 113: case 114:
        return kNoNumber;
    case 3: return m_id;
    // Both rows share one number and differ in the text: row 4 shows the clan name, row 5 the
    // surname of the head.
    case 4: case 5: return IdOr(ShownHouse(*this));
    case 6:
        // A retired or ronin general reports no castle here even if m_castle is still valid. Row
        // 36 returns the raw castle id without this test.
        if (IsRetired() || IsRonin())
            return -1;
        return IdOr(m_castle);
    case 7: return GetStatus();
    case 8: return IsLordsKin();
    case 9: return GetAge();
    case 10: return retainer ? GetServiceYears() : (IsDaimyou() ? 255 : -1);
    case 11: return retainer ? GetMerit() : (IsDaimyou() ? 1000 : -1);
    case 12: {
        if (!retainer)
            return -1;
        const int loyalty = GetLoyalty();
        // Loyalty is capped for display and sorting: 87 stays 87, 120 becomes 100.
        return loyalty < 100 ? loyalty : 100;
    }
    case 13: return GetPolitics();
    case 14: return GetBattle();
    case 15: return GetIntelligence();
    case 16: return GetCommand();
    case 17: return GetInfantryAptitude();
    case 18: return GetCavalryAptitude();
    case 19: return GetSpearAptitude();
    case 20: return GetNavyAptitude();
    // A general outside a clan gives 0, the same as one who has not acted. Only the text tells
    // them apart, by leaving the cell blank.
    case 21: return IsInClan() ? HasActed() : 0;
    case 22: return GetSex();
    case 23: return GetProfession();
    // The id is turned round so that lower ids give higher values: id 0 gives 250, id 10 gives
    // 240. A general without a valid rank gets -1.
    case 24: return IsValidKani(m_kani) ? 250 - m_kani->GetId() : -1;
    case 25: return GetRighteousness();
    case 26: return GetAffinity();
    case 27: return GetBloodline();
    case 28: return GetAlgorithm();
    case 29: return GetTone();
    case 30: return GetLifespan();
    case 31: return IsCollaborator();
    case 32: case 82: return IdOr(m_linkedDaimyou);
    case 33: return IsFemale();
    case 34: return IsMale();
    // Takes the house directly and not through ShownHouse, so for a retired or minor general it
    // can differ from rows 4 and 5.
    case 35: return IdOr(GetDaimyou());
    case 36: return IdOr(m_castle);
    case 37: return GetInfantryPreference();
    case 38: return GetCavalryPreference();
    case 39: return GetSpearPreference();
    case 40: return HasNinja();
    case 41: return HasTeaMaster();
    case 42: return HasSwordsman();
    case 43: return HasMonk();
    case 44: return HasNinjaTreasure();
    case 45: return HasTeaMasterTreasure();
    case 46: return HasSwordsmanTreasure();
    case 47: return HasMonkTreasure();
    case 48: return GetSpecialSkillNinja();
    case 49: return GetSpecialSkillTeaMaster();
    case 50: return GetSpecialSkillSwordsman();
    case 51: return GetSpecialSkillMonk();
    case 52: return HasTacticRenpatsu();
    case 53: return HasTacticTotsuki();
    case 54: return HasTacticKitetsu();
    case 55: return HasTacticKasen();
    case 56: return IsTurned();
    case 57: return HasFormationKakuyoku();
    case 58: return HasFormationGyorin();
    case 59: return HasFormationGankou();
    case 60: return HasFormationEngetsu();
    case 61: return HasFormationKouyaku();
    case 62: return HasFormationChouda();
    case 63: return HasFormationHoushi();
    case 64: return HasFormationHouen();
    case 65: return GetPrestigeStance();
    case 66: return GetConservatism();
    case 67: return GetChristianity();
    case 68: return GetAgricultureExperience();
    case 69: return GetCommerceExperience();
    case 70: return GetConstructionExperience();
    // This row has a heading but no data behind it; GetAttrText answers with an empty cell to
    // match.
    case 71: return -1;
    case 72: return GetOrderCounter();
    case 73: return HasUnit();
    case 74: return IsInNaiseiUnit();
    case 75: return IsInCorpsUnit();
    case 76: return GetFamousness();
    case 77: return IdOr(m_servedLord);
    case 78: return IsDead();
    // Rows 79 and 87 share the father's id, and rows 80 and 86 the adoptive father's. The first of
    // each pair is drawn as a name, the second as digits.
    case 79: case 87: return IdOr(GetFather());
    case 80: case 86: return IdOr(GetAdoptiveFather());
    case 81: return IdOr(GetLordBushou());
    case 83: return IdOr(m_unit);
    // The corps or naisei handle is converted to a plain unit handle so that the same IdOr
    // overload can check it and read its id.
    case 84: return IdOr(ToUnitHandle(GetCorpsUnit()));
    case 85: return IdOr(ToUnitHandle(GetNaiseiUnit()));
    case 88: return GetServiceYear();
    case 89: return GetMaxRighteousness();
    case 90: return GetTroopType();
    case 91: return GetOrder();
    case 93: return GetOrderTargetKind();
    case 94: return HasAgricultureSkill();
    case 95: return HasCommerceSkill();
    case 96: return HasConstructionSkill();
    case 97: return GetMovementBonus();
    case 98: return HasRecruitSkill();
    case 99: return HasDiplomacySkill();
    case 100: return IsConfused();
    case 101: return GetFormationCount();
    case 102: return GetSoldiers();
    case 103: return GetDataWord();
    case 104: return GetPorters();
    // A troop type of 255 means none is set, so it is caught before it can be used to look up an
    // aptitude.
    case 105: return m_troopType == 255 ? -1 : GetAptitude(m_troopType);
    case 106: return HasCannon();
    case 107: return HasIronclad();
    case 108: return IsUnitLeader();
    case 109: return GetGold();
    case 110: return GetProvisions();
    case 111: return GetHorses();
    case 112: return GetGuns();
    // Rows 0 to 114 each have a case above, so this serves a row added to the table without one.
    default: return -1;
    }
}

// Tries the shared formats first, marks and then decimals, and leaves the switch to rows with
// their own rule. The result may point into the CString of GetAttrTextBuffer, which this function
// empties on entry, so a caller that needs the text beyond another call should copy it.
const char* CBushou::GetAttrText(int index) const
{
    CString& text = GetAttrTextBuffer();
    // Emptying the buffer up front lets every branch below return it as it stands to mean a blank
    // cell.
    text.Empty();
    if (!InRange(index))
        return text;
    if (IsMarkRow(index))
        return YesNoMark[GetAttrValue(index) != 0 ? 1 : 0];
    if (IsDecimalRow(index)) {
        text.Format("%d", GetAttrValue(index));
        return text;
    }
    const bool retainer = IsRetainer() != 0;
    switch (index) {
    case 0: return GetFullName();
    case 1: return GetSurname();
    case 2: return GetGivenName();
    case 4: {
        CDaimyouHandle d = ShownHouse(*this);
        // The cast makes the fallback a plain pointer into the buffer, so both arms of the
        // conditional agree in type.
        return IsValidDaimyou(d) ? d->GetClanName() : static_cast<LPCSTR>(text);
    }
    case 5: {
        CDaimyouHandle d = ShownHouse(*this);
        return IsValidDaimyou(d) ? d->GetHeadSurname() : static_cast<LPCSTR>(text);
    }
    case 6:
        // Blank in one more case than the number: a general who is not yet active shows no castle,
        // although GetAttrValue still gives its id.
        if (!IsValidShiro(m_castle) || IsRetired() || IsRonin() || IsNotYetActive())
            return text;
        return m_castle->GetFullName();
    case 7: return GetStatusName();
    case 8: return retainer ? YesNoMark[IsLordsKin() ? 1 : 0] : static_cast<LPCSTR>(text);
    case 10: case 11: case 12:
        // Non-retainers return here, so the 255 and 1000 that GetAttrValue gives a daimyou are not
        // printed.
        if (!retainer)
            return text;
        text.Format("%d", GetAttrValue(index));
        return text;
    case 17: case 18: case 19: case 20: {
        const int grade = GetAttrValue(index);
        // Only grades 0 to 5 have a text; anything else, such as -1 or 6, leaves the cell blank
        // and never reaches GetGradeText.
        return grade >= 0 && grade <= 5 ? GetGradeText(grade) : static_cast<LPCSTR>(text);
    }
    case 21:
        if (!IsInClan())
            return text;
        return DisplayStrings[HasActed() ? 2 : 3];
    case 22: return SexText[GetSex()];
    case 23: return GetProfessionName();
    case 24: return IsValidKani(m_kani) ? m_kani->GetName() : static_cast<LPCSTR>(text);
    case 28:
        // Printed in hexadecimal, unlike the number used for this row: 26 is drawn as 1a.
        text.Format("%x", GetAlgorithm());
        return text;
    case 32:
        return IsValidDaimyou(m_linkedDaimyou) ? m_linkedDaimyou->GetHeadSurname() : static_cast<LPCSTR>(text);
    case 65: return GetPrestigeStanceName();
    case 71: return text;
    case 77: return IsValidBushou(m_servedLord) ? m_servedLord->GetFullName() : static_cast<LPCSTR>(text);
    case 79: {
        CBushouHandle f = GetFather();
        return IsValidBushou(f) ? f->GetFullName() : static_cast<LPCSTR>(text);
    }
    case 80: {
        CBushouHandle f = GetAdoptiveFather();
        return IsValidBushou(f) ? f->GetFullName() : static_cast<LPCSTR>(text);
    }
    case 81: {
        CBushouHandle lord = GetLordBushou();
        return IsValidBushou(lord) ? lord->GetFullName() : static_cast<LPCSTR>(text);
    }
    case 82: return IsValidDaimyou(m_linkedDaimyou) ? m_linkedDaimyou->GetClanName() : static_cast<LPCSTR>(text);
    case 83: return IsValidUnit(m_unit) ? m_unit->GetCommanderName() : static_cast<LPCSTR>(text);
    // The unit is reached through m_unit with IsInCorpsUnit as the only guard, so that test must
    // hold only when m_unit can be dereferenced. Row 85 relies on IsInNaiseiUnit in the same way.
    case 84: return IsInCorpsUnit() ? m_unit->GetCommanderName() : static_cast<LPCSTR>(text);
    case 85: return IsInNaiseiUnit() ? m_unit->GetCommanderName() : static_cast<LPCSTR>(text);
    case 86: case 87:
        // An absent parent is -1 and becomes a blank cell, while id 0 is printed as a real id.
        // Rows 35 and 36 follow the same rule.
        if (GetAttrValue(index) < 0)
            return text;
        text.Format("%d", GetAttrValue(index));
        return text;
    case 35: case 36:
        if (GetAttrValue(index) < 0)
            return text;
        text.Format("%d", GetAttrValue(index));
        return text;
    case 90: return GetTroopTypeName();
    // Orders are described for the player's generals only. GetAttrValue has no such test and
    // returns the order for anyone.
    case 91: return IsPlayerGeneral() ? GetOrderName() : static_cast<LPCSTR>(text);
    case 92: return IsPlayerGeneral() ? DescribeOrder() : static_cast<LPCSTR>(text);
    case 93: {
        // The first two entries only keep the table in step with the kind, which indexes it
        // directly: kind 2 gives 城 and kind 7 gives 座標. The range test below stops other kinds
        // from being looked up.
        static const char* const kKinds[8] = {"", "", "城", "大名", "單位", "軍團單位", "內政單位", "座標"};
        const int kind = GetOrderTargetKind();
        return IsPlayerGeneral() && kind >= 2 && kind <= 7 ? kKinds[kind] : static_cast<LPCSTR>(text);
    }
    case 103:
        text.Format("%x", static_cast<unsigned>(GetDataWord()));
        return text;
    case 105: return m_troopType == 255 ? static_cast<LPCSTR>(text) : GetAptitudeGradeName(GetAttrValue(105));
    case 113: {
        // Two coordinates make one text, for example "12, 34". They do not fit one number, so the
        // numeric answer for this row is kNoNumber.
        const CMapPoint p = GetRoadStart();
        text.Format("%d, %d", p.x, p.y);
        return text;
    }
    case 114: {
        const CMapPoint p = GetRoadEnd();
        text.Format("%d, %d", p.x, p.y);
        return text;
    }
    default:
        return text;
    }
}
