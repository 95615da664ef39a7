// The static null records and global null handles, and the small display texts
// set up with them. Everything here is built before the program's entry, in
// this order, and destroyed at exit in the reverse order.
#include "map/MapCell.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "runtime/Arithmetic.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"

#include "platform/core/String.h"

#include <cstdio>

CBushou NullBushou;
CHime NullHime;
CDaimyou NullDaimyou;
CShiro NullShiro;
CCountry NullCountry;
CKani NullKani;
CItem NullItem;
CYakushoku NullYakushoku;
CGameState NullGameState;
CMapCell NullMapCell;
// TestUnit recognises the null unit by the address of this one object, not by its contents.
CUnit NullUnit;

const CBushouHandle NullBushouHandle;
const CHimeHandle NullHimeHandle;
const CDaimyouHandle NullDaimyouHandle;
const CShiroHandle NullShiroHandle;
const CCountryHandle NullCountryHandle;
const CKaniHandle NullKaniHandle;
const CItemHandle NullItemHandle;
const CYakushokuHandle NullYakushokuHandle;
const CGameStateHandle NullGameStateHandle;
const CMapCellHandle NullMapCellHandle;
const CGundanUnitHandle NullGundanUnitHandle;
const CNaiseiUnitHandle NullNaiseiUnitHandle;
const CUnitHandle NullUnitHandle;

// Code below picks texts by position, so an inserted entry would shift the grades at 18 to 23 and
// the dash at 29. Slot 7 is null and cannot be used as text.
const char* const DisplayStrings[40] = {
    "○", "╳", "完", "未", "男", "女", "不明", nullptr,
    "０", "１", "２", "３", "４", "５", "６", "７", "８", "９",
    "Ｅ", "Ｄ", "Ｃ", "Ｂ", "Ａ", "Ｓ",
    "北", "東", "南", "西",
    "",
    "－", "－－", "－－－", "－－－－", "－－－－－", "－－－－－－",
    "-", "--", "---", "----", "-----",
};

const char* SexText[2] = {DisplayStrings[4], DisplayStrings[5]};
// Swapped against the table, so index 0 gives ╳ and index 1 gives ○.
const char* YesNoMark[2] = {DisplayStrings[1], DisplayStrings[0]};
const char* DoneMark[2] = {DisplayStrings[3], DisplayStrings[2]};

const char* GetGradeText(int grade)
{
    // Grade 0 gives Ｅ at 18 and grade 5 gives Ｓ at 23; a grade outside that range gives the single
    // wide dash.
    return grade >= 0 && grade <= 5 ? DisplayStrings[18 + grade] : DisplayStrings[29];
}

int FormatMonths(char* buffer, int months)
{
    // From 24 months on only whole years are shown: 23 gives 23個月, while 30 gives 2年 and drops the
    // other six months.
    if (months > 23)
        return std::sprintf(buffer, "%d年", ClampInt(months / 12, 0, 10000));
    return std::sprintf(buffer, "%d個月", months);
}

void FormatMonthsText(CString& text, int months)
{
    char buffer[32];
    FormatMonths(buffer, months);
    text = buffer;
}
