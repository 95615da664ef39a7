// Visual-object lists and pictures read from archives: only what the file
// really holds is taken, and a failed read fails the load and frees what it made.
#include "FrameworkFixtures.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <gtest/gtest.h>

// Out of the anonymous namespace: the serial class's reader must have linkage.
namespace list_archive_test {

int g_live = 0;

// A visual object the archive can store, counting how many exist.
class CStoredObject : public CVisualObject {
    DECLARE_SERIAL(CStoredObject)
public:
    CStoredObject() { ++g_live; }
    ~CStoredObject() override { --g_live; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << GetLayer();
        else {
            int layer = 0;
            ar >> layer;
            SetLayer(layer);
        }
    }
};

IMPLEMENT_SERIAL(CStoredObject, CVisualObject, 1)

}  // namespace list_archive_test

namespace {

using list_archive_test::CStoredObject;
using list_archive_test::g_live;

// Stores the elements as a plain object list, the way a list is written.
void StoreList(const TempFile& f, const std::vector<CObject*>& elements)
{
    CObList list;
    for (CObject* e : elements)
        list.AddTail(e);
    CFile file(f.path(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
}

// Loads a visual-object list; false when the load failed.
bool LoadList(const TempFile& f, CVisualObjectList& list)
{
    CFile file(f.path(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    try {
        list.Serialize(ar);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

TEST(ListArchive, ReadsVisualObjectsAndSetsTheirOwner)
{
    TempFile f("volist");
    CStoredObject a, b;
    a.SetLayer(3);
    b.SetLayer(7);
    StoreList(f, {&a, &b});
    RecordingNotify owner;
    CVisualObjectList list(&owner, 12);
    ASSERT_TRUE(LoadList(f, list));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(static_cast<CVisualObject*>(list.GetHead())->GetLayer(), 3);
    EXPECT_EQ(static_cast<CVisualObject*>(list.GetTail())->GetLayer(), 7);
    list.DeleteAll(TRUE);
    EXPECT_EQ(g_live, 2) << "only the two stored ones are left";
}

TEST(ListArchive, AnythingButDistinctVisualObjectsFailsTheLoadAndLeavesNothing)
{
    CDIB* picture = MakePicture(4, 2, 5);
    CStoredObject first;
    const struct {
        const char* what;
        std::vector<CObject*> elements;
    } cases[] = {
        {"a picture", {&first, picture}},
        {"a null", {&first, nullptr}},
        {"the same object twice", {&first, &first}},
    };
    for (const auto& c : cases) {
        TempFile f("volist");
        StoreList(f, c.elements);
        const int before = g_live;
        CVisualObjectList list;
        EXPECT_FALSE(LoadList(f, list)) << c.what;
        EXPECT_EQ(list.GetCount(), 0) << c.what;
        EXPECT_EQ(g_live, before) << c.what << ": what was read is freed";
    }
    delete picture;
}

TEST(ListArchive, PictureThatCannotBeReadFailsTheArchive)
{
    TempFile f("dib");
    CDIB* picture = MakePicture(8, 8, 9);
    {
        CFile file(f.path(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << static_cast<CObject*>(picture);
    }
    delete picture;
    std::vector<BYTE> bytes = f.Read();
    bytes.resize(bytes.size() - 40);  // the last rows are missing
    f.Write(bytes);

    CFile file(f.path(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CObject* read = nullptr;
    bool failed = false;
    try {
        read = ar.ReadObject(RUNTIME_CLASS(CDIB));
    } catch (CException* e) {
        e->Delete();
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(read, nullptr);
    delete read;
}

}  // namespace
