#include "runtime/DataObject.h"

#include "runtime/AppHost.h"

#include <atomic>

int32_t g_recordLoading = 0;

namespace {
std::atomic<ListRowFilter> g_listRowFilter{nullptr};
CGameDoc* g_gameDoc = nullptr;
}  // namespace

CString& GetAttrTextBuffer()
{
    static CString buffer;
    return buffer;
}

void SetRecordLoading() { g_recordLoading = 1; }
void ClearRecordLoading() { g_recordLoading = 0; }

ListRowFilter SetListRowFilter(ListRowFilter filter) { return g_listRowFilter.exchange(filter); }

bool TestListRowFilter(const CDataObject* record)
{
    ListRowFilter f = g_listRowFilter.load();
    return f ? f(record) : false;
}

void SetGameDocCache(CGameDoc* doc) { g_gameDoc = doc; }

CGameDoc* GetGameDoc()
{
    if (g_gameDoc)
        return g_gameDoc;
    CGameDoc* doc = GetAppHost().GetFirstGameDoc();
    if (doc)
        g_gameDoc = doc;
    return doc;
}
