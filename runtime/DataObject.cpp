/*
 * Holds the process-wide state that records and lists share: one text buffer, the loading flag and
 * the atomically exchanged row filter.
 */
#include "runtime/DataObject.h"

#include <atomic>

int32_t g_recordLoading = 0;

namespace {
std::atomic<ListRowFilter> g_listRowFilter{nullptr};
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
    // Loaded once, so the test and the call use the same pointer.
    ListRowFilter f = g_listRowFilter.load();
    return f ? f(record) : false;
}
