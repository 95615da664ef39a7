// Runtime classes and serialisation of the named collections.
#include "platform/core/Archive.h"
#include "platform/core/Array.h"
#include "platform/core/List.h"
#include "platform/core/Map.h"

// Gives the named collections their runtime classes and lets three of them be stored in a
// CArchive. Those three use IMPLEMENT_SERIAL, which lets ReadObject create them by name; the
// others get only a runtime identity. Each Serialize writes a count and then the elements, and
// loading adds to whatever the collection already holds.
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CWordArray, CObject)
IMPLEMENT_DYNAMIC(CByteArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetCount()));
        // Each element goes through WriteObject, so nulls and repeated pointers keep their place
        // in the list.
        for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
            ar << pNode->data;
    } else {
        for (DWORD n = ar.ReadCount(); n > 0; --n) {
            CObject* pOb;
            // No class is requested here, so the caller must check element types itself. Each
            // object joins the list at once, and those already added stay there if a later read
            // throws.
            ar >> pOb;
            AddTail(pOb);
        }
    }
}

void CStringList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetCount()));
        for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
            ar << pNode->data;
    } else {
        for (DWORD n = ar.ReadCount(); n > 0; --n) {
            CString s;
            ar >> s;
            AddTail(s);
        }
    }
}

void CMapStringToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(GetCount()));
        POSITION pos = GetStartPosition();
        while (pos != nullptr) {
            CString key;
            CString value;
            GetNextAssoc(pos, key, value);
            ar << key << value;
        }
    } else {
        for (DWORD n = ar.ReadCount(); n > 0; --n) {
            CString key;
            CString value;
            ar >> key >> value;
            // A key already in the map has its value replaced, so the map can end up with fewer
            // new entries than the stored count.
            SetAt(key, value);
        }
    }
}
