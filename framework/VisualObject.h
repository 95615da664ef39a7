#pragma once
// Visual objects: positioned, layered pictures on a window, and the ordered
// list of one window's objects.
//
// Every change that alters what an object covers goes to its owner, which turns
// it into dirty rectangles of the window. The owners of the game's views and
// controls (animation notifications) derive from CVisualObjectNotify.
#include "framework/GdiTypes.h"
#include "platform/core/List.h"
#include "platform/core/Object.h"

class CDIB;
struct SBlitRows;
class CVisualObject;

// Change codes sent to the owner.
enum {
    VO_LAYER_CHANGED = 1,  // reinsert at the new layer, redraw the rectangle
    VO_MOVED = 2,          // redraw the old and the new rectangle
    VO_CHANGED = 4,        // redraw the rectangle
};

// Phase value meaning "show whatever phase the picture has".
constexpr int VO_NO_PHASE = 0x7FFF;

class CVisualObjectNotify : public CObject {
    DECLARE_DYNAMIC(CVisualObjectNotify)
public:
    // Rectangles are in picture coordinates; `second` is null unless moved.
    virtual void OnNotify(CVisualObject* object, int code, UINT id, const RECT* first,
                          const RECT* second) = 0;
};

class CVisualObject : public CObject {
    DECLARE_DYNCREATE(CVisualObject)
public:
    CVisualObject();
    ~CVisualObject() override;

    virtual int GetX() const;
    virtual int GetY() const;
    virtual int GetLayer() const;
    virtual void MoveTo(int x, int y);
    virtual void SetLayer(int layer);
    // Takes over the caller's reference.
    virtual void SetPicture(CDIB* picture);
    // Hands the picture and its reference back to the caller.
    virtual CDIB* DetachPicture();
    virtual int GetTag(int* data) const;
    virtual void SetTag(int tag, int data);
    virtual int GetFlags() const;
    virtual void SetFlags(int flags);
    // DrawToRows into dest's rows, asked for at the blit.
    void Draw(CDIB* dest, const RECT* clip, const RECT* origin);
    // Draws into the rows of a picture found once for a whole frame.
    virtual void DrawToRows(const SBlitRows& rows, const RECT* clip, const RECT* origin);
    virtual void GetRect(RECT* out) const;
    virtual int HitTest(int x, int y);
    virtual void SetOwner(CVisualObjectNotify* owner, UINT id);
    virtual int GetPhase() const;
    virtual void SetPhase(int phase);
    virtual void RefreshPicture();

    CDIB* GetPicture() const { return m_pPicture; }
    CVisualObjectNotify* GetOwner() const { return m_pOwner; }

protected:
    void Notify(int code, const RECT* first, const RECT* second);

    int m_x;
    int m_y;
    int m_nLayer;
    int m_nPhase;
    CDIB* m_pPicture;
    CVisualObjectNotify* m_pOwner;
    int m_nTag;
    int m_nTagData;
    int m_nFlags;
    UINT m_nListId;
};

// The objects of one window in drawing order: ascending layers, and within a
// layer the most recently inserted last (on top). Does not own its objects
// except where an operation deletes them.
class CVisualObjectList : public CObList {
    DECLARE_SERIAL(CVisualObjectList)
public:
    CVisualObjectList();
    CVisualObjectList(CVisualObjectNotify* owner, UINT id);

    void Serialize(CArchive& ar) override;

    virtual int Insert(CVisualObject* object);
    // The topmost object hit at (x, y), skipping hidden objects and, with
    // maxLayer, those above it.
    virtual CVisualObject* HitTest(int x, int y, const int* maxLayer);
    // Every object hit, bottom first.
    virtual int HitTestAll(CObList* out, int x, int y, const int* maxLayer);
    virtual CVisualObject* Remove(CVisualObject* object, BOOL deleteIt);
    virtual void SetOwner(CVisualObjectNotify* owner);

    void DeleteAll(BOOL deleteObjects);
    void RemoveList(CObList* objects, BOOL deleteThem);
    void Reinsert(CVisualObject* object);
    // data 0 matches any tag data.
    int CollectByTag(CObList* out, int tag, int data);
    // mode 1 any bit of mask, 2 all bits, 3 no bit, 4 not all bits.
    int CollectByFlags(CObList* out, int mask, int mode);

    UINT GetId() const { return m_nId; }
    void SetId(UINT id) { m_nId = id; }
    CVisualObjectNotify* GetOwner() const { return m_pOwner; }

protected:
    UINT m_nId;
    CVisualObjectNotify* m_pOwner;
};
