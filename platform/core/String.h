#pragma once
// CString: a byte string of Big5 text (ASCII plus double-byte characters whose
// lead byte is 0x81-0xFE). Lengths and indexes count bytes. Searching, case
// mapping and trimming never split a double-byte character: its second byte may
// be '\\' or an ASCII letter, and is never matched or changed on its own.

#include "platform/core/Debug.h"
#include "platform/core/Types.h"

#include <cstdarg>
#include <string>
#include <type_traits>

// True for the first byte of a Big5 double-byte character.
inline bool IsBig5LeadByte(BYTE c)
{
    return c >= 0x81 && c <= 0xFE;
}

// The longest prefix of text, at most limit bytes, that ends on a character
// boundary: a fixed-size buffer must not keep half of a double-byte character.
inline int Big5PrefixLength(const char* text, int limit)
{
    int n = 0;
    while (text[n]) {
        int step = IsBig5LeadByte(static_cast<BYTE>(text[n])) && text[n + 1] ? 2 : 1;
        if (n + step > limit)
            break;
        n += step;
    }
    return n;
}

class CString {
public:
    CString() = default;
    CString(const CString& other) = default;
    CString(CString&& other) noexcept = default;
    // A pointer below 0x10000 is a string resource id (see LoadString).
    CString(LPCSTR psz);  // NOLINT: converts implicitly, as the game's code expects
    CString(LPCSTR pch, int nLength);
    explicit CString(char ch, int nRepeat = 1);
    ~CString() = default;

    CString& operator=(const CString& other) = default;
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(LPCSTR psz);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    template <class I, class = std::enable_if_t<std::is_integral_v<I>>>
    char operator[](I nIndex) const
    {
        return GetAt(static_cast<int>(nIndex));
    }
    operator LPCSTR() const { return m_str.c_str(); }

    CString& operator+=(const CString& s);
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch);

    // Byte-wise comparison as unsigned bytes (strcmp).
    int Compare(LPCSTR psz) const;
    // ASCII letters compare without case; double-byte characters as they are.
    int CompareNoCase(LPCSTR psz) const;

    void Format(LPCSTR lpszFormat, ...) VK_PRINTF_FORMAT(2, 3);
    void FormatV(LPCSTR lpszFormat, va_list argList) VK_PRINTF_FORMAT(2, 0);

    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Right(int nCount) const;

    // Byte indexes of whole characters only; -1 when not found. nStart is a
    // byte index; a match must begin at or after it.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    void TrimLeft();
    void TrimLeft(char chTarget);
    void TrimRight();
    void TrimRight(char chTarget);
    void MakeUpper();
    void MakeLower();
    // Replaces whole characters or whole-character substrings; returns the count.
    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);

    // A writable buffer of at least nMinBufLength bytes plus the terminator.
    // ReleaseBuffer(-1) takes the length up to the first zero byte.
    LPSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPSTR GetBufferSetLength(int nNewLength);

    // Loads a string resource through the hook the window part installs; with
    // no hook, or an id it does not know, the string is emptied and FALSE returned.
    BOOL LoadString(UINT nID);
    typedef BOOL (*LoadStringHook)(UINT nID, CString& out);
    static void SetLoadStringHook(LoadStringHook hook);

    // Byte index just past the character that starts at nIndex.
    int NextCharIndex(int nIndex) const;

private:
    std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }
