/*
 * Keeps the text in one std::string and works on it by byte index. Searches, case mapping and
 * replacement walk forwards from byte 0 with CharLen, because only the bytes before a position
 * tell whether a character starts there. In assignment, appending and comparison a null pointer
 * acts as empty text. GetBuffer hands out the string's own storage, and ReleaseBuffer must follow
 * to set the real length. Resource strings come through one hook that all CString objects share,
 * so it has to be installed before the first load.
 */
#include "platform/core/String.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

CString::LoadStringHook g_loadStringHook = nullptr;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Byte length of the character at s[i] within a string of n bytes: 2 for a
// lead byte that has a second byte, else 1.
int CharLen(const char* s, int i, int n)
{
    // A lead byte that is the last byte counts as a single character, so a walk by CharLen ends
    // exactly at n and never steps past it.
    return (IsBig5LeadByte(static_cast<BYTE>(s[i])) && i + 1 < n) ? 2 : 1;
}

}  // namespace

CString::CString(LPCSTR psz)
{
    // Values 1 to 0xFFFF are taken as ids and never dereferenced: 0x0065 loads string 101. Null
    // leaves the string empty.
    const auto value = reinterpret_cast<uintptr_t>(psz);
    if (value != 0 && value < 0x10000)
        LoadString(static_cast<UINT>(value));
    else if (psz != nullptr)
        m_str = psz;
}

CString::CString(LPCSTR pch, int nLength)
{
    if (pch != nullptr && nLength > 0)
        m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCSTR psz)
{
    if (psz == nullptr)
        m_str.clear();
    else
        m_str = psz;  // std::string copes with psz pointing into m_str
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

char CString::GetAt(int nIndex) const
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    ASSERT(nIndex >= 0 && nIndex < GetLength());
    m_str[static_cast<size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    if (psz != nullptr)
        m_str += psz;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

int CString::Compare(LPCSTR psz) const
{
    return std::strcmp(m_str.c_str(), psz != nullptr ? psz : "");
}

// Both strings are walked in step, lowercasing only bytes that are not second bytes. "Ab" equals
// "aB", but the pairs A4 41 and A4 61 differ: their second bytes are compared as they stand, 0x41
// < 0x61, giving -1.
int CString::CompareNoCase(LPCSTR psz) const
{
    const auto* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const auto* b = reinterpret_cast<const unsigned char*>(psz != nullptr ? psz : "");
    bool secondByte = false;  // a and b agree so far, so one flag serves both
    for (;; ++a, ++b) {
        unsigned ca = *a;
        unsigned cb = *b;
        if (!secondByte) {
            ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(ca)));
            cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(cb)));
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
        // Here ca equals cb, so testing one is enough. A byte just handled as a second byte cannot
        // open a new pair, even when its value is in the lead range.
        secondByte = !secondByte && IsBig5LeadByte(static_cast<BYTE>(ca));
    }
}

void CString::Format(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList)
{
    // The measuring pass uses up the va_list it is given, so it gets a copy and argList stays
    // fresh for the pass that writes.
    va_list probe;
    va_copy(probe, argList);
    const int n = std::vsnprintf(nullptr, 0, lpszFormat, probe);
    va_end(probe);
    if (n <= 0) {
        m_str.clear();
        return;
    }
    // Formatting goes to a separate buffer, so an argument may point into this string's own text;
    // m_str changes only once the output is complete. The extra byte is for the terminator.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), lpszFormat, argList);
    m_str.assign(buf.data(), static_cast<size_t>(n));
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    if (nCount >= GetLength())
        return *this;
    return CString(m_str.c_str(), nCount);
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= GetLength() || nCount <= 0)
        return CString();
    // Compared by subtraction, so a huge nCount cannot overflow. For "abcdef", Mid(4, 10) has 2
    // bytes left, so nCount becomes 2 and the result is "ef".
    if (nCount > GetLength() - nFirst)
        nCount = GetLength() - nFirst;
    return CString(m_str.c_str() + nFirst, nCount);
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    if (nCount >= GetLength())
        return *this;
    return CString(m_str.c_str() + GetLength() - nCount, nCount);
}

int CString::NextCharIndex(int nIndex) const
{
    // nIndex must be the start of a character; from a second byte the step could be wrong.
    return nIndex + CharLen(m_str.c_str(), nIndex, GetLength());
}

int CString::Find(char ch, int nStart) const
{
    const char* s = m_str.c_str();
    const int n = GetLength();
    // The walk starts at 0 even when nStart is larger: starting at nStart could land on a second
    // byte and take it for a character.
    for (int i = 0; i < n; i += CharLen(s, i, n)) {
        if (i >= nStart && s[i] == ch && CharLen(s, i, n) == 1)
            return i;
    }
    return -1;
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    if (pszSub == nullptr)
        return -1;
    const size_t subLen = std::strlen(pszSub);
    const char* s = m_str.c_str();
    const int n = GetLength();
    // i may reach n so that an empty pszSub can match at the end: Find("", 3) on "abc" returns 3.
    // At i == n the step is 1, which ends the loop.
    for (int i = 0; i <= n; i += (i < n ? CharLen(s, i, n) : 1)) {
        if (i >= nStart && static_cast<size_t>(n - i) >= subLen &&
            std::memcmp(s + i, pszSub, subLen) == 0)
            return i;
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    const char* s = m_str.c_str();
    const int n = GetLength();
    // The last match of a forward walk is kept, because a backward scan could not tell a second
    // byte from a single-byte character.
    int found = -1;
    for (int i = 0; i < n; i += CharLen(s, i, n)) {
        if (s[i] == ch && CharLen(s, i, n) == 1)
            found = i;
    }
    return found;
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    if (pszCharSet == nullptr)
        return -1;
    const char* s = m_str.c_str();
    const int n = GetLength();
    for (int i = 0; i < n; i += CharLen(s, i, n)) {
        if (CharLen(s, i, n) == 1 && std::strchr(pszCharSet, s[i]) != nullptr)
            return i;
    }
    return -1;
}

void CString::TrimLeft()
{
    // White space is all single-byte, so this plain byte scan from the front stays on character
    // starts.
    size_t i = 0;
    while (i < m_str.size() && IsSpace(m_str[i]))
        ++i;
    m_str.erase(0, i);
}

void CString::TrimLeft(char chTarget)
{
    // A lead byte as target would split characters; only single bytes qualify.
    if (IsBig5LeadByte(static_cast<BYTE>(chTarget)))
        return;
    size_t i = 0;
    while (i < m_str.size() && m_str[i] == chTarget)
        ++i;
    m_str.erase(0, i);
}

void CString::TrimRight()
{
    // Second bytes are never white space, so a backwards scan is safe here.
    size_t n = m_str.size();
    while (n > 0 && IsSpace(m_str[n - 1]))
        --n;
    m_str.resize(n);
}

void CString::TrimRight(char chTarget)
{
    // The target may be a possible second byte ('\\'): walk forwards.
    const char* s = m_str.c_str();
    const int n = GetLength();
    // keep is the end of the last character that is not the target. Trimming 'x' from "axbxx" sets
    // it to 1 at 'a' and 3 at 'b', leaving "axb"; a string of targets alone leaves 0.
    int keep = 0;
    for (int i = 0; i < n;) {
        const int len = CharLen(s, i, n);
        if (len != 1 || s[i] != chTarget)
            keep = i + len;
        i += len;
    }
    m_str.resize(static_cast<size_t>(keep));
}

void CString::MakeUpper()
{
    const int n = GetLength();
    for (int i = 0; i < n;) {
        const int len = CharLen(m_str.c_str(), i, n);
        if (len == 1)
            m_str[static_cast<size_t>(i)] = AsciiUpper(m_str[static_cast<size_t>(i)]);
        i += len;
    }
}

void CString::MakeLower()
{
    const int n = GetLength();
    for (int i = 0; i < n;) {
        const int len = CharLen(m_str.c_str(), i, n);
        // A second byte may have the value of a letter; changing it would turn the pair into
        // another character.
        if (len == 1)
            m_str[static_cast<size_t>(i)] = AsciiLower(m_str[static_cast<size_t>(i)]);
        i += len;
    }
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    const int n = GetLength();
    for (int i = 0; i < n;) {
        const int len = CharLen(m_str.c_str(), i, n);
        if (len == 1 && m_str[static_cast<size_t>(i)] == chOld) {
            m_str[static_cast<size_t>(i)] = chNew;
            ++count;
        }
        i += len;
    }
    return count;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    if (pszOld == nullptr || *pszOld == '\0')
        return 0;
    const std::string from = pszOld;
    const std::string to = pszNew != nullptr ? pszNew : "";
    // The result is built aside, so s stays valid throughout. The scan resumes after each match
    // and does not look at inserted text: replacing "aa" by "b" in "aaa" gives "ba" and a count of
    // 1.
    std::string out;
    int count = 0;
    const char* s = m_str.c_str();
    const int n = GetLength();
    for (int i = 0; i < n;) {
        if (static_cast<size_t>(n - i) >= from.size() &&
            std::memcmp(s + i, from.data(), from.size()) == 0) {
            out += to;
            i += static_cast<int>(from.size());
            ++count;
        } else {
            const int len = CharLen(s, i, n);
            out.append(s + i, static_cast<size_t>(len));
            i += len;
        }
    }
    if (count > 0)
        m_str.swap(out);
    return count;
}

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // The string grows but is not cut, and GetLength reports the grown size until ReleaseBuffer.
    // Added bytes are zero, so ReleaseBuffer(-1) still finds the end of the text.
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufLength));
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = static_cast<int>(std::strlen(m_str.c_str()));
    // Release can only shorten; a length beyond the buffer is clamped to it.
    if (nNewLength > GetLength())
        nNewLength = GetLength();
    m_str.resize(static_cast<size_t>(nNewLength));
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = 0;
    m_str.resize(static_cast<size_t>(nNewLength));
    return &m_str[0];
}

BOOL CString::LoadString(UINT nID)
{
    m_str.clear();
    if (g_loadStringHook == nullptr)
        return FALSE;
    // The hook fills a temporary, so whatever it wrote before failing is dropped and this string
    // stays empty.
    CString text;
    if (!g_loadStringHook(nID, text))
        return FALSE;
    m_str.swap(text.m_str);
    return TRUE;
}

void CString::SetLoadStringHook(LoadStringHook hook)
{
    g_loadStringHook = hook;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCSTR a, const CString& b)
{
    // This goes through the LPCSTR constructor, so a value below 0x10000 is loaded as a resource
    // id here too, whereas operator+= takes its pointer as text.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
