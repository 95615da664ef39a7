/*
 * Turns error numbers from the C runtime or Windows into one set of file causes, throws them as
 * heap objects and later renders them as text. A failing call comes in with errno or a system
 * code, which one of two tables maps to a cause; the throw helpers then pack cause, raw code and
 * file name into a CFileException. The catcher reads those fields or asks GetErrorMessage for a
 * sentence, which goes through CopyMessage into the caller's buffer, and finally calls Delete.
 */
#include "platform/core/Exception.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// Cuts the text to fit: snprintf leaves room for the terminator, so a 4-byte buffer gets "Out"
// from "Out of memory." and the answer is still TRUE. FALSE means only that there was no buffer to
// write to.
BOOL CopyMessage(LPSTR lpszError, UINT nMaxError, const CString& text)
{
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    std::snprintf(lpszError, nMaxError, "%s", static_cast<LPCSTR>(text));
    return TRUE;
}

}  // namespace

// The object must come from new, as the throw helpers below make it, and must not be touched
// afterwards. An exception on the stack, like the one CFile's constructor fills, must not get this
// call.
void CException::Delete()
{
    delete this;
}

// The base class has no text, but it still leaves an empty string in the caller's buffer, so code
// that ignores the FALSE does not print leftover bytes.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    return CopyMessage(lpszError, nMaxError, "Out of memory.");
}

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case 0: return none;
    case EPERM:
    case EACCES:
    case EROFS:
    // An existing target counts as access denied, as codes 80 and 183 do in OsErrorToException, so
    // both builds give the same cause.
    case EEXIST:
    case EISDIR: return accessDenied;
    case ENOENT:
    case ENXIO: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EXDEV:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EBADF: return invalidFile;
    case ENOSPC:
    case EFBIG: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: return badSeek;
    case EBUSY: return sharingViolation;
    case EDEADLK: return lockViolation;
    case ENOTEMPTY: return removeCurrentDir;
    default: return generic;
    }
}

int CFileException::OsErrorToException(LONG lOsError)
{
    // Windows system error codes (winerror.h), by number so that this file
    // needs no system header.
    switch (lOsError) {
    case 0: return none;
    case 2: return fileNotFound;       // ERROR_FILE_NOT_FOUND
    case 3: return badPath;            // ERROR_PATH_NOT_FOUND
    case 4: return tooManyOpenFiles;   // ERROR_TOO_MANY_OPEN_FILES
    case 5: return accessDenied;       // ERROR_ACCESS_DENIED
    case 6: return invalidFile;        // ERROR_INVALID_HANDLE
    case 12: return accessDenied;      // ERROR_INVALID_ACCESS
    case 15: return badPath;           // ERROR_INVALID_DRIVE
    case 16: return removeCurrentDir;  // ERROR_CURRENT_DIRECTORY
    case 17: return badPath;           // ERROR_NOT_SAME_DEVICE
    case 18: return fileNotFound;      // ERROR_NO_MORE_FILES
    case 19: return accessDenied;      // ERROR_WRITE_PROTECT
    case 20:                           // ERROR_BAD_UNIT
    case 21:                           // ERROR_NOT_READY
    case 22:                           // ERROR_BAD_COMMAND
    case 23: return hardIO;            // ERROR_CRC
    case 24:                           // ERROR_BAD_LENGTH
    case 25: return badSeek;           // ERROR_SEEK
    case 26: return invalidFile;       // ERROR_NOT_DOS_DISK
    case 27: return badSeek;           // ERROR_SECTOR_NOT_FOUND
    case 29: return accessDenied;      // ERROR_WRITE_FAULT
    case 30: return badSeek;           // ERROR_READ_FAULT
    case 32: return sharingViolation;  // ERROR_SHARING_VIOLATION
    case 33: return lockViolation;     // ERROR_LOCK_VIOLATION
    case 34: return badPath;           // ERROR_WRONG_DISK
    case 36: return tooManyOpenFiles;  // ERROR_SHARING_BUFFER_EXCEEDED
    case 38: return endOfFile;         // ERROR_HANDLE_EOF
    case 39: return diskFull;          // ERROR_HANDLE_DISK_FULL
    case 80: return accessDenied;      // ERROR_FILE_EXISTS
    case 82: return accessDenied;      // ERROR_CANNOT_MAKE
    case 112: return diskFull;         // ERROR_DISK_FULL
    case 123: return badPath;          // ERROR_INVALID_NAME
    case 131: return badSeek;          // ERROR_NEGATIVE_SEEK
    case 132: return badSeek;          // ERROR_SEEK_ON_DEVICE
    case 145: return removeCurrentDir; // ERROR_DIR_NOT_EMPTY
    case 161: return badPath;          // ERROR_BAD_PATHNAME
    case 167: return lockViolation;    // ERROR_LOCK_FAILED
    case 170: return accessDenied;     // ERROR_BUSY
    case 183: return accessDenied;     // ERROR_ALREADY_EXISTS
    case 206: return badPath;          // ERROR_FILENAME_EXCED_RANGE
    case 267: return badPath;          // ERROR_DIRECTORY
    default: return generic;
    }
}

// Keeps the untranslated number beside the cause, since several errno values share one cause:
// EACCES and EROFS both become accessDenied.
void CFileException::ThrowErrno(int nErrno, LPCSTR lpszFileName)
{
    AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    // Indexed by cause, so the order must match the enum in CFileException: generic is 1 and takes
    // the second text, endOfFile is 14 and takes the last. A new cause needs its text at the same
    // place.
    static const char* const texts[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %s.",
        "%s was not found.",
        "%s contains an incorrect path.",
        "%s could not be opened because there are too many open files.",
        "Access to %s was denied.",
        "An incorrect file handle was associated with %s.",
        "%s could not be removed because it is the current directory.",
        "%s could not be created because the directory is full.",
        "Seek failed on %s.",
        "A hardware I/O error was reported while accessing %s.",
        "A sharing violation occurred while accessing %s.",
        "A locking violation occurred while accessing %s.",
        "Disk full while accessing %s.",
        "An attempt was made to access %s past its end.",
    };
    const int count = static_cast<int>(sizeof texts / sizeof texts[0]);
    // m_cause is a public field and can hold any number; one outside the table, such as 15, falls
    // back to the generic text.
    const char* text = texts[(m_cause >= 0 && m_cause < count) ? m_cause : generic];
    CString message;
    const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : static_cast<LPCSTR>(m_strFileName);
    if (std::strstr(text, "%s") != nullptr) {
        const char* at = std::strstr(text, "%s");
        // The name is joined in rather than printed with the text as a format. For "Access to %s
        // was denied." the first 10 characters go before the name, and at + 2 skips the marker.
        message = CString(text, static_cast<int>(at - text)) + name + (at + 2);
    } else {
        message = text;
    }
    return CopyMessage(lpszError, nMaxError, message);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
