/*
 * Turns typed values into bytes in a CFile and back again. Numbers pass through PutLE and GetLE,
 * and strings, counts and object tags are built on those two. Object graphs go through WriteObject
 * and ReadObject, which append classes and objects to m_entries in the same order, so a 1-based
 * index written for an earlier entry finds its counterpart on loading. Plain values carry no type
 * mark, so they must be read in the order and at the widths they were written.
 */
#include "platform/core/Archive.h"

#include <cstring>

namespace {

// Tag words: 0 is a null, 0xFFFF introduces a new class, a set high bit refers to a class already
// stored, and other values are object indexes. 0x7FFF is kept out of the index range to announce a
// double word, in which bit 31 marks a class.
const WORD kNullTag = 0;
const WORD kNewClassTag = 0xFFFF;
const WORD kClassTag = 0x8000;
const WORD kBigObjectTag = 0x7FFF;
const DWORD kBigClassTag = 0x80000000;

}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode)
{
    ASSERT(pFile != nullptr);
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    ASSERT(m_pFile != nullptr && IsLoading());
    return m_pFile->Read(lpBuf, nMax);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    ASSERT(m_pFile != nullptr && IsStoring());
    m_pFile->Write(lpBuf, nMax);
}

// Unlike Read, which leaves a short count to its caller, this treats one as the end of the file
// and throws.
void CArchive::ReadExact(void* p, UINT n)
{
    if (Read(p, n) != n)
        AfxThrowFileException(CFileException::endOfFile, -1, m_pFile->GetFilePath());
}

// Shifting makes the stored order independent of the host: 0x1234 in 2 bytes becomes 34 12. The
// buffer limits bytes to 4.
CArchive& CArchive::PutLE(DWORD value, int bytes)
{
    BYTE b[4];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<BYTE>(value >> (8 * i));
    Write(b, static_cast<UINT>(bytes));
    return *this;
}

DWORD CArchive::GetLE(int bytes)
{
    BYTE b[4] = {0, 0, 0, 0};
    ReadExact(b, static_cast<UINT>(bytes));
    DWORD value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<DWORD>(b[i]) << (8 * i);
    return value;
}

CArchive& CArchive::operator<<(float f)
{
    DWORD bits;
    static_assert(sizeof bits == sizeof f, "float is 32 bits");
    std::memcpy(&bits, &f, sizeof bits);
    return PutLE(bits, 4);
}

CArchive& CArchive::operator<<(double d)
{
    // The two halves go out in memory order, which on a little-endian host puts the low half
    // first; the loading operator fills them in the same order.
    DWORD bits[2];
    static_assert(sizeof bits == sizeof d, "double is 64 bits");
    std::memcpy(bits, &d, sizeof bits);
    PutLE(bits[0], 4);
    return PutLE(bits[1], 4);
}

CArchive& CArchive::operator>>(float& f)
{
    const DWORD bits = GetLE(4);
    std::memcpy(&f, &bits, sizeof f);
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    DWORD bits[2];
    bits[0] = GetLE(4);
    bits[1] = GetLE(4);
    std::memcpy(&d, bits, sizeof d);
    return *this;
}

// The prefix widens with the length: 5 is stored as 05, 300 as FF 2C 01. A length of exactly 255
// already needs the word form, because 0xFF is the escape.
CArchive& CArchive::operator<<(const CString& s)
{
    const DWORD len = static_cast<DWORD>(s.GetLength());
    if (len < 0xFF) {
        *this << static_cast<BYTE>(len);
    } else if (len < 0xFFFF) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << len;
    }
    Write(static_cast<LPCSTR>(s), len);
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    DWORD len = GetLE(1);
    if (len == 0xFF) {
        len = GetLE(2);
        if (len == 0xFFFF)
            len = GetLE(4);
    }
    // Refuse lengths the file cannot hold before allocating for them.
    const DWORD left = m_pFile->GetLength() - m_pFile->GetPosition();
    // The position is already past the prefix, so left counts only bytes that could be text; a
    // length equal to left still passes.
    if (len > left)
        AfxThrowFileException(CFileException::endOfFile, -1, m_pFile->GetFilePath());
    s.Empty();
    if (len > 0) {
        char* p = s.GetBufferSetLength(static_cast<int>(len));
        ReadExact(p, len);
        s.ReleaseBuffer(static_cast<int>(len));
    }
    return *this;
}

// Stores neither a length nor a terminator, so operator>> for CString cannot read this back. A
// null writes nothing.
void CArchive::WriteString(LPCSTR lpsz)
{
    if (lpsz != nullptr)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].isClass && m_entries[i].p == pClassRef) {
            const DWORD index = static_cast<DWORD>(i + 1);
            // The short form stops at 0x7FFE: class index 0x7FFF with the high bit set would be
            // 0xFFFF, the new-class tag, and object index 0x7FFF would be the escape itself.
            if (index < kBigObjectTag)
                *this << static_cast<WORD>(kClassTag | index);
            else
                *this << kBigObjectTag << (kBigClassTag | index);
            return;
        }
    }
    const size_t nameLen = std::strlen(pClassRef->m_lpszClassName);
    *this << kNewClassTag << static_cast<WORD>(pClassRef->m_wSchema) << static_cast<WORD>(nameLen);
    Write(pClassRef->m_lpszClassName, static_cast<UINT>(nameLen));
    m_entries.push_back({pClassRef, true});
}

// Objects are recognised by address, so they must stay alive while the archive is storing. The
// first object of a new class takes entries 1 (class) and 2 (object); a second of that class is
// stored as 0x8001 and becomes entry 3; storing the first again writes just 0x0002.
void CArchive::WriteObject(const CObject* pOb)
{
    if (pOb == nullptr) {
        *this << kNullTag;
        return;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].isClass && m_entries[i].p == pOb) {
            const DWORD index = static_cast<DWORD>(i + 1);
            if (index < kBigObjectTag)
                *this << static_cast<WORD>(index);
            else
                *this << kBigObjectTag << index;
            return;
        }
    }
    CRuntimeClass* pClassRef = pOb->GetRuntimeClass();
    ASSERT(pOb->IsSerializable());
    WriteClass(pClassRef);
    // Entered before Serialize runs, so an object that refers back to itself, directly or through
    // others, is stored as an index instead of recursing forever.
    m_entries.push_back({pOb, false});
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// A back reference returns the pointer handed out earlier, so several results may be one object
// and must not each be deleted.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    // Short tags are widened to the double-word form, 0x8001 becoming 0x80000001, so one set of
    // checks serves both. 0xFFFF would also look like a class index, hence it is tested first.
    const WORD tag = static_cast<WORD>(GetLE(2));
    DWORD obTag;
    if (tag == kBigObjectTag)
        obTag = GetLE(4);
    else
        obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);

    CRuntimeClass* pClassRef = nullptr;
    if (tag == kNewClassTag) {
        const WORD schema = static_cast<WORD>(GetLE(2));
        const WORD nameLen = static_cast<WORD>(GetLE(2));
        char name[256];
        if (nameLen >= sizeof name)
            AfxThrowFileException(CFileException::invalidFile, -1, m_pFile->GetFilePath());
        ReadExact(name, nameLen);
        name[nameLen] = '\0';
        pClassRef = CRuntimeClass::FromName(name);
        // The class must be registered in this program, have the very same schema number and be
        // creatable.
        if (pClassRef == nullptr || pClassRef->m_wSchema != schema || pClassRef->m_pfnCreateObject == nullptr)
            AfxThrowFileException(CFileException::invalidFile, -1, m_pFile->GetFilePath());
        m_entries.push_back({pClassRef, true});
    } else if (obTag & kBigClassTag) {
        const DWORD index = obTag & ~kBigClassTag;
        if (index == 0 || index > m_entries.size() || !m_entries[index - 1].isClass)
            AfxThrowFileException(CFileException::invalidFile, -1, m_pFile->GetFilePath());
        pClassRef = static_cast<CRuntimeClass*>(const_cast<void*>(m_entries[index - 1].p));
    } else {
        // A null or an object read before.
        if (obTag == 0)
            return nullptr;
        if (obTag > m_entries.size() || m_entries[obTag - 1].isClass)
            AfxThrowFileException(CFileException::invalidFile, -1, m_pFile->GetFilePath());
        CObject* pOb = static_cast<CObject*>(const_cast<void*>(m_entries[obTag - 1].p));
        if (pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowFileException(CFileException::invalidFile, -1, m_pFile->GetFilePath());
        return pOb;
    }

    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowFileException(CFileException::invalidFile, -1, m_pFile->GetFilePath());
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        AfxThrowMemoryException();
    // Takes its index before its contents are read, matching WriteObject, so references back to it
    // from inside resolve.
    m_entries.push_back({pOb, false});
    try {
        pOb->Serialize(*this);
    } catch (...) {
        m_entries.back().p = nullptr;
        delete pOb;
        throw;
    }
    return pOb;
}

DWORD CArchive::ReadCount()
{
    const WORD w = static_cast<WORD>(GetLE(2));
    if (w != 0xFFFF)
        return w;
    return GetLE(4);
}

// 65534 fits the word; 65535 is the escape value and is stored as FF FF followed by FF FF 00 00.
void CArchive::WriteCount(DWORD dwCount)
{
    if (dwCount < 0xFFFF) {
        PutLE(dwCount, 2);
    } else {
        PutLE(0xFFFF, 2);
        PutLE(dwCount, 4);
    }
}
