/*
 * Reads and writes a file through a C runtime descriptor and reports failures as a CFileException
 * with cause, system code and name. Open picks the runtime flags, refuses what sharing forbids,
 * and only on success stores the descriptor, which the other methods use until Close or Abort
 * gives it up. On the host, a list of this program's open files, common to all CFile objects,
 * stands in for Windows sharing: Open adds to it, closing takes from it, and Rename and Remove
 * consult it. Reading, writing, seeking and the length calls expect an open file.
 */
#include "platform/core/File.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#include <stdlib.h>
#else
#include <unistd.h>

#include <vector>
#endif

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

#if defined(_WIN32)

// The cause and OS error of the C runtime call that just failed.
void LastError(int& cause, LONG& osError)
{
    const int dosError = _doserrno;
    if (dosError != 0) {
        cause = CFileException::OsErrorToException(dosError);
        osError = dosError;
    } else {
        cause = CFileException::ErrnoToException(errno);
        osError = errno;
    }
}

#else

void LastError(int& cause, LONG& osError)
{
    cause = CFileException::ErrnoToException(errno);
    osError = errno;
}

// Windows refuses an open whose access another open does not share, or whose
// sharing does not allow another open's access. The host keeps that rule among
// the files this program has open.
enum { kRead = 1, kWrite = 2 };

// A file is known by device and inode, so two paths or hard links to one file meet in the same
// check.
struct OpenEntry {
    dev_t dev;
    ino_t ino;
    int fd;
    int access;  // kRead | kWrite
    int share;   // what others may do
};

std::vector<OpenEntry>& OpenFiles()
{
    static std::vector<OpenEntry> files;
    return files;
}

bool SharingAllows(dev_t dev, ino_t ino, int access, int share)
{
    for (const OpenEntry& e : OpenFiles()) {
        if (e.dev != dev || e.ino != ino)
            continue;
        // Both directions count. With a file open for reading under shareDenyWrite (access 1,
        // share 1), a writer fails the first test, 2 & ~1 = 2; an exclusive reader (share 0) fails
        // the second, 1 & ~0 = 1; another reader under shareDenyWrite gives 0 twice and passes.
        if ((access & ~e.share) != 0 || (e.access & ~share) != 0)
            return false;
    }
    return true;
}

bool ParentIsFolder(LPCSTR path)
{
    const CString p(path);
    const int slash = p.ReverseFind('/');
    if (slash < 0)
        return true;
    const CString parent = slash == 0 ? CString("/") : p.Left(slash);
    struct stat st;
    return ::stat(parent, &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsOpenHere(LPCSTR path)
{
    struct stat st;
    if (::stat(path, &st) != 0)
        return false;
    for (const OpenEntry& e : OpenFiles()) {
        if (e.dev == st.st_dev && e.ino == st.st_ino)
            return true;
    }
    return false;
}

#endif

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    // This one only carries the details out of Open; a separate heap object is thrown, because the
    // catcher will Delete it.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Abort rather than Close, as an exception must not leave a destructor. With m_bCloseOnDelete
    // cleared, the descriptor stays open after the object is gone.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto fail = [&](int cause, LONG osError) {
        if (pError != nullptr) {
            pError->m_cause = cause;
            pError->m_lOsError = osError;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    };
    if (m_hFile != hFileNull)
        Abort();
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return fail(CFileException::badPath, -1);

    int flags = 0;
    // The access mode is a number in the low two bits, not a set of flags: modeRead is 0, so it
    // cannot be tested with &, and the unused 3 is taken as modeRead.
    switch (nOpenFlags & 3) {
    case modeWrite: flags = O_WRONLY; break;
    case modeReadWrite: flags = O_RDWR; break;
    default: flags = O_RDONLY; break;
    }
    if (nOpenFlags & modeCreate)
        flags |= (nOpenFlags & modeNoTruncate) ? O_CREAT : (O_CREAT | O_TRUNC);

#if defined(_WIN32)
    // Without it the runtime could translate line ends, and byte counts and positions would no
    // longer match the data.
    flags |= O_BINARY;
    if (nOpenFlags & modeNoInherit)
        flags |= O_NOINHERIT;
    int share = _SH_DENYRW;
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = _SH_DENYWR; break;
    case shareDenyRead: share = _SH_DENYRD; break;
    case shareDenyNone: share = _SH_DENYNO; break;
    default: share = _SH_DENYRW; break;
    }
    // Cleared so that LastError cannot pick up a code left by an earlier call.
    _doserrno = 0;
    errno = 0;
    const int fd = _sopen(lpszFileName, flags, share, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        int cause;
        LONG osError;
        LastError(cause, osError);
        return fail(cause, osError);
    }
#else
    if (nOpenFlags & modeNoInherit)
        flags |= O_CLOEXEC;
    int access = kRead;
    if ((nOpenFlags & 3) == modeWrite)
        access = kWrite;
    else if ((nOpenFlags & 3) == modeReadWrite)
        access = kRead | kWrite;
    int share = 0;
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = kRead; break;
    case shareDenyRead: share = kWrite; break;
    case shareDenyNone: share = kRead | kWrite; break;
    default: share = 0; break;
    }
    // Checked before opening, since opening may empty the file.
    struct stat st;
    if (::stat(lpszFileName, &st) == 0 && !SharingAllows(st.st_dev, st.st_ino, access, share))
        return fail(CFileException::sharingViolation, EBUSY);
    const int fd = ::open(lpszFileName, flags, 0666);
    if (fd < 0) {
        // Kept now, because the stat in ParentIsFolder may overwrite errno.
        const int err = errno;
        // Windows tells a missing folder from a missing file.
        if (err == ENOENT && !ParentIsFolder(lpszFileName))
            return fail(CFileException::badPath, err);
        return fail(CFileException::ErrnoToException(err), err);
    }
    // POSIX lets a folder be opened for reading, so it is turned away here, as accessDenied by way
    // of EISDIR.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return fail(CFileException::ErrnoToException(err), err);
    }
    // Asked again with the descriptor's own identity: the file may have just been created, or the
    // name may have come to mean another file since the first check.
    if (!SharingAllows(st.st_dev, st.st_ino, access, share)) {
        ::close(fd);
        return fail(CFileException::sharingViolation, EBUSY);
    }
    OpenFiles().push_back({st.st_dev, st.st_ino, fd, access, share});
#endif

    m_hFile = static_cast<UINT>(fd);
    m_bCloseOnDelete = TRUE;
    m_strFileName = lpszFileName;
    return TRUE;
}

void CFile::ThrowLastError() const
{
    int cause;
    LONG osError;
    LastError(cause, osError);
    AfxThrowFileException(cause, osError, m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    auto* p = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    // One call may deliver less than asked, so it repeats until the count is met or a read gives
    // 0. With 10 bytes left and 16 wanted, the reads give 10 and then 0, and the result is 10.
    while (done < nCount) {
#if defined(_WIN32)
        const int n = _read(static_cast<int>(m_hFile), p + done, nCount - done);
#else
        const ssize_t n = ::read(static_cast<int>(m_hFile), p + done, nCount - done);
        if (n < 0 && errno == EINTR)
            continue;
#endif
        if (n < 0)
            ThrowLastError();
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    const auto* p = static_cast<const BYTE*>(lpBuf);
    UINT done = 0;
    // Returns only when everything is written. If a later pass fails, the bytes of earlier passes
    // stay in the file.
    while (done < nCount) {
#if defined(_WIN32)
        const int n = _write(static_cast<int>(m_hFile), p + done, nCount - done);
#else
        const ssize_t n = ::write(static_cast<int>(m_hFile), p + done, nCount - done);
        if (n < 0 && errno == EINTR)
            continue;
#endif
        if (n < 0)
            ThrowLastError();
        // No progress and no error would loop forever, so it is reported as a full disk.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    const int whence = nFrom == end ? SEEK_END : (nFrom == current ? SEEK_CUR : SEEK_SET);
#if defined(_WIN32)
    _doserrno = 0;
    const long pos = _lseek(static_cast<int>(m_hFile), lOff, whence);
    if (pos < 0)
        ThrowLastError();
#else
    const off_t pos = ::lseek(static_cast<int>(m_hFile), lOff, whence);
    if (pos < 0) {
        // A seek before the start is what Windows calls a negative seek.
        if (errno == EINVAL)
            AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
        ThrowLastError();
    }
#endif
    return static_cast<LONG>(pos);
}

DWORD CFile::GetPosition() const
{
#if defined(_WIN32)
    const long pos = _lseek(static_cast<int>(m_hFile), 0, SEEK_CUR);
#else
    const off_t pos = ::lseek(static_cast<int>(m_hFile), 0, SEEK_CUR);
#endif
    if (pos < 0)
        ThrowLastError();
    return static_cast<DWORD>(pos);
}

DWORD CFile::GetLength() const
{
#if defined(_WIN32)
    const long len = _filelength(static_cast<int>(m_hFile));
    if (len < 0)
        ThrowLastError();
    return static_cast<DWORD>(len);
#else
    struct stat st;
    if (::fstat(static_cast<int>(m_hFile), &st) != 0)
        ThrowLastError();
    return static_cast<DWORD>(st.st_size);
#endif
}

void CFile::SetLength(DWORD dwNewLen)
{
#if defined(_WIN32)
    if (_chsize(static_cast<int>(m_hFile), static_cast<long>(dwNewLen)) != 0)
        ThrowLastError();
#else
    if (::ftruncate(static_cast<int>(m_hFile), static_cast<off_t>(dwNewLen)) != 0)
        ThrowLastError();
#endif
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
#if defined(_WIN32)
    if (_commit(static_cast<int>(m_hFile)) != 0)
        ThrowLastError();
#else
    // fsync answers EINVAL for a descriptor that cannot be synced, such as a pipe; that is not
    // treated as a failure.
    if (::fsync(static_cast<int>(m_hFile)) != 0 && errno != EINVAL)
        ThrowLastError();
#endif
}

// Comes before the descriptor is closed, since the system may hand the same number to the next
// open and the search goes by number.
void CFile::ForgetSharing()
{
#if !defined(_WIN32)
    auto& files = OpenFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].fd == static_cast<int>(m_hFile)) {
            files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
#endif
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    ForgetSharing();
#if defined(_WIN32)
    const int rc = _close(static_cast<int>(m_hFile));
#else
    const int rc = ::close(static_cast<int>(m_hFile));
#endif
    // The object is reset before a failure is thrown, so it is left closed and the destructor will
    // not close the number again; the copy keeps the name for the exception.
    const CString name = m_strFileName;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (rc != 0) {
        int cause;
        LONG osError;
        LastError(cause, osError);
        AfxThrowFileException(cause, osError, name);
    }
}

void CFile::Abort()
{
    if (m_hFile != hFileNull) {
        ForgetSharing();
#if defined(_WIN32)
        _close(static_cast<int>(m_hFile));
#else
        ::close(static_cast<int>(m_hFile));
#endif
        m_hFile = hFileNull;
    }
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const
{
    // The rightmost of the three separators wins. "C:\GAME\SAVE1.DAT" is cut at index 7 and gives
    // "SAVE1.DAT"; "C:SAVE1.DAT" is cut at the colon; with no separator cut is -1 and the whole
    // name comes back.
    int cut = m_strFileName.ReverseFind('\\');
    const int slash = m_strFileName.ReverseFind('/');
    if (slash > cut)
        cut = slash;
    const int colon = m_strFileName.ReverseFind(':');
    if (colon > cut)
        cut = colon;
    return m_strFileName.Mid(cut + 1);
}

void PASCAL CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
#if defined(_WIN32)
    _doserrno = 0;
    if (std::rename(lpszOldName, lpszNewName) != 0) {
        int cause;
        LONG osError;
        LastError(cause, osError);
        AfxThrowFileException(cause, osError, lpszOldName);
    }
#else
    struct stat st;
    if (IsOpenHere(lpszOldName))
        AfxThrowFileException(CFileException::sharingViolation, EBUSY, lpszOldName);
    // POSIX rename would silently replace an existing file, so the target is looked up first.
    // lstat also finds a symbolic link whose own target is missing.
    if (::lstat(lpszNewName, &st) == 0)
        AfxThrowFileException(CFileException::accessDenied, EEXIST, lpszOldName);
    if (std::rename(lpszOldName, lpszNewName) != 0)
        CFileException::ThrowErrno(errno, lpszOldName);
#endif
}

void PASCAL CFile::Remove(LPCSTR lpszFileName)
{
#if defined(_WIN32)
    _doserrno = 0;
    if (_unlink(lpszFileName) != 0) {
        int cause;
        LONG osError;
        LastError(cause, osError);
        AfxThrowFileException(cause, osError, lpszFileName);
    }
#else
    // unlink would succeed on an open file, so the list is asked first.
    if (IsOpenHere(lpszFileName))
        AfxThrowFileException(CFileException::sharingViolation, EBUSY, lpszFileName);
    if (::unlink(lpszFileName) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
#endif
}
