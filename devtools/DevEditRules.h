#pragma once
// The rules of the developer editors and input dialogs, kept apart from their
// windows: the name limit of the records, which values an edit writes back,
// the map's cell bounds and the flag word of the flag dialog.
#include "platform/core/String.h"
#include "world/Handles.h"

#include <cstdint>

enum : int {
    kDevNameBytes = 8,  // what a name field of the general and castle records keeps
    kDevDuplicateNameMessage = 7050,
    kDevMapWidth = 200,
    kDevMapHeight = 170,
};

// The typed text cut to what the record keeps, never ending in half a Big5 character.
CString CutDevName(const char* typed);
// The naming commands' check of a name part; a refused one shows its reason
// through the sink.
bool CheckDevNamePart(const char* text);

// A cell of the main map: 0-199 across, 0-169 down.
bool IsDevMapCell(int x, int y);

// The flag dialog's word from its 32 check states: bit i for every state i not 0.
uint32_t DevFlagWord(const int (&checks)[32]);

// The rank title the general editor shows for a merit: "大名" for a daimyo,
// else by merit / 50, the last title from 250 on.
const char* DevRankTitle(bool isDaimyou, int merit);

// ---- the castle editor

enum DevShiroField : int {
    kDevShiroGold,
    kDevShiroRations,
    kDevShiroHorses,
    kDevShiroGuns,
    kDevShiroSoldiers,
    kDevShiroWounded,
    kDevShiroDefense,
    kDevShiroCannons,
    kDevShiroFields
};

struct DevShiroValues {
    CString name;
    int title = 0;  // 0-6
    int numbers[kDevShiroFields] = {};
};

// The slider range of each number field.
int DevShiroFieldMax(int field);
// What the editor shows for the castle: each number clamped into its slider's
// range, cannons 0 without an owner, a title outside 0-6 as 0.
DevShiroValues ReadDevShiro(CShiroHandle castle);
// Other valid castles whose full name is the name followed by the title.
int CountDevShiroNameClashes(CShiroHandle castle, const char* name, int title);
// Writes what differs from what was shown, in the record's order (stores,
// title, defence, name, then the owner's cannons when there is an owner), so
// a value the slider clamped but nobody touched stays as it was.
void StoreDevShiro(CShiroHandle castle, const DevShiroValues& shown, const DevShiroValues& edited);

// ---- the general editor

enum DevBushouSlider : int {
    kDevBushouPolitics,
    kDevBushouBattle,
    kDevBushouCommand,
    kDevBushouIntelligence,
    kDevBushouMerit,
    kDevBushouLifespan,
    kDevBushouAffinity,
    kDevBushouRighteousness,
    kDevBushouMaxRighteousness,
    kDevBushouAgricultureExp,
    kDevBushouCommerceExp,
    kDevBushouConstructionExp,
    kDevBushouSliders
};
enum DevBushouChoice : int { kDevChoiceAim, kDevChoicePrestige, kDevChoiceConservatism, kDevChoiceChristianity, kDevChoiceTone, kDevChoices };
enum : int { kDevBushouFlags = 21, kDevAptitudes = 4 };

struct DevBushouValues {
    CString surname, givenName;
    int sliders[kDevBushouSliders] = {};
    bool flags[kDevBushouFlags] = {};  // the check buttons' order: skills, tactics, domestic skills, formations
    int aptitudes[kDevAptitudes] = {};  // -1: none shown (a stored value above 5)
    int choices[kDevChoices] = {};     // -1: none selected
};

// The slider range of each value (righteousness: its full range).
int DevBushouSliderMax(int slider);
// Choice list texts: list 0-4 as the combos 5037-5041; nullptr for anything else.
const char* DevBushouChoiceText(int list, int index);
int DevBushouChoiceCount(int list);
// The righteousness the general may reach with this maximum: the maximum and,
// under a daimyo, half of 50 less the affinity distance to him; at most 256.
int DevRighteousnessBound(CBushouHandle general, int maxRighteousness);
// What the editor shows: abilities and flags with the treasures' part, each
// clamped into its slider's range.
DevBushouValues ReadDevBushou(CBushouHandle general);
// Another valid general (0-930) bearing both name parts.
bool IsDevBushouNameTaken(CBushouHandle general, const char* surname, const char* givenName);
// Writes only what differs from what was shown. A changed ability is stored
// without the treasures' part the editor showed, a flag is set or cleared on
// the general itself, the maximum righteousness before the righteousness.
void StoreDevBushou(CBushouHandle general, const DevBushouValues& shown, const DevBushouValues& edited);
