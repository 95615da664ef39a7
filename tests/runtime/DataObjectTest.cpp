/*
 * Exercises the CDataObject base through a small derived record, then the two pieces of state
 * shared by all callers: the list row predicate and the record loading flag. The tests that change
 * this shared state put it back before they end, because other tests in the same process begin
 * from it.
 */
#include "runtime/DataObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FakeRecord : public CDataObject {
public:
    explicit FakeRecord(int32_t id) : m_id(id) {}
    int32_t GetTypeId() const override { return kRecordShiro; }
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int index) const override { return m_id * 10 + index; }
    const char* GetAttrText(int index) const override
    {
        // Every record formats into the same buffer, so the returned pointer shows this record's
        // text only until another record asks for one.
        CString& buffer = GetAttrTextBuffer();
        buffer.Empty();
        buffer.Format("%d-%d", m_id, index);
        return buffer;
    }
    void SetId(int32_t id) override { m_id = id; }

private:
    int32_t m_id;
};

TEST(DataObject, BaseDefaults)
{
    FakeRecord r(3);
    EXPECT_EQ(r.GetDataWord(), 0);
    r.SetDataWord(-7);
    EXPECT_EQ(r.GetDataWord(), -7);
    EXPECT_TRUE(r.IsValid()) << "valid unless the type id is -1";
    // The type comes from kRecordShiro, so this pins that constant to 3; the record's own id of 3
    // plays no part.
    EXPECT_EQ(r.GetTypeId(), 3);
}

TEST(DataObject, AttributeTextIsSharedUntilTheNextCall)
{
    FakeRecord a(1), b(2);
    const char* first = a.GetAttrText(4);
    EXPECT_STREQ(first, "1-4");
    b.GetAttrText(5);
    EXPECT_STREQ(first, "2-5") << "the first text now shows the second";
}

bool RejectOdd(const CDataObject* r) { return r->GetId() % 2 != 0; }
bool RejectAll(const CDataObject*) { return true; }

TEST(DataObject, ListRowFilterNestsAndRestores)
{
    FakeRecord odd(1), even(2);
    EXPECT_FALSE(TestListRowFilter(&odd)) << "no predicate: every row can be chosen";
    ListRowFilter outer = SetListRowFilter(&RejectOdd);
    EXPECT_EQ(outer, nullptr);
    EXPECT_TRUE(TestListRowFilter(&odd));
    EXPECT_FALSE(TestListRowFilter(&even));
    // Nesting works by keeping each displaced predicate and handing it back in reverse order:
    // inner holds RejectOdd, outer holds null.
    ListRowFilter inner = SetListRowFilter(&RejectAll);
    EXPECT_EQ(inner, &RejectOdd) << "returns the predicate it replaced";
    EXPECT_TRUE(TestListRowFilter(&even));
    EXPECT_EQ(SetListRowFilter(inner), &RejectAll);
    EXPECT_FALSE(TestListRowFilter(&even)) << "the outer predicate is back";
    SetListRowFilter(outer);
    EXPECT_FALSE(TestListRowFilter(&odd));
}

TEST(DataObject, RecordLoadingFlag)
{
    EXPECT_FALSE(IsRecordLoading());
    SetRecordLoading();
    EXPECT_TRUE(IsRecordLoading());
    ClearRecordLoading();
    EXPECT_FALSE(IsRecordLoading());
}

}  // namespace
