#pragma once
// What the battle map asks of the battle view's layer manager. The view
// registers its manager with the map once it has loaded the map picture; a
// battle settled without the view has none, and the map then draws nothing.
// Every call only draws.

class CWarViewManager {
public:
    virtual ~CWarViewManager() = default;

    // One drawing batch on the battle view; only the outermost end repaints.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

    // The gate at the cell's side d, and the fence and earth-wall layer of a cell.
    virtual void UpdateGateCell(int x, int y, int d)
    {
        (void)x;
        (void)y;
        (void)d;
    }
    virtual void UpdateStructureCell(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // The watchtower on the cell changed hands.
    virtual void UpdateTowerCell(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // The fire layer shows the cells burning now.
    virtual void ShowFireArea() {}
    // The two direct-attack layers again, for the part of the map in view.
    virtual void ShowDirectMaps() {}
};

// One drawing batch on a view manager that may be absent.
class CWarViewBatch {
public:
    explicit CWarViewBatch(CWarViewManager* view) : m_view(view)
    {
        if (m_view)
            m_view->BeginUpdate();
    }
    ~CWarViewBatch()
    {
        if (m_view)
            m_view->EndUpdate();
    }
    CWarViewBatch(const CWarViewBatch&) = delete;
    CWarViewBatch& operator=(const CWarViewBatch&) = delete;

private:
    CWarViewManager* m_view;
};
