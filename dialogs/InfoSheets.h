#pragma once
// What the information windows show, worked out from the records: the
// windows only copy these figures into their controls, so the rules behind
// them (which rows a status fills, which message a remark or a biography
// uses, the parts of a clan's prestige) hold without a window.
#include "platform/core/String.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

#include <cstdint>

// ---- general information sheet

// Where the crest and the clan line of a general come from.
enum SheetSource : int {
    kSheetNone = 0,
    kSheetDaimyou = 1,      // the daimyo he serves
    kSheetHeir = 2,         // the house he is heir of (a minor)
    kSheetRetired = 3,      // the house he retired from
    kSheetIndependent = 4,  // crest only: the independent lords' picture
    kSheetStatusName = 5,   // clan line only: his status name
};
enum { kIndependentCrestPicture = 1114 };

// The rows of the sheet that a status (0-14) fills; nothing for another value.
struct SBushouSheetRows {
    int crest;
    int clan;
    bool rank;
    bool castle;
    bool relation;
    bool service;  // loyalty, merit and years of service
};
SBushouSheetRows GetBushouSheetRows(int status);

// The texts of the sheet; all empty for an invalid general.
struct SBushouSheetTexts {
    CDaimyouHandle crestHouse;  // when the crest is a house's
    int crestPicture = -1;      // the picture shown, -1 for none
    int facePicture = -1;
    CString clan, rank, name, castle, kaniLevel, kani, relation;
    CString loyalty, merit, service, age;
    CString ability[4], bonus[4], aptitude[4];
};
void FillBushouSheet(CBushouHandle general, SBushouSheetTexts& out);

// The sheet's 21 icons: control, two-phase picture, and whether the general's
// skill, tactic or formation lights it.
struct SBushouSheetIcon {
    int control;
    int picture;
};
enum { kBushouSheetIcons = 21 };
const SBushouSheetIcon& GetBushouSheetIcon(int index);
int IsBushouSheetIconLit(CBushouHandle general, int index);

// "(+n)" of the treasure bonus when he holds treasures and it is at least 1.
void FormatAbilityBonus(CString& text, int hasTreasures, int effective, int raw);
// "Ｅ" to "Ｓ" for an aptitude 0-5, empty otherwise.
const char* GetAptitudeLetter(int aptitude);
// The general's tie to the head of his house: "一門", "血緣", "養子" or empty.
const char* GetRelationText(CBushouHandle general);

// A princess of the general's family as the sheet's princess button offers
// them: his wife, his unmarried daughters, and the unmarried daughters of his
// father in his own clan. The argument holds the general's id in its high 16 bits.
int IsFamilyPrincess(CHimeHandle princess, int32_t arg);
int CollectFamilyPrincesses(CBushouHandle general, CHimeList& out);

// The sheet's order strip: shown in the information mode for a general of
// the player's house, never on a sheet made without one.
bool ShowsBushouOrderStrip(CBushouHandle general, int mode, int noStrip);
struct SBushouOrderStrip {
    int kindPhase = 7;   // picture 409: 0 corps, 1 idle work unit, 2 at work, 3-6 by the order, 7 none
    CString name;        // " " when he has no order name
    CString description; // " " when none or without an order
    int actedPhase = 1;  // picture 408: 0 acted this turn
    bool confused = false;
};
void FillBushouOrderStrip(CBushouHandle general, SBushouOrderStrip& out);

// ---- biography

enum { kBiographyFaces = 800 };
// The messages (second message file numbers) of a biography; heading -1
// shows an empty heading and body.
struct SBiographySource {
    int heading = -1;
    int body = -1;
    CBushouHandle general, other;  // bound records (other: father or lord)
    CShiroHandle castle;
    int records = 0;                // how many of general, other, castle are bound
    int birthYear = -1;             // the first number argument, -1 for none
    int variant = -1;               // the message variant, -1 for none
};
// The heading of a face's table biography, -1 for a face past the table.
int GetBiographyHeadingOfFace(unsigned face);
SBiographySource ChooseBiography(CBushouHandle general);
void GetBiographyTexts(CBushouHandle general, CString& heading, CString& body);

// ---- daimyo window

// 10041-10072 by the head's conservatism and Christianity (each above 1), his
// trait bit and his face number modulo 4.
int GetRemarkMessageId(int conservatism, int christianity, int traitBit, unsigned face);
// The other valid clans allied with the clan (asked of them), in id order.
int CollectAllies(CDaimyouHandle daimyou, CDaimyouList& out);

// The value edit dialog's prestige slider edits the absolute prestige alone,
// over all the values it can hold.
struct SSliderStart {
    int min, max, pos;
};
SSliderStart GetPrestigeSliderStart(CDaimyouHandle daimyou);

// ---- prestige window

enum { kRebelPicture = 563, kSubjugationPicture = 564 };
struct SPrestigeBreakdown {
    int total = 0, castleScore = 0, mainCastles = 0, branchCastles = 0, absolute = 0;
    int postScore = 0, rankScore = 0, allianceScore = 0, capital = 0, edict = 0, recommendation = 0;
    int reductionPicture = -1;         // -1: none shown
    const char* reductionText = "";    // empty: none shown
    CDaimyouHandle bestAlly;
    CString castles, ally, post, rank, head, clan;
};
// The house tied by marriage to and allied with the clan whose alliance value
// is highest (the first of equals); none when no value is above 0.
CDaimyouHandle FindBestAlly(CDaimyouHandle daimyou);
// All figures zero and texts empty for an invalid clan.
void FillPrestigeBreakdown(CDaimyouHandle daimyou, SPrestigeBreakdown& out);

// ---- castle window

// The balance view (0 yearly, 1 monthly) from the stored profile value: any
// value but 1 is the yearly view, so the switch always has a view to leave.
int ReadBalanceMode(int stored);
int ToggleBalanceMode(int mode);

// The balance table of money, rations, horses, guns and soldiers in a view:
// now, next period (0-50000, red when below now), income, and the money and
// rations expenses; the wounded in the yearly view, the recovering soldiers
// (counted into next) in the monthly one.
struct SShiroBalance {
    int now[5] = {}, next[5] = {}, income[5] = {}, expense[2] = {};
    bool red[5] = {};
    int wounded = -1, recovering = -1;  // -1: empty
    bool yearlyMarker = false;
    CString switchText;  // "切換到%s顯示" naming the other view
};
void FillShiroBalance(CShiroHandle castle, int mode, SShiroBalance& out);

// ---- princess window

// The two texts of a princess: the title line and the description, both
// second-file numbers; title -1 leaves both texts empty.
struct SHimeTextSource {
    int title = -1;
    int description = -1;
    bool withRecords = false;  // birth year and princess, relative, husband bound
    CBushouHandle relative, husband;
};
SHimeTextSource ChooseHimeTexts(CHimeHandle princess);
void GetHimeTexts(CHimeHandle princess, CString& title, CString& description);

// ---- treasure window

// The treasure window's texts; empty (grade "0") for an invalid treasure.
struct SItemTexts {
    CString name, kind, grade, ability, troop, profession, skill, special, owner;
    int picture = -1;
};
void FillItemTexts(CItemHandle item, SItemTexts& out);

// ---- province window

// Texts 2020-2032 in order, the special product's income and the heavy-snow
// chance, and up to two status pictures (-1: none); all empty for an invalid
// province. The harvest's picture shows only in September.
struct SCountryTexts {
    CString texts[13];
    CString income, snow;
    int status[2] = {-1, -1};
};
void FillCountryTexts(CCountryHandle province, int month, SCountryTexts& out);
