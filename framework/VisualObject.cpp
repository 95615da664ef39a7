/*
 * Places pictures at positions and layers, draws and hit-tests them, and reports the areas that
 * need repainting. A CVisualObject measures itself through GetRect from its picture and position,
 * and its setters hand the rectangles to Notify, which passes them to the owner the list gave it.
 * CVisualObjectList finds an object's place by layer on Insert, and its hit tests rely on that
 * order by walking from the tail, the topmost object. A new layer does not move an object within
 * the list by itself; Reinsert does that. Objects keep their own phase and push it into the
 * picture before drawing.
 */
#include "framework/VisualObject.h"

#include "framework/DIB.h"
#include "platform/core/Archive.h"
#include "platform/core/Geometry.h"

IMPLEMENT_DYNAMIC(CVisualObjectNotify, CObject)
IMPLEMENT_DYNCREATE(CVisualObject, CObject)
IMPLEMENT_SERIAL(CVisualObjectList, CObList, 1)

// --- CVisualObject ----------------------------------------------------------

CVisualObject::CVisualObject()
    : m_x(0), m_y(0), m_nLayer(0), m_nPhase(VO_NO_PHASE), m_pPicture(nullptr), m_pOwner(nullptr),
      m_nTag(0), m_nTagData(0), m_nFlags(0), m_nListId(0)
{
}

CVisualObject::~CVisualObject()
{
    // The object holds one reference on its picture. DetachPicture leaves null here, so a picture
    // handed back to a caller is not released a second time.
    if (m_pPicture)
        m_pPicture->Release();
}

void CVisualObject::Notify(int code, const RECT* first, const RECT* second)
{
    // An object without an owner changes silently. The list id goes along so that one owner can
    // serve several lists.
    if (m_pOwner)
        m_pOwner->OnNotify(this, code, m_nListId, first, second);
}

int CVisualObject::GetX() const { return m_x; }
int CVisualObject::GetY() const { return m_y; }
int CVisualObject::GetLayer() const { return m_nLayer; }

// Measures before and after the move, as the owner needs both areas. Without a picture both
// rectangles are all zero, so the position is stored and nothing is reported.
void CVisualObject::MoveTo(int x, int y)
{
    RECT before;
    GetRect(&before);
    m_x = x;
    m_y = y;
    RECT after;
    GetRect(&after);
    if (!SameRect(before, after))
        Notify(VO_MOVED, &before, &after);
}

void CVisualObject::SetLayer(int layer)
{
    if (layer == m_nLayer)
        return;
    // Stored before the notification, so that an owner that answers with Reinsert has the object
    // placed by its new layer.
    m_nLayer = layer;
    if (m_pOwner) {
        RECT r;
        GetRect(&r);
        Notify(VO_LAYER_CHANGED, &r, nullptr);
    }
}

void CVisualObject::SetPicture(CDIB* picture)
{
    m_pPicture = picture;
    // The object starts at the phase the picture shows now. From then on DrawToRows sets this
    // phase again, whatever another user of the picture has chosen.
    m_nPhase = picture ? picture->GetPhase() : VO_NO_PHASE;
    if (m_pOwner) {
        RECT r;
        GetRect(&r);
        Notify(VO_CHANGED, &r, nullptr);
    }
}

CDIB* CVisualObject::DetachPicture()
{
    // Reported while the picture is still attached: afterwards GetRect would give an empty
    // rectangle and the old area would not be repainted.
    if (m_pOwner) {
        RECT r;
        GetRect(&r);
        Notify(VO_CHANGED, &r, nullptr);
    }
    CDIB* old = m_pPicture;
    m_pPicture = nullptr;
    return old;
}

int CVisualObject::GetTag(int* data) const
{
    if (data)
        *data = m_nTagData;
    return m_nTag;
}

void CVisualObject::SetTag(int tag, int data)
{
    m_nTag = tag;
    m_nTagData = data;
}

int CVisualObject::GetFlags() const { return m_nFlags; }
void CVisualObject::SetFlags(int flags) { m_nFlags = flags; }

// The picture's own rectangle need not start at zero, so both edges are shifted: {-8, -8, 8, 8} at
// position (100, 50) gives {92, 42, 108, 58}. No picture gives an all-zero rectangle, which
// HitTest relies on.
void CVisualObject::GetRect(RECT* out) const
{
    if (!m_pPicture) {
        out->left = out->top = out->right = out->bottom = 0;
        return;
    }
    m_pPicture->GetRect(out);
    out->left += m_x;
    out->right += m_x;
    out->top += m_y;
    out->bottom += m_y;
}

namespace {
// r cut to c; false when nothing is left (r is then of no use). The rule of
// IntersectRects, inline: every object of a view comes through here on each
// repaint.
inline bool CutTo(RECT& r, const RECT& c)
{
    // Right and bottom edges lie outside a rectangle, so ones that merely touch share nothing: {0,
    // 0, 10, 10} and {10, 0, 20, 10} give false.
    if (r.left >= r.right || r.top >= r.bottom || c.left >= c.right || c.top >= c.bottom || r.left >= c.right
        || c.left >= r.right || r.top >= c.bottom || c.top >= r.bottom)
        return false;
    r.left = r.left > c.left ? r.left : c.left;
    r.top = r.top > c.top ? r.top : c.top;
    r.right = r.right < c.right ? r.right : c.right;
    r.bottom = r.bottom < c.bottom ? r.bottom : c.bottom;
    return true;
}
}  // namespace

void CVisualObject::Draw(CDIB* dest, const RECT* clip, const RECT* origin)
{
    SBlitRows rows;
    rows.dest = dest;
    DrawToRows(rows, clip, origin);
}

void CVisualObject::DrawToRows(const SBlitRows& rows, const RECT* clip, const RECT* origin)
{
    // A negative layer hides the object without taking it out of its list.
    if (!m_pPicture || m_nLayer < 0)
        return;
    if (m_nPhase != VO_NO_PHASE)
        m_pPicture->SetPhase(m_nPhase);  // shared pictures show each object's own phase
    RECT pr;
    m_pPicture->GetRect(&pr);
    // Worked example: a picture {0, 0, 40, 30} at (100, 50) covers {100, 50, 140, 80}. The clip
    // {110, 0, 200, 200} cuts that to {110, 50, 140, 80}, and the origin {100, 40, 300, 240}
    // shifts it to {10, 10, 40, 40}. The blit then goes to (10, 10), 30 by 30, and reads from (10,
    // 0) in the picture.
    RECT r = {pr.left + m_x, pr.top + m_y, pr.right + m_x, pr.bottom + m_y};
    // The uncut rectangle is kept because its distance to the cut one tells how far into the
    // picture the blit must start reading.
    RECT full = r;
    if (clip && !CutTo(r, *clip))
        return;
    if (origin) {
        if (!CutTo(r, *origin))
            return;
        r.left -= origin->left;
        r.right -= origin->left;
        r.top -= origin->top;
        r.bottom -= origin->top;
        // Only left and top are shifted: the source offset below uses no other edge of the uncut
        // rectangle.
        full.left -= origin->left;
        full.top -= origin->top;
    }
    m_pPicture->LoadBits();
    m_pPicture->BlitToRows(rows, r.left, r.top, r.right - r.left, r.bottom - r.top, pr.left + r.left - full.left,
                           pr.top + r.top - full.top);
    m_pPicture->UnloadBits();
}

int CVisualObject::HitTest(int x, int y)
{
    RECT r;
    GetRect(&r);
    // Without a picture the rectangle is empty and every point fails here, so the picture pointer
    // below is not null.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return 0;
    if (!m_pPicture->IsKindOf(RUNTIME_CLASS(CSprite)))
        return 1;
    // A sprite decides by pixel, so the point is first turned into the picture's own coordinates
    // by taking off the object's position.
    return static_cast<CSprite*>(m_pPicture)->HitPixel(x - m_x, y - m_y);
}

void CVisualObject::SetOwner(CVisualObjectNotify* owner, UINT id)
{
    m_pOwner = owner;
    m_nListId = id;
}

int CVisualObject::GetPhase() const { return m_nPhase; }

void CVisualObject::SetPhase(int phase)
{
    if (!m_pPicture)
        return;
    if (phase == -1) {
        int count = m_pPicture->GetPhaseCount();
        // Steps on and wraps: with 4 phases, 2 becomes 3 and 3 becomes 0. VO_NO_PHASE is past any
        // smaller count and so starts at 0, as does a picture that reports no phases.
        phase = (count > 0 && m_nPhase + 1 < count) ? m_nPhase + 1 : 0;
    }
    m_nPhase = phase;
    RECT before;
    // Taken before the picture changes phase, because phases may differ in size and the old area
    // must then be repainted too.
    GetRect(&before);
    if (m_pPicture->SetPhase(phase) == VO_NO_PHASE || !m_pOwner)
        return;
    RECT after;
    GetRect(&after);
    if (!SameRect(before, after))
        Notify(VO_CHANGED, &before, nullptr);
    Notify(VO_CHANGED, &after, nullptr);
}

void CVisualObject::RefreshPicture()
{
    if (m_pPicture && m_pPicture->IsKindOf(RUNTIME_CLASS(CSprite)))
        m_pPicture->OnChange();
}

// --- CVisualObjectList ------------------------------------------------------

CVisualObjectList::CVisualObjectList() : CObList(10), m_nId(0xE900), m_pOwner(nullptr) {}

CVisualObjectList::CVisualObjectList(CVisualObjectNotify* owner, UINT id)
    : CObList(10), m_nId(id), m_pOwner(owner)
{
}

void CVisualObjectList::Serialize(CArchive& ar)
{
    // Storing is left to the base class. Loading is done here, to check the objects and to give
    // them their owner.
    if (ar.IsStoring()) {
        CObList::Serialize(ar);
        return;
    }
    // Only visual objects, each once: anything else would be drawn as one.
    // A list that cannot be read whole keeps nothing of what it read.
    CObList read;
    try {
        for (DWORD n = ar.ReadCount(); n > 0; --n) {
            CObject* object = ar.ReadObject(RUNTIME_CLASS(CVisualObject));
            // Looks both among the objects just read and in this list, since loading appends to
            // what is already there.
            if (object == nullptr || read.Find(object) || Find(object))
                AfxThrowFileException(CFileException::invalidFile, -1, ar.GetFile()->GetFilePath());
            read.AddTail(object);
        }
    } catch (...) {
        // The local list frees only its nodes, so the objects are deleted by hand. A duplicate
        // that caused the throw is either in this list once already or belongs to the target list,
        // which keeps it.
        for (POSITION pos = read.GetHeadPosition(); pos;)
            delete read.GetNext(pos);
        throw;
    }
    for (POSITION pos = read.GetHeadPosition(); pos;) {
        CVisualObject* object = static_cast<CVisualObject*>(read.GetNext(pos));
        // Appended in stored order, not through Insert: layers are not compared and the owner gets
        // no notification.
        AddTail(object);
        object->SetOwner(m_pOwner, m_nId);
    }
}

int CVisualObjectList::Insert(CVisualObject* object)
{
    object->SetOwner(m_pOwner, m_nId);
    int layer = object->GetLayer();
    // Searched from the top down for the first object whose layer is not higher. Inserting layer 5
    // into 0, 5, 5, 9 passes the 9 and lands after the second 5, on top of its own layer.
    POSITION pos = GetTailPosition();
    while (pos) {
        POSITION at = pos;
        CVisualObject* o = static_cast<CVisualObject*>(GetPrev(pos));
        if (o->GetLayer() <= layer) {
            InsertAfter(at, object);
            // GetPrev has already moved pos on, to null if the match was the head. Setting it back
            // marks the object as inserted for the test below.
            pos = at;
            break;
        }
    }
    // Reached with null when the list is empty or every object in it has a higher layer.
    if (!pos)
        AddHead(object);
    if (m_pOwner) {
        RECT r;
        object->GetRect(&r);
        m_pOwner->OnNotify(object, VO_CHANGED, m_nId, &r, nullptr);
    }
    return 1;
}

CVisualObject* CVisualObjectList::HitTest(int x, int y, const int* maxLayer)
{
    for (POSITION pos = GetTailPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(GetPrev(pos));
        if (o->GetLayer() < 0 || (maxLayer && o->GetLayer() > *maxLayer))
            continue;
        if (o->HitTest(x, y))
            return o;
    }
    return nullptr;
}

// Walks from the top down and adds at the head, so the hits end up bottom first, ahead of anything
// out held before. Unlike HitTest, it does not skip negative layers.
int CVisualObjectList::HitTestAll(CObList* out, int x, int y, const int* maxLayer)
{
    INT_PTR before = out->GetCount();
    for (POSITION pos = GetTailPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(GetPrev(pos));
        if (maxLayer && o->GetLayer() > *maxLayer)
            continue;
        if (o->HitTest(x, y))
            out->AddHead(o);
    }
    return out->GetCount() > before;
}

// The object leaves the list before the owner hears of it, but still exists then, as its rectangle
// is needed. With deleteIt the returned pointer only tells that the object was found and must not
// be followed.
CVisualObject* CVisualObjectList::Remove(CVisualObject* object, BOOL deleteIt)
{
    POSITION pos = Find(object);
    if (!pos)
        return nullptr;
    RemoveAt(pos);
    if (m_pOwner) {
        RECT r;
        object->GetRect(&r);
        m_pOwner->OnNotify(object, VO_CHANGED, m_nId, &r, nullptr);
    }
    if (deleteIt)
        delete object;
    else
        object->SetOwner(nullptr, m_nId);
    return object;
}

// Affects later insertions and the list's own notifications; objects already in the list keep the
// owner they were given.
void CVisualObjectList::SetOwner(CVisualObjectNotify* owner) { m_pOwner = owner; }

void CVisualObjectList::DeleteAll(BOOL deleteObjects)
{
    for (POSITION pos = GetHeadPosition(); pos;) {
        // GetNext moves pos on before the object is deleted, and the owner is told first, while
        // the object can still be measured.
        CVisualObject* o = static_cast<CVisualObject*>(GetNext(pos));
        if (m_pOwner) {
            RECT r;
            o->GetRect(&r);
            m_pOwner->OnNotify(o, VO_CHANGED, m_nId, &r, nullptr);
        }
        if (deleteObjects)
            delete o;
        else
            o->SetOwner(nullptr, m_nId);
    }
    RemoveAll();
}

// Objects that are not in this list are skipped by Remove. The list passed in is not emptied, so
// after deleteThem its pointers must not be followed.
void CVisualObjectList::RemoveList(CObList* objects, BOOL deleteThem)
{
    for (POSITION pos = objects->GetHeadPosition(); pos;)
        Remove(static_cast<CVisualObject*>(objects->GetNext(pos)), deleteThem);
}

void CVisualObjectList::Reinsert(CVisualObject* object)
{
    if (Remove(object, FALSE))
        Insert(object);
}

// Appends in drawing order. The result tells whether this call added anything, as out may already
// hold objects.
int CVisualObjectList::CollectByTag(CObList* out, int tag, int data)
{
    INT_PTR before = out->GetCount();
    for (POSITION pos = GetHeadPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(GetNext(pos));
        int d = 0;
        if (o->GetTag(&d) == tag && (data == 0 || d == data))
            out->AddTail(o);
    }
    return out->GetCount() > before;
}

int CVisualObjectList::CollectByFlags(CObList* out, int mask, int mode)
{
    INT_PTR before = out->GetCount();
    for (POSITION pos = GetHeadPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(GetNext(pos));
        int f = o->GetFlags();
        bool take = false;
        // With mask 6, an object with flags 2 is taken by modes 1 and 4 but not by 2 or 3. A mask
        // of 0 takes every object in modes 2 and 3 and none in 1 and 4; an unlisted mode takes
        // none.
        switch (mode) {
        case 1: take = (f & mask) != 0; break;
        case 2: take = (f & mask) == mask; break;
        case 3: take = (f & mask) == 0; break;
        case 4: take = (f & mask) != mask; break;
        default: break;
        }
        if (take)
            out->AddTail(o);
    }
    return out->GetCount() > before;
}
