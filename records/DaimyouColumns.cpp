// The daimyo's attribute table: the columns of the daimyo lists and the record
// views. The relation rows are seen from the clan whose turn it is.

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/HandleLists.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

namespace {
// One column of the table. The code packs two fields in one number: 0x208 is type 2 (text) with
// width 8, and 0x106 is type 1 (number) with width 6.
struct AttrRow {
    const char* name;
    unsigned code;  // low byte: width; second byte: 0 key, 1 number, 2 text
};

// The position of a row is its column number. GetAttrValue, GetAttrText, IsTurnRow and IsMarkRow
// all refer to rows by that number, so inserting or moving a row means renumbering all four.
const AttrRow kRows[CDaimyou::Columns + 1] = {
    {"大名家名", 0x00A}, {"大名家名", 0x208}, {"大名武將名", 0x210}, {"敵對大名", 0x208}, {"敵對大名", 0x20A},
    {"大名", 0x20A},     {"本營", 0x20C},     {"亂臣", 0x202},       {"詔令", 0x202},     {"推薦", 0x202},
    {"討伐", 0x202},     {"援軍來自", 0x202}, {"友好", 0x103},       {"同盟", 0x202},     {"婚姻", 0x202},
    {"朝廷", 0x103},     {"家徽NO", 0x103},   {"城數", 0x103},       {"武將", 0x103},     {"士兵", 0x106},
    {"軍馬", 0x106},     {"洋槍", 0x106},     {"鐵甲船", 0x106},     {"大砲", 0x106},     {"威信", 0x103},
    {"金錢", 0x106},     {"金錢收支", 0x106}, {"收入金錢", 0x106},   {"支出金錢", 0x106}, {"軍糧", 0x106},
    {"軍糧收支", 0x106}, {"收入軍糧", 0x106}, {"支出軍糧", 0x106},   {"官位", 0x20C},     {"職位", 0x20C},
    {"玩家", 0x202},     {"DW數據", 0x202},   {"援軍目標", 0x202},   {"國數", 0x102},     {"大名官位", 0x20C},
    {"", 0},
};

// The name rows 0-2 have no number of their own. They give the same largest value for every clan,
// so this value cannot order clans by name.
const int32_t kNameValue = 0x7fffffff;

bool InRange(int c) { return c >= 0 && c < CDaimyou::Columns; }

// The rows that compare this clan with the clan whose turn it is.
bool IsTurnRow(int c) { return (c >= 11 && c <= 14) || c == 37; }

// The rows whose value is a flag or a relation shown as a mark.
bool IsMarkRow(int c) { return (c >= 7 && c <= 11) || c == 13 || c == 14 || c == 35 || c == 37; }

// The game state is record 0. Without a valid one there is no clan on turn, and the null clan is
// handed to the relation queries instead.
CDaimyouHandle TurnClan()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetTurnDaimyou() : NullDaimyouHandle;
}

CKaniHandle HeadRank(CBushouHandle head) { return IsValidBushou(head) ? head->GetKani() : NullKaniHandle; }
}  // namespace

// A column outside the table gets a fixed label; the width and type lookups below answer 0 for it,
// so kRows is not read past its rows.
const char* GetDaimyouAttrName(int c) { return InRange(c) ? kRows[c].name : "未設定"; }
int GetDaimyouAttrWidth(int c) { return InRange(c) ? static_cast<int>(kRows[c].code & 0xFF) : 0; }
int GetDaimyouAttrType(int c) { return InRange(c) ? static_cast<int>((kRows[c].code >> 8) & 0xFF) : 0; }

// Gives the number behind a cell, which CDaimyouList::AttrKey also uses as the sort key. Rows that
// name a record answer its id, and -1 stands for no such record, an unknown column or a relation
// of the clan on turn with itself.
int32_t CDaimyou::GetAttrValue(int c) const
{
    if (!InRange(c))
        return -1;
    const CDaimyouHandle turn = TurnClan();
    // A clan has no relation with itself, so rows 11-14 and 37 stop here before any of the queries
    // below is asked about the same clan on both sides.
    if (IsTurnRow(c) && IsSame(turn))
        return -1;
    switch (c) {
    case 0: case 1: case 2: return kNameValue;
    case 3: case 4: return IsValidDaimyou(m_enemy) ? m_enemy->GetId() : -1;
    case 5: return IsValidBushou(m_head) ? m_head->GetId() : -1;
    case 6: {
        CShiroHandle hq = GetHeadquarters();
        return IsValidShiro(hq) ? hq->GetId() : -1;
    }
    case 7: return IsRebel();
    case 8: return HasEdict();
    case 9: return IsRecommended();
    case 10: return IsSubjugationTarget();
    case 11: return IsHelpingTurnDaimyou();
    case 12: return GetFriendship(turn);
    case 13: return IsAllied(turn);
    case 14: return IsMarried(turn);
    case 15: return m_court;
    case 16: return m_crest;
    case 17: return CountCastles();
    case 18: return CountGenerals();
    case 19: return CountSoldiers();
    case 20: return CountHorses();
    case 21: return CountGuns();
    case 22: return m_ironShips;
    case 23: return m_cannons;
    case 24: return GetPrestige();
    case 25: return GetTotalGold();
    case 26: return GetGoldBalance();
    case 27: return GetGoldIncome();
    case 28: return GetGoldExpense();
    case 29: return GetTotalRations();
    case 30: return GetRationsBalance();
    case 31: return GetRationsIncome();
    case 32: return GetRationsExpense();
    case 33: return CountCourtRanks();
    case 34: {
        CYakushokuHandle post = GetPost();
        return IsValidYakushoku(post) ? post->GetId() : -1;
    }
    case 35: return IsPlayer();
    case 36: return GetDataWord();
    case 37: return IsHelpedByTurnDaimyou();
    case 38: {
        // The list is only scratch space for the call; the answer is the returned count.
        CCountryList provinces;
        return GetCountries(provinces, 0);
    }
    case 39: {
        // The highest ranks have the lowest ids: the largest value sorts first.
        CKaniHandle rank = HeadRank(m_head);
        // Rank id 10 gives 240 and id 200 gives 50, so the lower id is the larger value. A head
        // without a rank gives -1, below any rank with an id up to 250.
        return IsValidKani(rank) ? 250 - rank->GetId() : -1;
    }
    default: return -1;
    }
}

// Gives the cell as it is shown. The result may point into the shared text buffer, so a caller
// that needs it beyond the next call must copy it first.
const char* CDaimyou::GetAttrText(int c) const
{
    CString& text = GetAttrTextBuffer();
    // Emptied before any test, so that the early returns and the cells without a record show blank
    // and not the text of the previous cell.
    text.Empty();
    if (!InRange(c))
        return text;
    // This must come before the mark test: GetAttrValue answers -1 here, which is not 0 and would
    // be shown as a yes mark.
    if (IsTurnRow(c) && IsSame(TurnClan()))
        return text;
    // Any value other than 0 picks entry 1 of the mark pair, so a query need not answer exactly 1.
    if (IsMarkRow(c))
        return YesNoMark[GetAttrValue(c) != 0 ? 1 : 0];
    switch (c) {
    case 0: return GetClanName();
    case 1: return GetHeadSurname();
    case 2: case 5: return GetHeadFullName();
    case 3: return GetEnemyClanName();
    case 4: return GetEnemySurname();
    case 6: {
        CShiroHandle hq = GetHeadquarters();
        // The cast gives both branches the type const char*; without it the conditional would mix
        // a plain pointer with a CString.
        return IsValidShiro(hq) ? hq->GetFullName() : static_cast<LPCSTR>(text);
    }
    case 34: {
        CYakushokuHandle post = GetPost();
        return IsValidYakushoku(post) ? post->GetName() : static_cast<LPCSTR>(text);
    }
    // Shown in hexadecimal without a prefix: 255 becomes ff.
    case 36: text.Format("%x", static_cast<unsigned>(GetDataWord())); return text;
    case 39: {
        CKaniHandle rank = HeadRank(m_head);
        return IsValidKani(rank) ? rank->GetName() : static_cast<LPCSTR>(text);
    }
    // Reached by the plain numbers: rows 12, 15-33 and 38. Row 33 is typed as text in the table,
    // yet its text is a count written in digits.
    default: {
        // Read the value first: it may format into the shared text itself.
        const int32_t value = GetAttrValue(c);
        if (c >= 25 && c <= 32)
            text.Format("%ld", static_cast<long>(value));
        else
            text.Format("%d", static_cast<int>(value));
        return text;
    }
    }
}
