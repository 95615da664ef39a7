/*
 * Works out from the records what the information windows show, from the general's sheet and
 * biography to clan, prestige, castle, princess, treasure and province figures. The Fill functions
 * first reset their output to its defaults and then fill it from a valid record, so nothing of an
 * earlier record stays behind. Biographies and princess texts take two steps: a Choose function
 * picks message numbers and the records to bind, and a Get function fetches the texts. The fetch
 * can set a message variant shared with other messages, which has to be reset once both texts are
 * read.
 */
#include "dialogs/InfoSheets.h"

#include "map/MapCell.h"
#include "records/Country.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

// ---- general information sheet

SBushouSheetRows GetBushouSheetRows(int status)
{
    // A status outside 0-14 returns these defaults, so the caller draws no crest, no clan line and
    // none of the optional rows.
    SBushouSheetRows rows = {kSheetNone, kSheetNone, false, false, false, false};
    if (status < 0 || status > 14)
        return rows;
    // Statuses 0-5 serve a house and take crest and clan from it. Status 9, for example, takes
    // both from the heir's house and shows the rank and relation rows, but no castle or service
    // row.
    const bool inHouse = status <= 5;
    if (inHouse)
        rows.crest = rows.clan = kSheetDaimyou;
    else if (status == 9)
        rows.crest = rows.clan = kSheetHeir;
    else if (status == 13)
        rows.crest = rows.clan = kSheetRetired;
    // Crest and clan line part here: status 6 has a picture of its own but prints its status name
    // as the clan line, while 11 and 12 get that text with no crest.
    if (status == 6)
        rows.crest = kSheetIndependent;
    if (status == 6 || status == 11 || status == 12)
        rows.clan = kSheetStatusName;
    rows.rank = inHouse || status == 7 || status == 9 || status == 13;
    rows.castle = inHouse;
    // Status 0 has no relation row, which agrees with GetRelationText returning an empty text for
    // it.
    rows.relation = status >= 1;
    rows.service = status >= 1 && status <= 5;
    return rows;
}

namespace {
// The sources that name no house (none, independent, status name) end in an empty handle, so
// callers must test the result with IsValidDaimyou.
CDaimyouHandle HouseOf(CBushouHandle general, int source)
{
    switch (source) {
    case kSheetDaimyou: return general->GetDaimyou();
    case kSheetHeir: return general->GetHeirDaimyou();
    case kSheetRetired: return general->GetRetiredHouse();
    default: return CDaimyouHandle();
    }
}
}  // namespace

namespace {
// The position in this table is the icon index that IsBushouSheetIconLit switches on. The control
// numbers are not in ascending order (6033-6036 stand before 6029-6032), so moving a row means
// moving its case there as well.
const SBushouSheetIcon kIcons[kBushouSheetIcons] = {
    {6024, 429}, {6025, 439}, {6026, 420}, {6027, 444}, {6028, 399}, {6033, 427}, {6034, 419},
    {6035, 397}, {6036, 442}, {6029, 434}, {6030, 400}, {6031, 423}, {6032, 422}, {6037, 416},
    {6038, 413}, {6039, 412}, {6040, 411}, {6041, 418}, {6042, 410}, {6043, 415}, {6044, 414},
};
}  // namespace

const SBushouSheetIcon& GetBushouSheetIcon(int index)
{
    // An index outside the table yields the first icon, so the returned reference is valid for
    // whatever index comes in.
    return kIcons[index >= 0 && index < kBushouSheetIcons ? index : 0];
}

// Answers for the same index as GetBushouSheetIcon, but an index outside the table is simply unlit
// here instead of falling back to the first icon.
int IsBushouSheetIconLit(CBushouHandle general, int index)
{
    if (!IsValidBushou(general))
        return 0;
    CBushou& g = *general.Get();
    switch (index) {
    case 0: return g.HasAgricultureSkill() != 0;
    case 1: return g.HasCommerceSkill() != 0;
    case 2: return g.HasConstructionSkill() != 0;
    case 3: return g.HasRecruitSkill() != 0;
    case 4: return g.HasDiplomacySkill() != 0;
    case 5: return g.HasNinja() != 0;
    case 6: return g.HasSwordsman() != 0;
    case 7: return g.HasTeaMaster() != 0;
    case 8: return g.HasMonk() != 0;
    case 9: return g.GetRenpatsuBit();
    case 10: return g.GetKasenBit();
    case 11: return g.GetTotsukiBit();
    case 12: return g.GetKitetsuBit();
    // The last eight icons stand for formations 0-7: index 13 asks for formation 0 and index 20
    // for formation 7.
    default: return index >= 13 && index < kBushouSheetIcons && g.KnowsFormation(index - 13) != 0;
    }
}

void FormatAbilityBonus(CString& text, int hasTreasures, int effective, int raw)
{
    // Emptied first because the text is only written for a gain: effective 85 over raw 80 gives
    // "(+5)", while an equal or lower effective value leaves it blank.
    text.Empty();
    if (hasTreasures && effective - raw >= 1)
        text.Format("(+%d)", effective - raw);
}

const char* GetAptitudeLetter(int aptitude)
{
    // The letters are static, so the returned pointer stays valid after the call.
    static const char* const letters[] = {"Ｅ", "Ｄ", "Ｃ", "Ｂ", "Ａ", "Ｓ"};
    return aptitude >= 0 && aptitude <= 5 ? letters[aptitude] : "";
}

const char* GetRelationText(CBushouHandle general)
{
    if (!IsValidBushou(general) || general->GetStatus() == 0)
        return "";
    // The tests run in a fixed order and the first match wins: a general who is both kin and of
    // the same bloodline shows only "一門".
    CBushouHandle lord = general->GetLordBushou();
    if (general->IsKinOf(lord))
        return "一門";
    if (general->IsSameBloodline(lord))
        return "血緣";
    if (general->IsAdoptedChildOf(lord))
        return "養子";
    return "";
}

void FillBushouSheet(CBushouHandle general, SBushouSheetTexts& out)
{
    out = SBushouSheetTexts();
    if (!IsValidBushou(general))
        return;
    const int s = general->GetStatus();
    // The status alone decides which rows are filled; the record then supplies their contents, and
    // a row whose castle or house is invalid stays empty.
    const SBushouSheetRows rows = GetBushouSheetRows(s);
    out.facePicture = general->GetFaceImageIndex();
    // The independent picture belongs to no house, so crestHouse stays empty and only the picture
    // number is set.
    if (rows.crest == kSheetIndependent) {
        out.crestPicture = kIndependentCrestPicture;
    } else {
        CDaimyouHandle house = HouseOf(general, rows.crest);
        if (IsValidDaimyou(house)) {
            out.crestHouse = house;
            out.crestPicture = house->GetCrestPicture();
        }
    }
    // The clan line is resolved apart from the crest because the two sources can differ, as they
    // do for status 6.
    if (rows.clan == kSheetStatusName) {
        out.clan = CBushou::GetStatusNameByIndex(s);
    } else {
        CDaimyouHandle house = HouseOf(general, rows.clan);
        if (IsValidDaimyou(house))
            out.clan = house->GetClanName();
    }
    if (rows.rank)
        out.rank = CBushou::GetStatusNameByIndex(s);
    out.name = general->GetFullName();
    if (rows.castle && IsValidShiro(general->GetCastle()))
        out.castle = general->GetCastle()->GetFullName();
    CKaniHandle kani = general->GetKani();
    if (IsValidKani(kani)) {
        out.kaniLevel = kani->GetLevelName();
        out.kani = kani->GetName();
    }
    if (rows.relation)
        out.relation = GetRelationText(general);
    if (rows.service) {
        out.loyalty = general->GetAttrText(12);
        out.service.Format("%d年", general->GetServiceYears());
        out.merit.Format("%d", general->GetMerit());
    }
    out.age.Format("%d歲", general->GetAge());
    // Each ability is read twice: the call with 1 gives the figure that is printed, the call
    // without an argument gives the one the bonus is measured from.
    const int raw[4] = {general->GetPolitics(1), general->GetBattle(1), general->GetCommand(1),
                        general->GetIntelligence(1)};
    const int effective[4] = {general->GetPolitics(), general->GetBattle(), general->GetCommand(),
                              general->GetIntelligence()};
    const int treasures = general->HasTreasures();
    // Both arrays run politics, battle, command, intelligence, and the same index is passed to
    // GetAptitude, so the three columns of a row stay together only while this order is kept.
    for (int i = 0; i < 4; ++i) {
        out.ability[i].Format("%d", raw[i]);
        FormatAbilityBonus(out.bonus[i], treasures, effective[i], raw[i]);
        out.aptitude[i] = GetAptitudeLetter(general->GetAptitude(i));
    }
}

bool ShowsBushouOrderStrip(CBushouHandle general, int mode, int noStrip)
{
    // The validity test stands before the calls through the handle, and the && chain stops there
    // for an invalid general.
    return mode == 0 && !noStrip && IsValidBushou(general) && general->IsInClan() && general->IsPlayerGeneral();
}

void FillBushouOrderStrip(CBushouHandle general, SBushouOrderStrip& out)
{
    out = SBushouOrderStrip();
    if (!IsValidBushou(general))
        return;
    const int order = general->GetOrder();
    // A unit takes precedence over the order: a general with a unit that is neither a corps nor a
    // work unit keeps phase 7, whatever his order number is.
    if (general->HasUnit()) {
        CUnitHandle unit = general->GetUnit();
        if (IsValidUnit(unit) && unit->IsGundanUnit())
            out.kindPhase = 0;
        else if (IsValidUnit(unit) && unit->IsNaiseiUnit())
            out.kindPhase = unit->GetNaiseiWork() == 0 ? 1 : 2;
    } else if (order >= 18 && order <= 23) {
        out.kindPhase = 4;  // plots
    } else if (order >= 24 && order <= 30) {
        out.kindPhase = 3;  // diplomacy
    } else if (order >= 31 && order <= 38) {
        out.kindPhase = 5;  // the court
    } else if (order == 39 || order == 40) {
        out.kindPhase = 6;  // a move or a return
    }
    const char* name = general->GetOrderName();
    // A null or empty name becomes a single space, and the description below is treated alike.
    out.name = name && *name ? name : " ";
    // Order 0 means there is nothing to describe, so DescribeOrder is asked only for another
    // value.
    const char* description = order != 0 ? general->DescribeOrder() : nullptr;
    out.description = description && *description ? description : " ";
    out.actedPhase = general->HasActed() ? 0 : 1;
    out.confused = general->IsConfused() != 0;
}

int IsFamilyPrincess(CHimeHandle princess, int32_t arg)
{
    // The id is unpacked through an unsigned value, so an id of 0x8000 or more, which makes the
    // argument negative, comes back without sign extension.
    CBushouHandle general(static_cast<int>((static_cast<uint32_t>(arg) >> 16) & 0xFFFF));
    if (!IsValidHime(princess) || !IsValidBushou(general) || princess->GetStatus() != 8)
        return 0;
    // The husband is tested before IsMarried, since his wife is married and the next test would
    // turn her away.
    if (princess->GetHusband().IsEqual(general))
        return 1;
    if (princess->IsMarried())
        return 0;
    CBushouHandle father = princess->GetFather();
    if (father.IsEqual(general))
        return 1;
    // The sister case needs a valid father: without that test, a princess and a general who both
    // lack one could pass as children of the same father. Both must also belong to the same valid
    // clan.
    return IsValidBushou(father) && father.IsEqual(general->GetFather()) && IsValidDaimyou(princess->GetDaimyou())
           && princess->GetDaimyou().IsEqual(general->GetDaimyou());
}

int CollectFamilyPrincesses(CBushouHandle general, CHimeList& out)
{
    // Cleared before the validity test, so an invalid general gives an empty list and not the
    // previous one.
    out.RemoveAll();
    if (!IsValidBushou(general))
        return 0;
    // Packs the id the way IsFamilyPrincess unpacks it; only the low 16 bits of the id survive the
    // shift.
    return out.CollectIf(IsFamilyPrincess, static_cast<int32_t>(static_cast<uint32_t>(general->GetId()) << 16));
}

// ---- biography

int GetBiographyHeadingOfFace(unsigned face)
{
    // One block of messages for every 50 faces: 1000, 2000 ... 16000.
    static const int bases[16] = {1000, 2000, 3000,  4000,  5000,  6000,  7000,  8000,
                                  9000, 10000, 11000, 12000, 13000, 14000, 15000, 16000};
    // Keeps face / 50 within the 16 bases, since 800 faces make 16 blocks of 50. A negative number
    // converted to unsigned is large and is refused here too.
    if (face >= kBiographyFaces)
        return -1;
    // Each face owns two consecutive numbers, heading then body, hence the factor 2. Face 123 lies
    // in block 2 at place 23: 3000 + 46 = 3046.
    return bases[face / 50] + 2 * static_cast<int>(face % 50);
}

namespace {
// Goes from the unit's position to its map cell and on to the castle there. A missing unit, world,
// cell or castle gives an empty handle, which the biography takes as not standing on a castle.
CShiroHandle CastleUnderUnit(CBushouHandle general)
{
    CUnitHandle unit = general->GetUnit();
    CWorld* world = GetCurrentWorld();
    if (!IsValidUnit(unit) || !world)
        return CShiroHandle();
    CMapCellHandle cell;
    world->GetMapCell(unit->GetPosition(), cell);
    if (!IsValidMapCell(cell))
        return CShiroHandle();
    CShiroHandle castle = cell->GetCastle();
    return IsValidShiro(castle) ? castle : CShiroHandle();
}
}  // namespace

SBiographySource ChooseBiography(CBushouHandle general)
{
    SBiographySource src;
    if (!IsValidBushou(general))
        return src;
    src.general = general;
    // Tested before the rebel cases, so a female general gets this text even if she is also a
    // rebel.
    if (general->IsFemale()) {
        src.heading = 18001;
        src.other = general->GetFather();
        src.records = 2;
        src.birthYear = general->GetBirthYear();
        // Taken from the id, so the same general gets the same one of three variants each time: id
        // 100 gives variant 1.
        src.variant = general->GetId() % 3;
    } else if (general->IsPeasantRebel() || general->IsIkkoRebel()) {
        const bool ikko = general->IsIkkoRebel();
        src.castle = CastleUnderUnit(general);
        const bool onCastle = IsValidShiro(src.castle);
        if (ikko) {
            src.heading = onCastle ? 18008 : 18010;
            src.other = general->GetServedLord();
            // The count covers general, other and castle in that order, so binding the castle
            // takes 3. The peasant case below also uses 3 although its other handle stays empty.
            src.records = onCastle ? 3 : 2;
        } else {
            src.heading = onCastle ? 18003 : 18005;
            src.records = onCastle ? 3 : 1;
        }
    } else {
        // A face past the table gives -1, which the next test carries on into an empty biography.
        // These texts bind no records.
        src.heading = GetBiographyHeadingOfFace(general->GetFaceId());
        src.records = 0;
    }
    // The body message directly follows its heading; without a heading the body stays -1.
    if (src.heading >= 0)
        src.body = src.heading + 1;
    return src;
}

void GetBiographyTexts(CBushouHandle general, CString& heading, CString& body)
{
    heading.Empty();
    body.Empty();
    const SBiographySource src = ChooseBiography(general);
    if (src.heading < 0)
        return;
    const uint32_t headingId = kBattleMessage | static_cast<uint32_t>(src.heading);
    const uint32_t bodyId = kBattleMessage | static_cast<uint32_t>(src.body);
    // Set before either text is fetched so that heading and body use the same variant.
    if (src.variant >= 0)
        SetMessageVariant(kBattleMessage, src.variant);
    // Only the heading receives the birth year as a number argument; the body is fetched with the
    // records alone.
    if (src.birthYear >= 0) {
        const int32_t numbers[10] = {src.birthYear};
        heading = GetMessageTextEx(nullptr, numbers, headingId, src.records, src.general, src.other);
        body = GetMessageText(bodyId, src.records, src.general, src.other);
    } else if (src.records == 3) {
        heading = GetMessageText(headingId, 3, src.general, src.other, src.castle);
        body = GetMessageText(bodyId, 3, src.general, src.other, src.castle);
    } else if (src.records > 0) {
        heading = GetMessageText(headingId, src.records, src.general, src.other);
        body = GetMessageText(bodyId, src.records, src.general, src.other);
    } else {
        heading = GetMessageText(headingId, 0);
        body = GetMessageText(bodyId, 0);
    }
    // Tested with the same condition as the set above, so a variant chosen for this biography does
    // not carry over to later messages.
    if (src.variant >= 0)
        ResetMessageVariant();
}

// ---- daimyo window

int GetRemarkMessageId(int conservatism, int christianity, int traitBit, unsigned face)
{
    // The three conditions act as the bits 16, 8 and 4, and the face fills the lowest two.
    // Conservatism 3, Christianity 0, trait bit 1 and face 6 give 16 + 0 + 4 + 2 = 22, which is
    // message 10063.
    const int index = 16 * (conservatism > 1 ? 1 : 0) + 8 * (christianity > 1 ? 1 : 0) + 4 * (traitBit == 1 ? 1 : 0)
                      + static_cast<int>(face % 4);
    return 10041 + index;
}

int CollectAllies(CDaimyouHandle daimyou, CDaimyouList& out)
{
    out.RemoveAll();
    if (!IsValidDaimyou(daimyou))
        return 0;
    CDaimyouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CDaimyouHandle d = all.GetNext(pos);
        // The clan itself is skipped by handle, so it cannot appear among its own allies whatever
        // IsAllied answers for it.
        if (!d.IsEqual(daimyou) && d->IsAllied(daimyou))
            out.AddTail(d);
    }
    return static_cast<int>(out.GetCount());
}

SSliderStart GetPrestigeSliderStart(CDaimyouHandle daimyou)
{
    // An invalid clan still gets the full range, with the slider at 0.
    SSliderStart start = {0, 65535, 0};
    if (IsValidDaimyou(daimyou))
        start.pos = daimyou->GetMerit();
    return start;
}

// ---- prestige window

CDaimyouHandle FindBestAlly(CDaimyouHandle daimyou)
{
    CDaimyouHandle best;
    if (!IsValidDaimyou(daimyou))
        return best;
    // Starting at 0 and replacing only on a larger value gives both selection rules: with values
    // 0, 40 and 40 the second house is returned, and with zeros alone none is.
    int bestValue = 0;
    CDaimyouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CDaimyouHandle d = all.GetNext(pos);
        // Marriage and alliance are both required, and both are asked of the other house rather
        // than of the given clan.
        if (d.IsEqual(daimyou) || !d->IsMarried(daimyou) || !d->IsAllied(daimyou))
            continue;
        const int value = d->GetAllySupportValue();
        if (value > bestValue) {
            bestValue = value;
            best = d;
        }
    }
    return best;
}

void FillPrestigeBreakdown(CDaimyouHandle daimyou, SPrestigeBreakdown& out)
{
    out = SPrestigeBreakdown();
    if (!IsValidDaimyou(daimyou))
        return;
    // The total is read from the clan; nothing here adds up the parts listed below it.
    out.total = daimyou->PeekPrestige();
    out.castleScore = daimyou->GetCastleScore();
    out.mainCastles = daimyou->CountCountries();
    // One main castle is counted for each country, and the remaining castles are branches: 12
    // castles and 3 countries give 3 and 9.
    out.branchCastles = daimyou->CountCastles() - out.mainCastles;
    out.castles.Format("本城%2d  支城%3d", out.mainCastles, out.branchCastles);
    out.absolute = daimyou->GetMerit();
    out.postScore = daimyou->GetPostScore();
    if (IsValidYakushoku(daimyou->GetPost()))
        out.post = daimyou->GetPost()->GetName();
    out.rankScore = daimyou->GetCourtRankScore();
    CBushouHandle head = daimyou->GetGeneral();
    if (IsValidBushou(head)) {
        out.head = head->GetFullName();
        if (IsValidKani(head->GetKani()))
            out.rank = head->GetKani()->GetName();
    }
    out.allianceScore = daimyou->PeekAllyPrestige();
    out.bestAlly = FindBestAlly(daimyou);
    // Without a supporting house the ally line stays empty, though the alliance score above is
    // still filled.
    if (IsValidDaimyou(out.bestAlly))
        out.ally.Format("%s威信值", out.bestAlly->GetClanName());
    out.capital = daimyou->GetCapitalScore();
    out.edict = daimyou->GetEdictScore();
    out.recommendation = daimyou->GetRecommendationScore();
    out.clan = daimyou->GetClanName();
    // Only one reduction is shown, and the rebel test comes first, so a rebel clan that is also a
    // subjugation target shows the half.
    if (daimyou->IsRebel()) {
        out.reductionPicture = kRebelPicture;
        out.reductionText = "威信值為２分之１";
    } else if (daimyou->IsSubjugationTarget()) {
        // The total is three quarters of the sum.
        out.reductionPicture = kSubjugationPicture;
        out.reductionText = "威信值為４分之３";
    }
}

// ---- castle window

int ReadBalanceMode(int stored) { return stored == 1 ? 1 : 0; }

// Goes through ReadBalanceMode so that an odd stored value switches as the view it is shown as: 7
// counts as yearly and becomes 1.
int ToggleBalanceMode(int mode) { return ReadBalanceMode(mode) == 1 ? 0 : 1; }

void FillShiroBalance(CShiroHandle castle, int mode, SShiroBalance& out)
{
    out = SShiroBalance();
    const int view = ReadBalanceMode(mode);
    // Written before the castle is tested, so the switch names the other view even when there is
    // no castle to show.
    out.switchText.Format("切換到%s顯示", view == 0 ? "月度收支" : "年度收支");
    if (!IsValidShiro(castle))
        return;
    CShiro& c = *castle.Get();
    const int now[5] = {c.GetGold(), c.GetRations(), c.GetHorses(), c.GetGuns(), c.GetSoldiers()};
    CIncomeBreakdown b;
    // The period argument runs opposite to the view number: 2 goes with the yearly view 0, and 1
    // with the monthly view 1.
    c.ComputeIncome(b, view == 0 ? 2 : 1);
    // Gold and rations each join two parts of the breakdown, the plain income and the product's;
    // the other three rows have a single part.
    out.income[0] = b[CIncomeBreakdown::Gold] + b[CIncomeBreakdown::ProductGold];
    out.income[1] = b[CIncomeBreakdown::Rations] + b[CIncomeBreakdown::ProductRations];
    out.income[2] = b[CIncomeBreakdown::Horses];
    out.income[3] = b[CIncomeBreakdown::Guns];
    out.income[4] = b[CIncomeBreakdown::SoldierGrowth];
    out.expense[0] = view == 0 ? c.GetYearlyGoldExpense() : c.GetGoldExpense();
    out.expense[1] = view == 0 ? c.GetYearlyRationsExpense() : c.GetRationsExpense();
    out.yearlyMarker = view == 0;
    // One of the two is filled for each view; the other keeps -1 and so shows as empty.
    if (view == 0)
        out.wounded = c.GetWounded();
    else
        out.recovering = c.GetRecoveringSoldiers();
    for (int i = 0; i < 5; ++i) {
        out.now[i] = now[i];
        // Only gold and rations have expenses. The test on i also keeps the index inside the
        // two-element expense array.
        int next = now[i] + out.income[i] - (i < 2 ? out.expense[i] : 0);
        // Row 4 is the soldiers. The monthly view has set recovering just above, so its -1 default
        // is not added in.
        if (i == 4 && view == 1)
            next += out.recovering;
        // With 49000 now, income 3000 and expense 500, the sum 51500 is cut to 50000. The red test
        // below compares this limited value, not the raw sum.
        next = next < 0 ? 0 : (next > 50000 ? 50000 : next);
        out.next[i] = next;
        out.red[i] = next < now[i];
    }
}

// ---- princess window

SHimeTextSource ChooseHimeTexts(CHimeHandle princess)
{
    SHimeTextSource src;
    if (!IsValidHime(princess))
        return src;
    const int f = princess->GetFaceIndex();
    // The title stays -1 here, which GetHimeTexts takes as a sign to leave both texts empty.
    if (f < 0 || f > 63)
        return src;
    // The first 16 faces have a title and description of their own and bind no records: face 5
    // uses 19010 and 19011.
    if (f < 16) {
        src.title = 19000 + 2 * f;
        src.description = 19001 + 2 * f;
        return src;
    }
    src.withRecords = true;
    src.husband = princess->GetHusband();
    // An invalid husband is replaced by an empty handle, so the record bound later is either a
    // valid general or empty.
    if (!IsValidBushou(src.husband))
        src.husband = CBushouHandle();
    const bool married = IsValidBushou(src.husband);
    CBushouHandle father = princess->GetFather();
    if (IsValidBushou(father)) {
        src.relative = father;
        src.title = married ? 19036 : 19033;
    } else if (princess->GetFatherId() >= 2000) {
        // The father has an id but no valid record, so the first general listed with the same
        // father id stands in as the relative. If none is found the relative stays empty, and the
        // title is still chosen.
        CBushouList all;
        all.CollectAll();
        for (POSITION pos = all.GetHeadPosition(); pos;) {
            CBushouHandle g = all.GetNext(pos);
            if (g->GetFatherId() == princess->GetFatherId()) {
                src.relative = g;
                break;
            }
        }
        src.title = married ? 19040 : 19038;
    } else {
        // No father to speak of: both texts stay empty rather than keep the
        // previous princess's.
        src.withRecords = false;
        return src;
    }
    // Title and description are neighbours in these cases too, so 19036 goes with 19037.
    src.description = src.title + 1;
    return src;
}

void GetHimeTexts(CHimeHandle princess, CString& title, CString& description)
{
    title.Empty();
    description.Empty();
    const SHimeTextSource src = ChooseHimeTexts(princess);
    // Leaves before the variant is set, so there is nothing to reset. A title of 0 or more also
    // means that the princess passed the validity test, which the calls below rely on.
    if (src.title < 0)
        return;
    const uint32_t titleId = kBattleMessage | static_cast<uint32_t>(src.title);
    const uint32_t descId = kBattleMessage | static_cast<uint32_t>(src.description);
    SetMessageVariant(kBattleMessage, princess->GetId() % 3);
    if (!src.withRecords) {
        title = GetMessageText(titleId, 0);
        description = GetMessageText(descId, 0);
    } else {
        const int32_t numbers[10] = {princess->GetBirthYear()};
        // The records are bound in the order princess, relative, husband. The last two may be
        // empty handles, but their places must be kept.
        title = GetMessageTextEx(nullptr, numbers, titleId, 3, princess, src.relative, src.husband);
        description = GetMessageTextEx(nullptr, numbers, descId, 3, princess, src.relative, src.husband);
    }
    ResetMessageVariant();
}

// ---- treasure window

void FillItemTexts(CItemHandle item, SItemTexts& out)
{
    out = SItemTexts();
    if (!IsValidItem(item)) {
        out.grade = "0";
        return;
    }
    // Turns a null text into an empty one, so the tests below can read the first character without
    // a null check.
    auto text = [&](int column) -> const char* {
        const char* t = item->GetAttrText(column);
        return t ? t : "";
    };
    out.name = item->GetName();
    out.kind = text(2);
    out.grade.Format("等級%d", item->GetGrade());
    // The optional lines are written only when their column has text; otherwise they stay empty
    // instead of showing a bare "＋" or suffix. The ability line joins the name in column 19 with
    // the number in column 4.
    if (*text(19))
        out.ability.Format("%s＋%d", text(19), item->GetAttrValue(4));
    if (*text(20))
        out.troop.Format("%s上升", text(20));
    if (*text(21))
        out.profession.Format("成為%s", text(21));
    if (*text(22))
        out.skill.Format("學會%s", text(22));
    out.special = text(23);
    out.owner = text(1);
    out.picture = item->GetPictureId();
}

// ---- province window

void FillCountryTexts(CCountryHandle province, int month, SCountryTexts& out)
{
    out = SCountryTexts();
    if (!IsValidCountry(province))
        return;
    CCountry& c = *province.Get();
    CDaimyouHandle holder = c.GetOwner();
    CShiroHandle main = c.GetMainCastle();
    out.texts[0] = c.GetName();
    if (IsValidDaimyou(holder))
        out.texts[1] = holder->GetClanName();
    if (IsValidShiro(main))
        out.texts[2] = main->GetFullName();
    // Circulation, increase and price of rations, horses and guns, in the
    // province's own column texts (prices in tenths, "3.5").
    const int columns[9] = {10, 13, 16, 11, 14, 17, 12, 15, 18};
    // The columns are grouped by figure (10-12, 13-15, 16-18) while the output is grouped by good,
    // hence the steps of three. For i = 4 the horses' increase in column 14 goes to texts[7].
    for (int i = 0; i < 9; ++i)
        out.texts[3 + i] = c.GetAttrText(columns[i]);
    out.texts[12] = c.GetAttrText(4);
    out.income = c.GetAttrText(5);
    out.snow = c.GetAttrText(19);
    // Pictures are packed from the front. Snow adds at most one and the harvest chain at most one,
    // so n stays within the two places.
    int n = 0;
    if (c.HasHeavySnow())
        out.status[n++] = 430;
    if (month == 9) {
        if (c.IsFamine())
            out.status[n++] = 421;
        else if (c.IsPoorHarvest())
            out.status[n++] = 425;
        else if (c.IsGoodHarvest())
            out.status[n++] = 401;
    }
}
