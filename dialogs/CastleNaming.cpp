/*
 * Cuts, checks and previews the name of a castle, treating it as Big5 bytes, and passes the
 * question for it to a dialog registered at run time.
 */
#include "dialogs/CastleNaming.h"

#include "records/Shiro.h"

namespace {
CastleNameDialogRunner g_nameDialog = nullptr;
}  // namespace

const char kFullWidthSpaceRefusal[] = "命名時不能使用全形空格。";

CString LimitCastleName(const char* typed)
{
    if (!typed)
        return CString();
    // Seven single bytes before a two-byte character give 7, not 8.
    return CString(typed, Big5PrefixLength(typed, kCastleNameBytes));
}

bool HasFullWidthSpace(const char* name)
{
    static const char kSpace[] = "　";
    for (int i = 0; name && name[i];) {
        if (IsBig5LeadByte(static_cast<BYTE>(name[i])) && name[i + 1]) {
            // Compares with the first two bytes of the literal, so the strings must be compiled as
            // Big5.
            if (name[i] == kSpace[0] && name[i + 1] == kSpace[1])
                return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

CString CastleNamePreview(const char* name, int title)
{
    CString text(name ? name : "");
    if (title >= 0 && title < kCastleTitleCount)
        text += CShiro::GetTitleName(title);
    return text;
}

CastleNameDialogRunner RegisterCastleNameDialog(CastleNameDialogRunner runner)
{
    CastleNameDialogRunner previous = g_nameDialog;
    g_nameDialog = runner;
    return previous;
}

int AskCastleName(CCountryHandle province, CString& name, int& title)
{
    return g_nameDialog ? g_nameDialog(province, name, title) : 0;
}
