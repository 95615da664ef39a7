/*
 * Turns castle and general records into plain value structs for editing and writes the edits back.
 * ReadDevShiro and ReadDevBushou fill a struct with clamped figures. The caller keeps it as the
 * shown state and passes it with the edited one to StoreDevShiro or StoreDevBushou, which write
 * the fields where the two differ. The shown struct must therefore be the unaltered read of the
 * same record. The range functions serve reading and storing alike, and the name checks leave the
 * decision to the caller, since the store functions do not call them.
 */
#include "devtools/DevEditRules.h"

#include "dialogs/CastleNaming.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <cstring>

// Null is taken as empty text. The read and store functions both pass names through here, so an
// untouched name compares equal in the store even if the record held a longer one, and it is not
// written back.
CString CutDevName(const char* typed)
{
    // The castle-naming rule already cuts at a character boundary to the same size.
    static_assert(int(kDevNameBytes) == int(kCastleNameBytes), "one name size for every record");
    return LimitCastleName(typed ? typed : "");
}

// The reason has already gone to the sink when this returns false, so the caller needs no message
// of its own.
bool CheckDevNamePart(const char* text)
{
    if (HasFullWidthSpace(text ? text : "")) {
        GetUiSink().ShowMessage(kFullWidthSpaceRefusal, 0x10);
        return false;
    }
    return true;
}

// The upper bounds are exclusive: (199, 169) passes, (199, 170) does not.
bool IsDevMapCell(int x, int y) { return x >= 0 && x < kDevMapWidth && y >= 0 && y < kDevMapHeight; }

uint32_t DevFlagWord(const int (&checks)[32])
{
    uint32_t word = 0;
    // The parameter type takes arrays of exactly 32 ints, so the loop cannot run past the end.
    // Checks 0 and 5 alone give 1 + 32 = 33, and the unsigned 1 keeps the shift into bit 31 well
    // defined.
    for (int i = 0; i < 32; ++i)
        if (checks[i] != 0)
            word |= 1u << i;
    return word;
}

const char* DevRankTitle(bool isDaimyou, int merit)
{
    static const char* const kTitles[] = {"步兵頭", "侍大將", "部將", "部將", "家老", "宿老"};
    if (isDaimyou)
        return "大名";
    // Negative merit counts as rank 0, since -60 / 50 would be -1 and read before the table. A
    // merit of 120 gives 2, and 400 gives 8, which is cut to 5, the last title.
    int rank = merit < 0 ? 0 : merit / 50;
    return kTitles[rank > 5 ? 5 : rank];
}

namespace {

int ClampDevValue(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// ---- the castle editor

int DevShiroFieldMax(int field)
{
    // The default takes the remaining stocks and also a number outside the enum.
    switch (field) {
    case kDevShiroDefense: return 160;
    case kDevShiroCannons: return 200;
    default: return 50000;
    }
}

DevShiroValues ReadDevShiro(CShiroHandle castle)
{
    DevShiroValues v;
    // An invalid castle gives the struct's defaults: an empty name, title 0 and zeros.
    if (!IsValidShiro(castle))
        return v;
    v.name = CutDevName(castle->GetName());
    v.title = castle->GetTitle() <= 6 ? castle->GetTitle() : 0;
    const CDaimyouHandle owner = castle->GetOwner();
    // The order must follow DevShiroField, because the loop below uses one index for the value,
    // its slot and its limit. The cannons come from the owner's record, so castles under one owner
    // show the same figure.
    const int raw[kDevShiroFields] = {castle->GetGold(),     castle->GetRations(), castle->GetHorses(),
                                      castle->GetGuns(),     castle->GetSoldiers(), castle->GetWounded(),
                                      castle->GetDefense(),  IsValidDaimyou(owner) ? owner->GetCannons() : 0};
    for (int f = 0; f < kDevShiroFields; ++f)
        v.numbers[f] = ClampDevValue(raw[f], 0, DevShiroFieldMax(f));
    return v;
}

int CountDevShiroNameClashes(CShiroHandle castle, const char* name, int title)
{
    const CString full = CastleNamePreview(name ? name : "", title >= 0 && title <= 6 ? title : 0);
    CShiroList all;
    all.CollectAll();
    int clashes = 0;
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CShiroHandle other = all.GetNext(pos);
        // The castle being edited is left out, so keeping its present name is no clash. The
        // composed texts are compared, not name and title separately.
        if (!other.IsEqual(castle) && std::strcmp(other->GetFullName(), full) == 0)
            ++clashes;
    }
    return clashes;
}

void StoreDevShiro(CShiroHandle castle, const DevShiroValues& shown, const DevShiroValues& edited)
{
    if (!IsValidShiro(castle))
        return;
    // Compares the two structs, not the record. With 60000 gold in the record both structs hold
    // 50000, so the field is skipped and the 60000 survives.
    auto changed = [&](int f) { return shown.numbers[f] != edited.numbers[f]; };
    // Clamped again on the way out, whatever the caller put into edited: a defence of 200 is
    // stored as 160.
    auto value = [&](int f) { return ClampDevValue(edited.numbers[f], 0, DevShiroFieldMax(f)); };
    if (changed(kDevShiroGold))
        castle->SetGold(value(kDevShiroGold));
    if (changed(kDevShiroRations))
        castle->SetRations(value(kDevShiroRations));
    if (changed(kDevShiroHorses))
        castle->SetHorses(value(kDevShiroHorses));
    if (changed(kDevShiroGuns))
        castle->SetGuns(value(kDevShiroGuns));
    if (changed(kDevShiroSoldiers))
        castle->SetSoldiers(value(kDevShiroSoldiers));
    if (changed(kDevShiroWounded))
        castle->SetWounded(value(kDevShiroWounded));
    if (shown.title != edited.title)
        castle->SetTitle(edited.title);
    if (changed(kDevShiroDefense))
        castle->SetDefense(value(kDevShiroDefense));
    // Cut before the comparison, so extra typed text that the record could not keep does not count
    // as a change.
    const CString name = CutDevName(edited.name);
    if (name != shown.name)
        castle->SetName(name);
    // The cannons belong to the owner, so this edit shows in the other castles of the same owner
    // too. Without a valid owner the edited number is dropped.
    const CDaimyouHandle owner = castle->GetOwner();
    if (IsValidDaimyou(owner) && changed(kDevShiroCannons))
        owner->SetCannons(value(kDevShiroCannons));
}

// ---- the general editor

namespace {

// The check buttons' flags, with what treasures grant.
bool DevBushouHasFlag(const CBushou& g, int flag)
{
    // The numbers are positions in DevBushouValues::flags and must stay in step with
    // DevBushouStoreFlag: 0-3 special skills, 4-7 tactics, 8-12 domestic skills, 13-20 formations.
    // A new flag needs a case in both switches and a larger kDevBushouFlags.
    switch (flag) {
    case 0: return g.HasNinja() != 0;
    case 1: return g.HasSwordsman() != 0;
    case 2: return g.HasTeaMaster() != 0;
    case 3: return g.HasMonk() != 0;
    case 4: return g.HasTacticRenpatsu() != 0;
    case 5: return g.HasTacticKasen() != 0;
    case 6: return g.HasTacticTotsuki() != 0;
    case 7: return g.HasTacticKitetsu() != 0;
    case 8: return g.HasAgricultureSkill() != 0;
    case 9: return g.HasCommerceSkill() != 0;
    case 10: return g.HasConstructionSkill() != 0;
    case 11: return g.HasDiplomacySkill() != 0;
    case 12: return g.HasRecruitSkill() != 0;
    case 13: return g.HasFormationKakuyoku() != 0;
    case 14: return g.HasFormationGyorin() != 0;
    case 15: return g.HasFormationGankou() != 0;
    case 16: return g.HasFormationEngetsu() != 0;
    case 17: return g.HasFormationKouyaku() != 0;
    case 18: return g.HasFormationChouda() != 0;
    case 19: return g.HasFormationHoushi() != 0;
    case 20: return g.HasFormationHouen() != 0;
    default: return false;
    }
}

// Sets or clears the general's own flag.
void DevBushouStoreFlag(CBushou& g, int flag, bool on)
{
    // StoreDevBushou comes here for changed flags only. Writing back an untouched one could turn a
    // skill granted by a treasure into the general's own.
    switch (flag) {
    case 0: on ? g.SetSpecialSkillNinja() : g.ClearSpecialSkillNinja(); return;
    case 1: on ? g.SetSpecialSkillSwordsman() : g.ClearSpecialSkillSwordsman(); return;
    case 2: on ? g.SetSpecialSkillTeaMaster() : g.ClearSpecialSkillTeaMaster(); return;
    case 3: on ? g.SetSpecialSkillMonk() : g.ClearSpecialSkillMonk(); return;
    case 4: on ? g.SetTacticRenpatsu() : g.ClearTacticRenpatsu(); return;
    case 5: on ? g.SetTacticKasen() : g.ClearTacticKasen(); return;
    case 6: on ? g.SetTacticTotsuki() : g.ClearTacticTotsuki(); return;
    case 7: on ? g.SetTacticKitetsu() : g.ClearTacticKitetsu(); return;
    case 8: on ? g.SetAgricultureSkill() : g.ClearAgricultureSkill(); return;
    case 9: on ? g.SetCommerceSkill() : g.ClearCommerceSkill(); return;
    case 10: on ? g.SetConstructionSkill() : g.ClearConstructionSkill(); return;
    case 11: on ? g.SetDiplomacySkill() : g.ClearDiplomacySkill(); return;
    case 12: on ? g.SetRecruitSkill() : g.ClearRecruitSkill(); return;
    case 13: on ? g.SetFormationKakuyoku() : g.ClearFormationKakuyoku(); return;
    case 14: on ? g.SetFormationGyorin() : g.ClearFormationGyorin(); return;
    case 15: on ? g.SetFormationGankou() : g.ClearFormationGankou(); return;
    case 16: on ? g.SetFormationEngetsu() : g.ClearFormationEngetsu(); return;
    case 17: on ? g.SetFormationKouyaku() : g.ClearFormationKouyaku(); return;
    case 18: on ? g.SetFormationChouda() : g.ClearFormationChouda(); return;
    case 19: on ? g.SetFormationHoushi() : g.ClearFormationHoushi(); return;
    case 20: on ? g.SetFormationHouen() : g.ClearFormationHouen(); return;
    default: return;
    }
}

// Rows follow DevBushouChoice, and the column is the value the choice stands for, so reordering
// texts changes what a selection writes. Short rows end in null pointers, which the counts below
// keep out of reach.
const char* const kDevChoiceTexts[kDevChoices][8] = {
    {"上京都", "地方統一"},
    {"相性強", "相性稍強", "稍有威信", "極有威信"},
    {"非常保守", "稍稍保守", "稍稍革新", "非常新潮"},
    {"敵視", "不信", "中立", "歡迎"},
    {"寡言", "禮貌", "粗暴", "高貴", "狂妄", "威嚴", "饒舌", "普通"},
};
// Must equal the number of texts in each row. The read, the store and DevBushouChoiceText all use
// these counts as the limit of a valid choice.
const int kDevChoiceCounts[kDevChoices] = {2, 4, 4, 4, 8};

// The shown value with the treasures' part, and the record's own.
void DevBushouAbility(const CBushou& g, int slider, int& shown, int& raw)
{
    // Both outputs are set on every path. Where they are equal, StoreDevBushou works out a bonus
    // of 0. The default stands for the construction experience.
    switch (slider) {
    case kDevBushouPolitics: shown = g.GetPolitics(), raw = g.GetPolitics(1); return;
    case kDevBushouBattle: shown = g.GetBattle(), raw = g.GetBattle(1); return;
    case kDevBushouCommand: shown = g.GetCommand(), raw = g.GetCommand(1); return;
    case kDevBushouIntelligence: shown = g.GetIntelligence(), raw = g.GetIntelligence(1); return;
    case kDevBushouMerit: shown = raw = g.GetMerit(); return;
    case kDevBushouLifespan: shown = g.GetLifespan(), raw = g.GetRawLifespan(); return;
    case kDevBushouAffinity: shown = raw = g.GetAffinity(); return;
    case kDevBushouRighteousness: shown = raw = g.GetRighteousness(); return;
    case kDevBushouMaxRighteousness: shown = g.GetMaxRighteousness(), raw = g.GetMaxRighteousnessBase(); return;
    case kDevBushouAgricultureExp: shown = raw = g.GetAgricultureExperience(); return;
    case kDevBushouCommerceExp: shown = raw = g.GetCommerceExperience(); return;
    default: shown = raw = g.GetConstructionExperience(); return;
    }
}

void StoreDevBushouSlider(CBushou& g, int slider, int v)
{
    // Passes v on as it is: the caller has already taken off the bonus and applied the slider's
    // range.
    switch (slider) {
    case kDevBushouPolitics: g.SetPolitics(v); return;
    case kDevBushouBattle: g.SetBattle(v); return;
    case kDevBushouCommand: g.SetCommand(v); return;
    case kDevBushouIntelligence: g.SetIntelligence(v); return;
    case kDevBushouMerit: g.SetMerit(v); return;
    case kDevBushouLifespan: g.SetLifespan(v); return;
    case kDevBushouAffinity: g.SetAffinity(v); return;
    case kDevBushouRighteousness: g.SetRighteousness(v); return;
    case kDevBushouMaxRighteousness: g.SetMaxRighteousnessBase(v); return;
    case kDevBushouAgricultureExp: g.SetAgricultureExperience(v); return;
    case kDevBushouCommerceExp: g.SetCommerceExperience(v); return;
    default: g.SetConstructionExperience(v); return;
    }
}

int DevBushouChoiceValue(const CBushou& g, int list)
{
    switch (list) {
    case kDevChoiceAim: return g.GetAim();
    case kDevChoicePrestige: return g.GetPrestigeStance();
    case kDevChoiceConservatism: return g.GetConservatism();
    case kDevChoiceChristianity: return g.GetChristianity();
    default: return g.GetTone();
    }
}

}  // namespace

int DevBushouSliderMax(int slider)
{
    switch (slider) {
    case kDevBushouMerit: return 999;
    case kDevBushouLifespan: return 15;
    case kDevBushouAffinity: return 99;
    case kDevBushouRighteousness: return 256;
    case kDevBushouAgricultureExp:
    case kDevBushouCommerceExp:
    case kDevBushouConstructionExp: return 255;
    // The four abilities and the maximum righteousness end here with 100. A number outside the
    // enum gives 0.
    default: return slider >= 0 && slider < kDevBushouSliders ? 100 : 0;
    }
}

const char* DevBushouChoiceText(int list, int index)
{
    // The list is checked first because it indexes kDevChoiceCounts in the last test.
    if (list < 0 || list >= kDevChoices || index < 0 || index >= kDevChoiceCounts[list])
        return nullptr;
    return kDevChoiceTexts[list][index];
}

int DevBushouChoiceCount(int list) { return list >= 0 && list < kDevChoices ? kDevChoiceCounts[list] : 0; }

int DevRighteousnessBound(CBushouHandle general, int maxRighteousness)
{
    int bound = maxRighteousness;
    if (IsValidBushou(general)) {
        const CDaimyouHandle house = general->GetDaimyou();
        // With a maximum of 80 and an affinity distance of 10 the bound is 80 + (50 - 10) / 2 =
        // 100. A distance of 50 adds nothing, and a greater one pulls the bound below the maximum.
        if (IsValidDaimyou(house))
            bound += (50 - general->GetAffinityDistance(house->GetGeneral())) / 2;
    }
    return ClampDevValue(bound, 0, 256);
}

DevBushouValues ReadDevBushou(CBushouHandle general)
{
    DevBushouValues v;
    if (!IsValidBushou(general))
        return v;
    const CBushou& g = *general.Get();
    v.surname = CutDevName(g.GetSurname());
    v.givenName = CutDevName(g.GetGivenName());
    for (int s = 0; s < kDevBushouSliders; ++s) {
        int shown = 0, raw = 0;
        DevBushouAbility(g, s, shown, raw);
        v.sliders[s] = ClampDevValue(shown, 0, DevBushouSliderMax(s));
    }
    // Runs after the loop because it needs the maximum righteousness, which has the higher index,
    // already in its slot. With a bound of 100, a stored 120 is shown as 100.
    v.sliders[kDevBushouRighteousness] = ClampDevValue(
        v.sliders[kDevBushouRighteousness], 0, DevRighteousnessBound(general, v.sliders[kDevBushouMaxRighteousness]));
    for (int f = 0; f < kDevBushouFlags; ++f)
        v.flags[f] = DevBushouHasFlag(g, f);
    const int aptitudes[kDevAptitudes] = {g.GetRawInfantryAptitude(), g.GetRawCavalryAptitude(),
                                          g.GetRawSpearAptitude(), g.GetRawNavyAptitude()};
    // The -1 also means "leave alone": StoreDevBushou skips it, so an out-of-range value in the
    // record survives edits to other fields. The choices below use it the same way.
    for (int a = 0; a < kDevAptitudes; ++a)
        v.aptitudes[a] = aptitudes[a] >= 0 && aptitudes[a] <= 5 ? aptitudes[a] : -1;
    for (int c = 0; c < kDevChoices; ++c) {
        const int value = DevBushouChoiceValue(g, c);
        v.choices[c] = value >= 0 && value < kDevChoiceCounts[c] ? value : -1;
    }
    return v;
}

bool IsDevBushouNameTaken(CBushouHandle general, const char* surname, const char* givenName)
{
    CBushouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CBushouHandle other = all.GetNext(pos);
        // A shared surname alone is no clash; both parts must match. The arguments go straight to
        // strcmp, so neither may be null.
        if (!other.IsEqual(general) && std::strcmp(other->GetSurname(), surname) == 0 &&
            std::strcmp(other->GetGivenName(), givenName) == 0)
            return true;
    }
    return false;
}

void StoreDevBushou(CBushouHandle general, const DevBushouValues& shown, const DevBushouValues& edited)
{
    if (!IsValidBushou(general))
        return;
    CBushou& g = *general.Get();
    const CString surname = CutDevName(edited.surname), givenName = CutDevName(edited.givenName);
    if (surname != shown.surname)
        g.SetSurname(surname);
    if (givenName != shown.givenName)
        g.SetGivenName(givenName);
    for (int f = 0; f < kDevBushouFlags; ++f)
        if (edited.flags[f] != shown.flags[f])
            DevBushouStoreFlag(g, f, edited.flags[f]);
    // The maximum first: the righteousness is clamped against it.
    for (int i = 0; i < kDevBushouSliders; ++i) {
        // Swaps two neighbouring steps: i = 7 handles slider 8, the maximum, and i = 8 handles
        // slider 7. Other indexes map to themselves, so each slider is still visited once.
        const int s = i == kDevBushouRighteousness      ? kDevBushouMaxRighteousness
                      : i == kDevBushouMaxRighteousness ? kDevBushouRighteousness
                                                        : i;
        if (edited.sliders[s] == shown.sliders[s])
            continue;
        // Read afresh from the record, so the bonus is exact even where the slider showed a
        // clamped figure. An own value of 80 shown as 90 gives a bonus of 10; an edit to 95 stores
        // 85, and an edit to 5 stores 0.
        int shownNow = 0, raw = 0;
        DevBushouAbility(g, s, shownNow, raw);
        // The treasures' part stays with the treasures.
        const int bonus = shownNow - raw;
        StoreDevBushouSlider(g, s, ClampDevValue(edited.sliders[s] - bonus, 0, DevBushouSliderMax(s)));
    }
    for (int a = 0; a < kDevAptitudes; ++a) {
        const int v = edited.aptitudes[a];
        if (v < 0 || v > 5 || v == shown.aptitudes[a])
            continue;  // none chosen: the stored value stays
        if (a == 0)
            g.SetInfantryAptitude(v);
        else if (a == 1)
            g.SetCavalryAptitude(v);
        else if (a == 2)
            g.SetSpearAptitude(v);
        else
            g.SetNavyAptitude(v);
    }
    // An unselected list holds -1 and fails the range test, so the stored value stays.
    auto choice = [&](int c) {
        const int v = edited.choices[c];
        return v != shown.choices[c] && v >= 0 && v < kDevChoiceCounts[c];
    };
    // The base is written without the adjustment: choosing 3 with an adjustment of 1 stores 2, and
    // choosing 0 gives -1, clamped to 0.
    if (choice(kDevChoicePrestige))
        g.SetPrestigeStanceBase(ClampDevValue(edited.choices[kDevChoicePrestige] - g.GetPrestigeAdjust(), 0, 3));
    if (choice(kDevChoiceConservatism))
        g.SetConservatism(edited.choices[kDevChoiceConservatism]);
    if (choice(kDevChoiceChristianity))
        g.SetChristianity(edited.choices[kDevChoiceChristianity]);
    if (choice(kDevChoiceAim))
        g.SetAim(edited.choices[kDevChoiceAim]);
    if (choice(kDevChoiceTone))
        g.SetTone(edited.choices[kDevChoiceTone]);
}
