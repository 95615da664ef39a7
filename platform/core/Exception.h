#pragma once
// The class library's exceptions. They are thrown as pointers to heap objects
// and caught by pointer; the catcher owns the object and ends it with Delete():
//
//     try { file.Read(buf, n); }
//     catch (CFileException* e) { ... e->m_cause ...; e->Delete(); }
//
// Catch CException* to take any of them. No exception may cross a window
// procedure or the idle pass: catch at that boundary.

#include "platform/core/Object.h"
#include "platform/core/String.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    // Frees the exception (the catcher calls it once it is done).
    void Delete();
    // A readable text of the error; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr);
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr);

    // The cause that the C runtime's errno value stands for.
    static int ErrnoToException(int nErrno);
    // The cause that a Windows system error code stands for.
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCSTR lpszFileName = nullptr);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);

    // "<cause text>" naming the file, e.g. "C:\GAME\SAVE1.DAT was not found."
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

    int m_cause;
    LONG m_lOsError;  // errno on the host, the system's error code in the win32 build
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
