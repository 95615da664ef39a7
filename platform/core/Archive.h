#pragma once
// CArchive: a thin binary stream over an open CFile, either storing or
// loading. Numbers are little-endian at their own width; a CString is its
// length (one byte below 255, else 0xFF and a word, else 0xFF 0xFFFF and a
// double word) and its bytes. Objects written with WriteObject carry their
// class (schema and name, the first time) so ReadObject can create them by
// name; an object written twice is stored once and read back as one object.
//
// A read past the end throws CFileException (endOfFile); so does any file error.

#include "platform/core/File.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <vector>

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The file stays owned by the caller and open after Close.
    CArchive(CFile* pFile, UINT nMode);
    ~CArchive() = default;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Reads up to nMax bytes; returns how many there were.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Writes go straight to the file; these keep the class library's calls.
    void Flush() {}
    void Close() { m_pFile = nullptr; }
    void Abort() { m_pFile = nullptr; }

    void WriteObject(const CObject* pOb);
    // The next object, created from its stored class name; null for a stored
    // null. pClassRefRequested (when given) must be a base of its class, else
    // the read fails with CFileException (invalidFile).
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteString(LPCSTR lpsz);
    // Element counts of the collections: a word, or 0xFFFF and a double word.
    DWORD ReadCount();
    void WriteCount(DWORD dwCount);

    CArchive& operator<<(BYTE by) { return Put(&by, 1); }
    CArchive& operator<<(char ch) { return Put(&ch, 1); }
    CArchive& operator<<(WORD w) { return PutLE(w, 2); }
    CArchive& operator<<(short w) { return PutLE(static_cast<WORD>(w), 2); }
    CArchive& operator<<(int i) { return PutLE(static_cast<DWORD>(i), 4); }
    CArchive& operator<<(UINT u) { return PutLE(u, 4); }
    CArchive& operator<<(LONG l) { return PutLE(static_cast<DWORD>(l), 4); }
    CArchive& operator<<(DWORD dw) { return PutLE(dw, 4); }
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const CObject* pOb) { WriteObject(pOb); return *this; }

    CArchive& operator>>(BYTE& by) { by = static_cast<BYTE>(GetLE(1)); return *this; }
    CArchive& operator>>(char& ch) { ch = static_cast<char>(GetLE(1)); return *this; }
    CArchive& operator>>(WORD& w) { w = static_cast<WORD>(GetLE(2)); return *this; }
    CArchive& operator>>(short& w) { w = static_cast<short>(GetLE(2)); return *this; }
    CArchive& operator>>(int& i) { i = static_cast<int>(GetLE(4)); return *this; }
    CArchive& operator>>(UINT& u) { u = static_cast<UINT>(GetLE(4)); return *this; }
    CArchive& operator>>(LONG& l) { l = static_cast<LONG>(GetLE(4)); return *this; }
    CArchive& operator>>(DWORD& dw) { dw = static_cast<DWORD>(GetLE(4)); return *this; }
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(CString& s);
    CArchive& operator>>(CObject*& pOb) { pOb = ReadObject(nullptr); return *this; }

private:
    CArchive& Put(const void* p, UINT n) { Write(p, n); return *this; }
    CArchive& PutLE(DWORD value, int bytes);
    DWORD GetLE(int bytes);
    void ReadExact(void* p, UINT n);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClassTag(WORD tag, DWORD& objectIndex);

    CFile* m_pFile;
    UINT m_nMode;
    // Storing: what has been written, in order (index 1 = first entry).
    // Loading: what has been read, by the same indexes.
    struct Entry {
        const void* p;
        bool isClass;
    };
    std::vector<Entry> m_entries;
};
