#pragma once
// Growable arrays: the CArray template, the named arrays (CPtrArray,
// CDWordArray, CWordArray, CByteArray, CUIntArray, CStringArray, CObArray) and
// CTypedPtrArray over a pointer array.
//
// Growth: when an array must grow past what it holds, it grows by its growth
// step; with no step set (SetSize's nGrowBy left at -1, the default, from the
// start) the step is an eighth of the current size, at least 4 and at most
// 1024. New elements are value-initialised (0 for numbers and pointers).
// Running out of memory raises CMemoryException.

#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <new>
#include <utility>

template <class TYPE, class ARG_TYPE>
class CArray : public CObject {
public:
    CArray() = default;
    ~CArray() override { SetSize(0); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }
    // nGrowBy -1 keeps the current growth step.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    // An index outside 0..GetUpperBound() ends the program.
    TYPE GetAt(int nIndex) const { return *Checked(nIndex); }
    void SetAt(int nIndex, ARG_TYPE newElement) { *Checked(nIndex) = newElement; }
    TYPE& ElementAt(int nIndex) { return *Checked(nIndex); }
    const TYPE& ElementAt(int nIndex) const { return *Checked(nIndex); }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    // Sets the element, growing the array first when nIndex is past its end.
    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    // Appends; returns the new element's index.
    int Add(ARG_TYPE newElement);
    // Appends a copy of src; returns the index of its first element here.
    int Append(const CArray& src);
    void Copy(const CArray& src);

    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

    // Inserts nCount copies at nIndex (past the end: grows to reach it).
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, CArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

protected:
    TYPE* Checked(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize || m_pData == nullptr)
            AfxInvalidAccess("array index out of range");
        return m_pData + nIndex;
    }
    static TYPE* Allocate(int n)
    {
        void* p = ::operator new(sizeof(TYPE) * static_cast<size_t>(n), std::nothrow);
        if (p == nullptr)
            AfxThrowMemoryException();
        return static_cast<TYPE*>(p);
    }
    static void Construct(TYPE* p, int n)
    {
        for (int i = 0; i < n; ++i)
            ::new (static_cast<void*>(p + i)) TYPE();
    }
    static void Destruct(TYPE* p, int n)
    {
        for (int i = 0; i < n; ++i)
            p[i].~TYPE();
    }
    // Moves n elements to fresh (unconstructed) storage.
    static void Relocate(TYPE* to, TYPE* from, int n)
    {
        for (int i = 0; i < n; ++i) {
            ::new (static_cast<void*>(to + i)) TYPE(std::move(from[i]));
            from[i].~TYPE();
        }
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;  // 0: the size-based rule
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    ASSERT(nNewSize >= 0);
    if (nNewSize < 0)
        nNewSize = 0;
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    if (nNewSize == 0) {
        if (m_pData != nullptr) {
            Destruct(m_pData, m_nSize);
            ::operator delete(m_pData);
            m_pData = nullptr;
        }
        m_nSize = m_nMaxSize = 0;
    } else if (m_pData == nullptr) {
        const int nAllocSize = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
        m_pData = Allocate(nAllocSize);
        Construct(m_pData, nNewSize);
        m_nSize = nNewSize;
        m_nMaxSize = nAllocSize;
    } else if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize)
            Construct(m_pData + m_nSize, nNewSize - m_nSize);
        else if (m_nSize > nNewSize)
            Destruct(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
    } else {
        int nStep = m_nGrowBy;
        if (nStep == 0) {
            nStep = m_nSize / 8;
            nStep = nStep < 4 ? 4 : (nStep > 1024 ? 1024 : nStep);
        }
        const int nNewMax = nNewSize < m_nMaxSize + nStep ? m_nMaxSize + nStep : nNewSize;
        TYPE* pNewData = Allocate(nNewMax);
        Relocate(pNewData, m_pData, m_nSize);
        Construct(pNewData + m_nSize, nNewSize - m_nSize);
        ::operator delete(m_pData);
        m_pData = pNewData;
        m_nSize = nNewSize;
        m_nMaxSize = nNewMax;
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    TYPE* pNewData = nullptr;
    if (m_nSize != 0) {
        pNewData = Allocate(m_nSize);
        Relocate(pNewData, m_pData, m_nSize);
    }
    ::operator delete(m_pData);
    m_pData = pNewData;
    m_nMaxSize = m_nSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    if (nIndex < 0)
        AfxInvalidAccess("array index out of range");
    if (nIndex >= m_nSize) {
        // newElement may refer into this array: take a copy before growing.
        TYPE value(newElement);
        SetSize(nIndex + 1);
        m_pData[nIndex] = std::move(value);
        return;
    }
    m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement)
{
    const int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    ASSERT(this != &src);
    const int nOldSize = m_nSize;
    SetSize(m_nSize + src.m_nSize);
    for (int i = 0; i < src.m_nSize; ++i)
        m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.m_nSize);
    for (int i = 0; i < src.m_nSize; ++i)
        m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    ASSERT(nIndex >= 0 && nCount > 0);
    if (nIndex < 0 || nCount <= 0)
        return;
    TYPE value(newElement);  // newElement may refer into this array
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
    } else {
        const int nOldSize = m_nSize;
        SetSize(m_nSize + nCount);
        for (int i = nOldSize - 1; i >= nIndex; --i)
            m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (int i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = value;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, CArray* pNewArray)
{
    ASSERT(pNewArray != nullptr && pNewArray != this && nStartIndex >= 0);
    if (pNewArray->GetSize() == 0)
        return;
    InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
    for (int i = 0; i < pNewArray->GetSize(); ++i)
        SetAt(nStartIndex + i, pNewArray->GetAt(i));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
    if (nIndex < 0 || nCount <= 0 || nIndex + nCount > m_nSize)
        return;
    for (int i = nIndex + nCount; i < m_nSize; ++i)
        m_pData[i - nCount] = std::move(m_pData[i]);
    Destruct(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
};

class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_DYNAMIC(CDWordArray)
};

class CWordArray : public CArray<WORD, WORD> {
    DECLARE_DYNAMIC(CWordArray)
};

class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_DYNAMIC(CByteArray)
};

class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
};

class CStringArray : public CArray<CString, const CString&> {
    DECLARE_DYNAMIC(CStringArray)
};

// A pointer array whose elements are TYPE (a pointer type). BASE_CLASS is
// CPtrArray or CObArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(int nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    TYPE& ElementAt(int nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(int nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(int nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    int Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    int Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(int nIndex, TYPE newElement, int nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    void InsertAt(int nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
};
