/*
 * Handles paths and lines as ANSI bytes in which a character may take two. FindLastChar walks from
 * the front, since only a preceding lead byte tells a trail byte from a real character. JoinPath,
 * SplitPath, ReplaceExtension and DropTrailingBackslash find their cutting point through it, so
 * none cuts a double-byte character in half.
 */
#include "uninstaller/TextSub.h"

#include <windows.h>

bool IsLeadByte(char c)
{
    return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
}

std::size_t FindLastChar(const std::string& text, char ch)
{
    std::size_t found = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLeadByte(text[i]) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (text[i] == ch)
            found = i;
    }
    return found;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string out = folder;
    // For an empty folder size() - 1 wraps round to npos, the very result of a failed search, so
    // emptiness is tested first; the outcome is "\name".
    if (out.empty() || FindLastChar(out, '\\') != out.size() - 1)
        out += '\\';
    return out + name;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t at = FindLastChar(path, '\\');
    if (at == std::string::npos) {
        folder.clear();
        name = path;
        return;
    }
    folder = path.substr(0, at);
    name = path.substr(at + 1);
}

std::string TrimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void StripLineEnd(std::string& text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
}

std::string ReplaceExtension(const std::string& name, const std::string& extension)
{
    const std::size_t dot = FindLastChar(name, '.');
    if (dot == std::string::npos)
        return name + extension;
    return name.substr(0, dot) + extension;
}

std::string DropTrailingBackslash(const std::string& text)
{
    // "C:\App\" becomes "C:\App", and "C:\" becomes "C:".
    if (!text.empty() && FindLastChar(text, '\\') == text.size() - 1)
        return text.substr(0, text.size() - 1);
    return text;
}

static char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Trail bytes can lie in the range of A to Z; folding them would make different characters
        // equal. Equal sizes keep b[i + 1] in range.
        if (IsLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}
