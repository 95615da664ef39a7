/*
 * Stores key/value pairs in chained buckets and names ready-made maps for common key and value
 * types. GetAssocAt does the search for Lookup and operator[]; insertion happens in operator[],
 * and SetAt goes through it. RemoveKey walks the chain itself because it must patch the link
 * before the match. A live association sits in a bucket chain and a spare one in the free chain,
 * both linked through pNext. A null table means an empty map, though an empty map may already have
 * a table.
 */
#pragma once
// Hash maps: the CMap template and the named maps CMapPtrToPtr, CMapWordToPtr,
// CMapStringToPtr, CMapStringToString and CMapWordToOb.
//
// A key goes to bucket HashKey(key) % GetHashTableSize(). HashKey is key >> 4
// for integers and pointers, and for strings h = (h << 5) + h + c over the bytes
// taken as signed chars, as the class library computes it; a key type of one's
// own gets its own HashKey overload. The table has 17 buckets unless
// InitHashTable chose another count; it is allocated at the first insertion.
// Associations come from blocks of nBlockSize (default 10) and are recycled
// through a free chain; when the map becomes empty every block and the table
// are freed (the bucket count stays). Iteration (GetStartPosition /
// GetNextAssoc) walks the buckets in order, each from its newest association.

#include "platform/core/Object.h"
#include "platform/core/Plex.h"
#include "platform/core/String.h"

#include <new>
#include <type_traits>

// Drops the low four bits, so keys 0x20 to 0x2F share one hash value. With 17 buckets, key 0x123
// hashes to 0x12, which is 18, and lands in bucket 1. Pointers are cut to the width of UINT before
// the shift.
template <class ARG_KEY, class = std::enable_if_t<std::is_integral_v<ARG_KEY> || std::is_enum_v<ARG_KEY> ||
                                                  std::is_pointer_v<ARG_KEY>>>
inline UINT HashKey(ARG_KEY key)
{
    if constexpr (std::is_pointer_v<ARG_KEY>)
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key)) >> 4;
    else
        return static_cast<UINT>(static_cast<DWORD>(key)) >> 4;
}

// As a plain function it wins over the pointer template for an LPCSTR, so the text is hashed and
// not its address. Each step multiplies by 33 and adds the byte, wrapping in UINT: "AB" gives 65 *
// 33 + 66 = 2211, bucket 1 of 17. The pointer must not be null.
inline UINT HashKey(LPCSTR key)
{
    UINT nHash = 0;
    while (*key != '\0')
        nHash = (nHash << 5) + nHash + static_cast<UINT>(static_cast<signed char>(*key++));
    return nHash;
}

// Goes through the LPCSTR form, so equal text reaches the same bucket whichever type the key is
// passed as.
inline UINT HashKey(const CString& key)
{
    return HashKey(static_cast<LPCSTR>(key));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
protected:
    struct CAssoc {
        CAssoc* pNext;
        // operator[] stores the value already reduced by GetAssocAt, HashKey(key) %
        // m_nHashTableSize. GetNextAssoc relies on this when it resumes at bucket nHashValue + 1.
        UINT nHashValue;  // the full hash, kept so iteration need not rehash
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(int nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    // The value of key, inserted (value-initialised) when absent.
    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // The marker stands for a walk not yet begun; GetNextAssoc looks for the first occupied bucket
    // when it meets it.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the bucket count; call while the map is empty.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

protected:
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* pAssoc);
    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const;

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
    CAssoc* m_pFreeList = nullptr;
    CPlex* m_pBlocks = nullptr;
    int m_nBlockSize;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    ASSERT(m_nCount == 0 && hashSize > 0);
    if (m_nCount != 0 || hashSize == 0)
        return;
    // An earlier call may have left a table behind even though the map is empty.
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    if (bAllocNow)
        m_pHashTable = new CAssoc*[hashSize]();
    // Set after the allocation, so that a throwing new leaves a null table and the old size.
    m_nHashTableSize = hashSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable != nullptr) {
        for (UINT i = 0; i < m_nHashTableSize; ++i) {
            // Keys and values were built by placement new inside the blocks, so they are destroyed
            // by hand. Spare associations are not reached here and hold no live key or value.
            for (CAssoc* p = m_pHashTable[i]; p != nullptr; p = p->pNext) {
                p->key.~KEY();
                p->value.~VALUE();
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
    m_pFreeList = nullptr;
    if (m_pBlocks != nullptr)
        m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
}

// The caller must still set nHashValue and key and link the result into a bucket; until then its
// pNext points into the free chain.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NewAssoc()
{
    if (m_pFreeList == nullptr) {
        CPlex* newBlock = CPlex::Create(m_pBlocks, static_cast<UINT>(m_nBlockSize), sizeof(CAssoc));
        // Chained from the last slot down, so the first slot ends up at the head: ten slots are
        // handed out in the order 0 to 9.
        CAssoc* pAssoc = static_cast<CAssoc*>(newBlock->data()) + m_nBlockSize - 1;
        for (int i = m_nBlockSize - 1; i >= 0; --i, --pAssoc) {
            pAssoc->pNext = m_pFreeList;
            m_pFreeList = pAssoc;
        }
    }
    CAssoc* pAssoc = m_pFreeList;
    m_pFreeList = m_pFreeList->pNext;
    ::new (static_cast<void*>(&pAssoc->key)) KEY();
    ::new (static_cast<void*>(&pAssoc->value)) VALUE();
    ++m_nCount;
    return pAssoc;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FreeAssoc(CAssoc* pAssoc)
{
    pAssoc->key.~KEY();
    pAssoc->value.~VALUE();
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    --m_nCount;
    // RemoveKey has unlinked the association by now, so RemoveAll finds only empty buckets and
    // destroys nothing twice.
    if (m_nCount == 0)
        RemoveAll();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(ARG_KEY key, UINT& nHash) const
{
    // Set even when there is no table yet, because operator[] uses it after allocating one of the
    // same size.
    nHash = HashKey(key) % m_nHashTableSize;
    if (m_pHashTable == nullptr)
        return nullptr;
    for (CAssoc* pAssoc = m_pHashTable[nHash]; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
        if (CompareElements<KEY>(&pAssoc->key, &key))
            return pAssoc;
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const
{
    UINT nHash;
    CAssoc* pAssoc = GetAssocAt(key, nHash);
    // A miss leaves rValue as the caller set it and, unlike operator[], inserts nothing.
    if (pAssoc == nullptr)
        return FALSE;
    rValue = pAssoc->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    UINT nHash;
    CAssoc* pAssoc = GetAssocAt(key, nHash);
    if (pAssoc == nullptr) {
        // Without a table there are no associations, so InitHashTable's empty-map condition holds;
        // passing the current size keeps nHash valid.
        if (m_pHashTable == nullptr)
            InitHashTable(m_nHashTableSize);
        pAssoc = NewAssoc();
        pAssoc->nHashValue = nHash;
        pAssoc->key = key;
        pAssoc->pNext = m_pHashTable[nHash];
        m_pHashTable[nHash] = pAssoc;
    }
    // Associations never move, so the reference survives later insertions; it ends when its key is
    // removed or the map is emptied.
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (m_pHashTable == nullptr)
        return FALSE;
    // Points at the link leading to the current association, first the bucket head and then the
    // previous pNext, so removing the first one needs no special case.
    CAssoc** ppAssocPrev = &m_pHashTable[HashKey(key) % m_nHashTableSize];
    for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
        if (CompareElements<KEY>(&pAssoc->key, &key)) {
            *ppAssocPrev = pAssoc->pNext;
            // Must follow the unlinking, since FreeAssoc overwrites pNext and may delete the whole
            // table.
            FreeAssoc(pAssoc);
            return TRUE;
        }
        ppAssocPrev = &pAssoc->pNext;
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                        VALUE& rValue) const
{
    if (m_pHashTable == nullptr || rNextPosition == nullptr)
        AfxInvalidAccess("map position past the end");
    CAssoc* pAssocRet = reinterpret_cast<CAssoc*>(rNextPosition);
    if (rNextPosition == BEFORE_START_POSITION) {
        pAssocRet = nullptr;
        for (UINT nBucket = 0; nBucket < m_nHashTableSize && pAssocRet == nullptr; ++nBucket)
            pAssocRet = m_pHashTable[nBucket];
    }
    if (pAssocRet == nullptr)
        AfxInvalidAccess("map position past the end");
    // The successor is found before returning, so the caller may remove the key just returned and
    // go on. Removing the key that rNextPosition refers to would leave the position on a freed
    // association.
    CAssoc* pAssocNext = pAssocRet->pNext;
    if (pAssocNext == nullptr) {
        for (UINT nBucket = pAssocRet->nHashValue + 1; nBucket < m_nHashTableSize && pAssocNext == nullptr;
             ++nBucket)
            pAssocNext = m_pHashTable[nBucket];
    }
    rNextPosition = reinterpret_cast<POSITION>(pAssocNext);
    rKey = pAssocRet->key;
    rValue = pAssocRet->value;
}

// Keys and values are bare pointers; the map frees neither target.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
};

// Keys are kept as CString but passed in as LPCSTR.
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(int nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

// Holds object pointers; it never deletes the objects.
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
    DECLARE_DYNAMIC(CMapWordToOb)
public:
    explicit CMapWordToOb(int nBlockSize = 10) : CMap(nBlockSize) {}
};
