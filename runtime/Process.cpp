/*
 * Keeps processes in one line of parent and child links and steps at most one of them, the
 * innermost, per pass. SwitchTo only records a target in m_pending; the next Run ends processes,
 * links the target and then steps whichever process is innermost. m_pending pointing at its own
 * process means no switch is asked for; null is the target of a root that ends. Release deletes a
 * process with a parent when its count reaches 0, so such a pointer may be dead after the call.
 */
#include "runtime/Process.h"

#include "runtime/AppHost.h"

CProcess::CProcess(CGameDoc* doc) { Init(doc, nullptr); }

CProcess::CProcess(CProcess* parent) { Init(nullptr, parent); }

CProcess::~CProcess()
{
    // A root takes its line down with it; a child's line was released
    // before the child itself reached 0.
    if (!m_parent)
        Release();
}

// StartTopLevel also calls this on a process already constructed, so it resets the links, count
// and result as well. Without a parent, the active document wins over the one passed in when a
// main window exists.
void CProcess::Init(CGameDoc* doc, CProcess* parent)
{
    if (parent) {
        m_doc = parent->m_doc;
    } else if (GetAppHost().HasMainWindow()) {
        m_doc = GetAppHost().GetActiveGameDoc();
    } else {
        m_doc = doc;
    }
    m_parent = parent;
    m_child = nullptr;
    m_pending = this;
    m_refCount = 0;
    m_result = 0;
}

LRESULT CProcess::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)message;
    (void)wParam;
    (void)lParam;
    return 0;
}

LRESULT CProcess::OnCommand(UINT id)
{
    (void)id;
    return 0;
}

void CProcess::OnNotify(int32_t code, int32_t a, int32_t b)
{
    (void)code;
    (void)a;
    (void)b;
}

CProcess* CProcess::GetRoot()
{
    CProcess* p = this;
    while (p->m_parent)
        p = p->m_parent;
    return p;
}

CProcess* CProcess::GetInnermost()
{
    CProcess* p = this;
    while (p->m_child)
        p = p->m_child;
    return p;
}

bool CProcess::IsAncestorOf(const CProcess* p) const
{
    for (const CProcess* q = p ? p->m_parent : nullptr; q; q = q->m_parent)
        if (q == this)
            return true;
    return false;
}

// Follows child links, which are set when Run links a child, while IsAncestorOf follows parent
// links, set from construction. A child named but not yet linked is therefore no descendant of its
// parent; Release relies on this to find it.
bool CProcess::IsDescendantOf(const CProcess* p) const
{
    for (const CProcess* q = p ? p->m_child : nullptr; q; q = q->m_child)
        if (q == this)
            return true;
    return false;
}

bool CProcess::IsInLineWith(const CProcess* p) const
{
    if (!p)
        return false;
    return p == this || IsAncestorOf(p) || IsDescendantOf(p);
}

CGameView* CProcess::GetMainView() const { return GetAppHost().GetMainView(m_doc); }

CWnd* CProcess::GetMainWnd() const { return GetAppHost().GetMainWnd(); }

int32_t CProcess::AddRef() { return ++m_refCount; }

int32_t CProcess::Release()
{
    // A target named but never linked is owned by the switch's reference.
    if (m_pending && !m_pending->IsInLineWith(this)) {
        CProcess* pending = m_pending;
        m_pending = this;
        pending->Release();
    }
    // The child is released on every call, even when this process's own count stays above 0.
    if (m_child)
        m_child->Release();
    int32_t count = --m_refCount;
    if (count == 0 && m_parent) {
        // Only unlink when the parent's link names us: a pending child that
        // was never linked must not cut the parent off its real child.
        if (m_parent->m_child == this)
            m_parent->m_child = nullptr;
        delete this;
    }
    // A local copy, because the object may already be deleted here.
    return count;
}

void CProcess::SetChild(CProcess* p)
{
    CProcess* old = m_child;
    // The new link goes in before the old child is released: its Release then no longer finds
    // itself in m_child and leaves the new link alone.
    m_child = p;
    if (old && old != this && old != p)
        old->Release();
}

CProcess* CProcess::SwitchTo(CProcess* target, bool addRef)
{
    CProcess* previous = m_pending;
    // A root that ends itself names its parent, which is none.
    if (target) {
        if (!target->IsInLineWith(this))
            target->OnActivate();
        if (addRef)
            target->AddRef();
    }
    m_pending = target;
    return previous;
}

CProcess* CProcess::StartTopLevel(CProcess* target, bool addRef)
{
    CProcess* root = GetRoot();
    target->Init(nullptr, root);
    return root->GetInnermost()->SwitchTo(target, addRef);
}

bool CProcess::Run()
{
    CProcess* root = this;
    if (!root->m_parent && root->m_refCount <= 0) {
        if (!root->CanStart())
            return false;
        // The reference of a running root. Ending drops it back to 0, so a later Run asks CanStart
        // again.
        root->AddRef();
    }

    bool ok = true;
    CProcess* q = root->GetInnermost();
    if (q->HasPendingSwitch()) {
        CProcess* r = q->m_pending;
        // Cleared before any Release, which would otherwise release the still unlinked target as
        // well.
        q->m_pending = q;
        for (;;) {
            if (r == q->m_parent) {
                // Back to the parent (for the root: it ends and starts again).
                q->OnEnd();
                q->Release();
                if (!r)
                    ok = false;
                break;
            }
            if (r->m_parent == q) {
                q->SetChild(r);
                // Asked after linking, so that a refusal's Release also removes the link; q is
                // then innermost again and gets the step.
                if (!r->CanStart())
                    r->Release();
                break;
            }
            // Neither: unwind towards the root until r's parent is reached.
            CProcess* p = q->m_parent;
            // With root, A and B in line and a target under the root, B ends, then A, and the
            // target is linked to the root. p was read first because Release may delete q.
            q->OnEnd();
            q->Release();
            q = p;
            if (!q)
                break;
        }
    }
    if (ok)
        root->GetInnermost()->Step();
    return ok;
}

int32_t CProcess::SetResult(int32_t value)
{
    int32_t old = m_result;
    m_result = value;
    return old;
}

bool CProcess::SetResultByType(int32_t typeId, int32_t value)
{
    for (CProcess* p = GetRoot(); p; p = p->m_child) {
        if (p->GetTypeId() == typeId) {
            p->m_result = value;
            return true;
        }
    }
    return false;
}

LRESULT CProcess::PostWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return GetInnermost()->OnWindowMessage(message, wParam, lParam);
}

LRESULT CProcess::PostCommand(UINT id) { return GetInnermost()->OnCommand(id); }

bool CProcess::PostNotify(int32_t code, int32_t a, int32_t b)
{
    GetInnermost()->OnNotify(code, a, b);
    return true;
}
