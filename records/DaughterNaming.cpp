#include "records/DaughterNaming.h"

#include "messages/MessageManager.h"
#include "records/Hime.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {
HimeNameDialogRunner g_princessNaming = nullptr;
HimeBushouNameDialogRunner g_generalNaming = nullptr;

enum : unsigned { kNameStopIcon = 0x10 };

int RefuseName(const char* text)
{
    GetUiSink().ShowMessage(text, kNameStopIcon);
    return 0;
}

int RefuseNameById(uint32_t id) { return RefuseName(GetMessageText(id, 0)); }

bool IsBig5Trail(int c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

int ClampRow(int row) { return row >= 0 && row < kNameSuggestions ? row : -1; }
}  // namespace

int CheckNameText(const char* text)
{
    // Nothing names anything with an empty text; the dialogs keep OK off.
    if (!text || !text[0])
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; p[i]; i += 2) {
        const int b = p[i];
        if (b < 0x20)
            return RefuseNameById(7049);
        if (b < 0x80)
            return RefuseNameById(7047);
        if (b < 0xA1 || b > 0xF9)
            return RefuseNameById(7049);
        // A lead byte at the end, or one with no valid trail byte.
        const int t = p[i + 1];
        if (!IsBig5Trail(t))
            return RefuseNameById(7049);
        const int c = b * 256 + t;
        if (c == 0xA140)
            return RefuseName("命名時不能使用全形空格。");
        if (c >= 0xA2AF && c <= 0xA2B8)
            return RefuseNameById(7048);
        if ((c >= 0xA141 && c <= 0xA2CE) || (c >= 0xA374 && c <= 0xA3FE) || (c >= 0xC6A1 && c <= 0xC8FE) || c >= 0xF9DD)
            return RefuseNameById(7049);
    }
    return 1;
}

void DrawNameSuggestions(int suggestions[kNameSuggestions])
{
    bool free[CHime::GivenNames];
    for (int i = 0; i < CHime::GivenNames; ++i)
        free[i] = i >= 20;
    CHimeList princesses;
    princesses.CollectAll();
    for (POSITION pos = princesses.GetHeadPosition(); pos;) {
        const int index = princesses.GetNext(pos)->GetGivenNameIndex();
        if (index >= 0 && index < CHime::GivenNames)
            free[index] = false;
    }
    // At most 64 of the 96 are taken, so the draws always end.
    for (int k = 0; k < kNameSuggestions;) {
        const int r = RandomBelow(CHime::GivenNames);
        if (!free[r])
            continue;
        free[r] = false;
        suggestions[k++] = r;
    }
}

CHimeNaming::CHimeNaming(CHimeHandle princess) : m_princess(princess) { DrawNameSuggestions(m_suggestions); }

int CHimeNaming::GetSuggestion(int row) const { return ClampRow(row) < 0 ? -1 : m_suggestions[row]; }

void CHimeNaming::SelectRow(int row)
{
    if (ClampRow(row) >= 0)
        m_row = row;
}

const char* CHimeNaming::GetName() const { return CHime::GetGivenNameText(GetChosenNameIndex()); }

bool CHimeNaming::Confirm() const { return CheckNameText(GetName()) == 1; }

CHimeBushouNaming::CHimeBushouNaming(CBushouHandle general) : m_general(general)
{
    DrawNameSuggestions(m_suggestions);
    m_chosen = m_suggestions[0];
    SetName(CHime::GetGivenNameText(m_chosen));
}

int CHimeBushouNaming::GetSuggestion(int row) const { return ClampRow(row) < 0 ? -1 : m_suggestions[row]; }

void CHimeBushouNaming::SelectRow(int row)
{
    if (ClampRow(row) < 0)
        return;
    m_chosen = m_suggestions[row];
    SetName(CHime::GetGivenNameText(m_chosen));
}

void CHimeBushouNaming::SetName(const char* typed)
{
    m_name = typed ? CString(typed, Big5PrefixLength(typed, kDaughterNameBytes)) : CString();
}

bool CHimeBushouNaming::Confirm() const { return CanConfirm() && CheckNameText(m_name) == 1; }

void RegisterDaughterNamingDialogs(HimeNameDialogRunner princess, HimeBushouNameDialogRunner general)
{
    g_princessNaming = princess;
    g_generalNaming = general;
}

int RunHimeNameDialog(CHimeHandle princess, int* nameIndex)
{
    if (!g_princessNaming)
        return GetUiSink().ChoosePrincessName(IsValidHime(princess) ? princess->GetId() : -1, nameIndex);
    CHimeNaming naming(princess);
    const int ok = g_princessNaming(naming) == 1 && naming.Confirm();
    if (nameIndex)
        *nameIndex = ok ? naming.GetChosenNameIndex() : naming.GetFirstSuggestion();
    return ok ? 1 : 0;
}

int RunHimeBushouNameDialog(CBushouHandle general, char* name, int nameSize, int* proposedIndex)
{
    if (!g_generalNaming)
        return GetUiSink().EnterPrincessGeneralName(IsValidBushou(general) ? general->GetId() : -1, name, nameSize,
                                                    proposedIndex);
    CHimeBushouNaming naming(general);
    const int ok = g_generalNaming(naming) == 1 && naming.Confirm();
    if (proposedIndex)
        *proposedIndex = naming.GetFirstSuggestion();
    if (ok && name && nameSize > 0) {
        const int n = Big5PrefixLength(naming.GetName(), nameSize - 1);
        for (int i = 0; i < n; ++i)
            name[i] = naming.GetName()[i];
        name[n] = 0;
    }
    return ok ? 1 : 0;
}
