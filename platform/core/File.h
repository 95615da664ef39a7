#pragma once
// CFile: a binary file over the C runtime's low-level I/O, in both builds. In
// the win32 build names are ANSI (Big5) paths and sharing is the system's; on
// the host the same sharing rules are kept among this program's own open
// files, so both builds refuse the same second opens.
//
// Open returns FALSE (and fills the CFileException given, if any); the opening
// constructor, Read, Write, Seek and the rest throw a CFileException* on
// failure (see Exception.h for how to catch it). Read at the end returns fewer
// bytes than asked, or 0; it does not throw.

#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,  // taken as shareExclusive
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,      // create, or empty an existing file
        modeNoTruncate = 0x2000,  // with modeCreate: keep an existing file's contents
        typeText = 0x4000,        // not supported: files are binary
        typeBinary = 0x8000
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };
    static constexpr UINT hFileNull = static_cast<UINT>(-1);

    CFile();
    // Opens or throws the CFileException that Open would have filled.
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // The new position from the start of the file.
    virtual LONG Seek(LONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    virtual DWORD GetLength() const;
    virtual void SetLength(DWORD dwNewLen);
    virtual DWORD GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without throwing, whatever happens.
    virtual void Abort();

    // The path as it was given to Open, and its last component.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual void SetFilePath(LPCSTR lpszNewName) { m_strFileName = lpszNewName; }

    // Fail (throw) when the target exists, as on Windows, or the file is open.
    static void PASCAL Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
    static void PASCAL Remove(LPCSTR lpszFileName);

    UINT m_hFile;
    BOOL m_bCloseOnDelete;
    CString m_strFileName;

private:
    [[noreturn]] void ThrowLastError() const;
    void ForgetSharing();
};
