// Lists, arrays and maps: node blocks and reuse, growth steps, hash buckets.
#include "platform/core/Array.h"
#include "platform/core/List.h"
#include "platform/core/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The list's contents from head to tail, and checked from tail to head.
template <class LIST>
std::string Dump(const LIST& list)
{
    // GetNext answers the element and moves the position on. The second walk uses GetPrev and puts
    // each element in front, so both strings are equal only if the backward links mirror the
    // forward ones.
    std::string forward;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        forward += std::to_string(reinterpret_cast<intptr_t>(list.GetNext(pos))) + " ";
    std::string backward;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        backward = std::to_string(reinterpret_cast<intptr_t>(list.GetPrev(pos))) + " " + backward;
    EXPECT_EQ(forward, backward) << "links disagree";
    return forward;
}

// Makes a small number into a pointer to serve as a recognisable element. Such a pointer is only
// compared or converted back, never followed.
void* P(intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

// Turns a position into a number, so that the tests can compare where the nodes lie in memory.
uintptr_t Addr(POSITION pos)
{
    return reinterpret_cast<uintptr_t>(pos);
}

}  // namespace

TEST(Lists, InsertionAndRemoval)
{
    CPtrList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(P(2));
    list.AddHead(P(1));
    const POSITION three = list.AddTail(P(3));
    list.InsertBefore(three, P(25));
    list.InsertAfter(three, P(35));
    // With no position to refer to, InsertBefore adds at the head and InsertAfter at the tail.
    list.InsertBefore(nullptr, P(0));
    list.InsertAfter(nullptr, P(4));
    EXPECT_EQ("0 1 2 25 3 35 4 ", Dump(list));
    EXPECT_EQ(7, list.GetCount());
    EXPECT_EQ(P(0), list.GetHead());
    EXPECT_EQ(P(4), list.GetTail());

    EXPECT_EQ(three, list.Find(P(3)));
    // The search begins after the given position, so the element at that position is not found
    // again.
    EXPECT_EQ(nullptr, list.Find(P(3), three));
    EXPECT_EQ(nullptr, list.Find(P(99)));
    EXPECT_EQ(P(25), list.GetAt(list.FindIndex(3)));
    // Seven elements have the indexes 0 to 6; an index on either side of that range gives null.
    EXPECT_EQ(nullptr, list.FindIndex(7));
    EXPECT_EQ(nullptr, list.FindIndex(-1));

    list.RemoveAt(three);
    list.SetAt(list.Find(P(25)), P(30));
    EXPECT_EQ(P(0), list.RemoveHead());
    EXPECT_EQ(P(4), list.RemoveTail());
    EXPECT_EQ("1 2 30 35 ", Dump(list));
    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetTailPosition());
    EXPECT_EQ("2 30 ", Dump(list));

    CPtrList other;
    other.AddTail(P(8));
    other.AddTail(P(9));
    // The other list goes in as a block and keeps its order, 8 before 9. It is only read, so the
    // same list can be added again at the tail.
    list.AddHead(&other);
    list.AddTail(&other);
    EXPECT_EQ("8 9 2 30 8 9 ", Dump(list));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadPosition());
    EXPECT_EQ(nullptr, list.GetTailPosition());
}

TEST(Lists, NodesComeFromBlocksAndAreReused)
{
    // Each block size gets a list of its own, filled with exactly one block of nodes; the array of
    // 50 addresses fits the largest.
    for (int blockSize : {10, 20, 30, 50}) {
        CPtrList list(blockSize);
        uintptr_t first[50] = {};
        for (int i = 0; i < blockSize; ++i)
            first[i] = Addr(list.AddTail(P(i)));
        // One block: consecutive nodes, lowest address first.
        const uintptr_t step = first[1] - first[0];
        // The distance between the first two nodes must hold for all the others, which shows that
        // they lie side by side in one block.
        for (int i = 1; i < blockSize; ++i)
            EXPECT_EQ(first[0] + step * static_cast<uintptr_t>(i), first[i])
                << "block size " << blockSize << ", node " << i;
        // The next node needs a new block.
        const uintptr_t extra = Addr(list.AddTail(P(blockSize)));
        // An address below the first node or above the last cannot belong to the full block.
        EXPECT_TRUE(extra < first[0] || extra > first[blockSize - 1]) << "block size " << blockSize;

        // A freed node is the next one taken (last freed first).
        const POSITION a = list.FindIndex(3);
        // Both positions are looked up before either node is removed, because removing index 3
        // would shift the one at index 5.
        const POSITION b = list.FindIndex(5);
        list.RemoveAt(a);
        list.RemoveAt(b);
        // Freed nodes are handed out like a stack: b was freed last and returns first, then a.
        // Whether the element is added at the head or the tail makes no difference.
        EXPECT_EQ(b, list.AddHead(P(100)));
        EXPECT_EQ(a, list.AddTail(P(101)));
        EXPECT_EQ(blockSize + 1, list.GetCount());
    }
}

TEST(Lists, ReservedNodesComeFromOneBlock)
{
    CList<int, int> list(10);
    list.AddTail(-1);
    list.Reserve(25); // taken before the first block's nine free nodes
    std::vector<uintptr_t> at;
    // The 34 additions use up the 25 reserved nodes and then the nine left in the first block.
    // Only the first 25 are checked for even spacing, since the rest come from elsewhere.
    for (int i = 0; i < 34; ++i)
        at.push_back(Addr(list.AddTail(i)));
    for (int i = 1; i < 25; ++i)
        EXPECT_EQ(at[0] + (at[1] - at[0]) * static_cast<uintptr_t>(i), at[static_cast<size_t>(i)]) << "node " << i;
    EXPECT_EQ(35, list.GetCount());
    // Reserving nothing must leave the list usable, so it is still emptied afterwards.
    list.Reserve(0);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(Lists, TemplateListOwnsItsElements)
{
    // CString elements: sanitizers catch a node that is not constructed or destroyed.
    CList<CString, const CString&> names(20);
    names.AddTail(CString("今川"));
    names.AddTail("武田");
    names.AddHead("織田");
    EXPECT_EQ(CString("織田"), names.GetHead());
    EXPECT_EQ(CString("武田"), names.RemoveTail());
    names.AddTail("上杉");
    EXPECT_NE(nullptr, names.Find("上杉"));
    POSITION pos = names.GetHeadPosition();
    // On a list that is not const, GetNext answers a reference to the element, so this assignment
    // replaces the head's text while pos moves on to the next node.
    names.GetNext(pos) = "北條";
    EXPECT_EQ(CString("北條"), names.GetHead());
    EXPECT_EQ(3, names.GetCount());

    CStringList strings;
    strings.AddTail("a");
    strings.AddTail(CString("b"));
    EXPECT_EQ(CString("b"), strings.GetAt(strings.Find("b")));
}

namespace {

struct Unit {
    int id;
};

}  // namespace

TEST(Lists, TypedPointerList)
{
    Unit u1{1}, u2{2}, u3{3};
    CTypedPtrList<CPtrList, Unit*> units(30);
    units.AddTail(&u1);
    units.AddTail(&u2);
    units.AddHead(&u3);
    int sum = 0;
    for (POSITION pos = units.GetHeadPosition(); pos != nullptr;)
        sum = sum * 10 + units.GetNext(pos)->id;
    EXPECT_EQ(312, sum);
    EXPECT_EQ(&u3, units.RemoveHead());
    EXPECT_EQ(&u2, units.GetTail());
    EXPECT_NE(nullptr, units.Find(&u1));
    // GetHead answers a reference to the typed pointer, so the assignment changes what the node
    // stores. After RemoveHead the head was u1.
    units.GetHead() = &u3;
    EXPECT_EQ(3, units.GetHead()->id);

    // Over an object list the elements are a CObject subclass.
    CObList* plain = nullptr;
    CTypedPtrList<CObList, CObList*> lists;
    CObList inner;
    lists.AddTail(&inner);
    plain = lists.GetHead();
    EXPECT_EQ(&inner, plain);
    EXPECT_EQ(lists.GetHeadPosition(), lists.Find(&inner));
}

namespace {

// A key type with its own equality and hash, as the game's handles have.
struct Handle {
    int id;
    int generation;  // not part of the identity
};

// Found by argument-dependent lookup: it lives in the key type's namespace.
UINT HashKey(const Handle& h)
{
    return static_cast<UINT>(h.id);
}

}  // namespace

// Makes lists and maps treat handles with the same id as equal whatever their generation. It has
// to be declared before the first Find or Lookup on a Handle, or the general template would
// already be in use. It must also agree with HashKey: keys that compare equal need the same hash,
// and both use only the id.
template <>
inline BOOL CompareElements<Handle, Handle>(const Handle* a, const Handle* b)
{
    return a->id == b->id;
}

TEST(Lists, ElementsCompareThroughCompareElements)
{
    CList<Handle, const Handle&> handles;
    handles.AddTail(Handle{4, 1});
    handles.AddTail(Handle{5, 1});
    // The generation differs from the stored one, and the handle is found all the same; the
    // element read back is the stored one with generation 1.
    const POSITION pos = handles.Find(Handle{5, 9});
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(1, handles.GetAt(pos).generation);

    CMap<Handle, const Handle&, int, int> byHandle;
    // The key is 53, and 53 % 17 = 2, so it shares bucket 2 with the key 2 below. Only the
    // comparison of ids can then tell the two apart.
    byHandle[Handle{17 * 3 + 2, 0}] = 1;
    byHandle[Handle{2, 0}] = 2;  // same bucket (17 buckets)
    int value = 0;
    EXPECT_TRUE(byHandle.Lookup(Handle{2, 5}, value));
    EXPECT_EQ(2, value);
    EXPECT_TRUE(byHandle.Lookup(Handle{53, 5}, value));
    EXPECT_EQ(1, value);
}

namespace {

// Reads the protected allocation size.
class ProbeArray : public CDWordArray {
public:
    int Capacity() const { return m_nMaxSize; }
};

}  // namespace

TEST(Arrays, GrowthRule)
{
    // Without a growth step: an eighth of the size, at least 4, at most 1024.
    ProbeArray a;
    std::vector<std::pair<int, int>> grew;  // (size before, capacity after)
    int last = a.Capacity();
    for (int i = 0; i < 12000; ++i) {
        const int before = a.GetSize();
        a.Add(static_cast<DWORD>(i));
        // Only the additions that changed the capacity are recorded, each with the size at which
        // the array was full.
        if (a.Capacity() != last) {
            grew.push_back({before, a.Capacity()});
            last = a.Capacity();
        }
    }
    ASSERT_GE(grew.size(), 4u);
    EXPECT_EQ(std::make_pair(0, 1), grew[0]) << "the first allocation holds just the size";
    int oldCapacity = 1;
    for (size_t i = 1; i < grew.size(); ++i) {
        const int size = grew[i].first;
        // At size 1 an eighth is 0, so the step is 4 and the capacity becomes 5. At size 41 it is
        // 5, giving 46. From size 8192 on the step stays at 1024.
        const int expectedStep = std::min(std::max(size / 8, 4), 1024);
        EXPECT_EQ(oldCapacity + expectedStep, grew[i].second) << "growing from size " << size;
        oldCapacity = grew[i].second;
    }
    for (int i = 0; i < 12000; ++i)
        ASSERT_EQ(static_cast<DWORD>(i), a[i]);

    // A growth step given to SetSize replaces the rule.
    ProbeArray b;
    b.SetSize(0, 100);
    b.Add(1);
    EXPECT_EQ(100, b.Capacity());
    // One element more than the capacity of 100 adds one whole step, giving 200.
    b.SetSize(101);
    EXPECT_EQ(200, b.Capacity());
    // One step would reach only 300, too little for 450, so the capacity becomes exactly 450.
    b.SetSize(450);
    EXPECT_EQ(450, b.Capacity()) << "a jump past one step takes the size asked";
    // Size and capacity are both 450 here, so nothing is released; the later call, at size 10,
    // does trim the storage.
    b.FreeExtra();
    b.SetSize(10);
    EXPECT_EQ(450, b.Capacity()) << "shrinking keeps the storage";
    b.FreeExtra();
    EXPECT_EQ(10, b.Capacity());
}

TEST(Arrays, Editing)
{
    CUIntArray a;
    a.SetSize(3);
    EXPECT_EQ(0u, a[0] + a[1] + a[2]) << "new elements are zero";
    a[0] = 10;
    a.SetAt(1, 11);
    a.ElementAt(2) = 12;
    a.InsertAt(1, 99, 2);  // 10 99 99 11 12
    a.RemoveAt(2);         // 10 99 11 12
    a.SetAtGrow(6, 16);    // 10 99 11 12 0 0 16
    ASSERT_EQ(7, a.GetSize());
    EXPECT_EQ(6, a.GetUpperBound());
    const UINT expected[] = {10, 99, 11, 12, 0, 0, 16};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], a.GetAt(i)) << "index " << i;

    CUIntArray b;
    b.Add(1);
    b.Add(2);
    // Append answers the index of the first element added, which is the old size of 7.
    EXPECT_EQ(7, a.Append(b));
    EXPECT_EQ(9, a.GetSize());
    // The array b goes in front as a whole, which moves the former first element, 10, to index 2.
    a.InsertAt(0, &b);
    EXPECT_EQ(1u, a[0]);
    EXPECT_EQ(2u, a[1]);
    EXPECT_EQ(10u, a[2]);
    b.Copy(a);
    EXPECT_EQ(11, b.GetSize());
    a.RemoveAll();
    EXPECT_EQ(0, a.GetSize());

    CStringArray s;
    s.Add("伊達");
    s.Add(CString("最上"));
    s.InsertAt(0, "南部");
    // The array has three elements, so storing at index 4 also creates index 3, which must be a
    // properly constructed empty string.
    s.SetAtGrow(4, "蘆名");
    EXPECT_EQ(CString("南部"), s[0]);
    EXPECT_EQ(CString("最上"), s[2]);
    EXPECT_TRUE(s[3].IsEmpty());
    // Adding an element of the array itself while it must grow.
    CStringArray self;
    self.Add("x");
    // The argument refers to the array's own storage, which growing replaces, so the value must
    // survive the move. The twenty additions pass through several growths and end at index 20.
    for (int i = 0; i < 20; ++i)
        self.Add(self[0]);
    EXPECT_EQ(CString("x"), self[20]);

    Unit u{5};
    CTypedPtrArray<CPtrArray, Unit*> units;
    units.Add(&u);
    units.SetAtGrow(2, &u);
    EXPECT_EQ(5, units[0]->id);
    // Storing at index 2 of an array of one creates index 1, which is filled with null.
    EXPECT_EQ(nullptr, units[1]);
    EXPECT_EQ(5, units.GetAt(2)->id);
}

TEST(Maps, HashKeys)
{
    // Numbers and pointers hash by dropping their lowest four bits, so 0x123 gives 0x12 and keys
    // that differ only in the last hex digit share a hash.
    EXPECT_EQ(0x12u, HashKey(static_cast<WORD>(0x123)));
    EXPECT_EQ(0xE90u, HashKey(static_cast<UINT>(0xE900)));
    EXPECT_EQ(0x100u, HashKey(reinterpret_cast<void*>(0x1000)));
    // h = h * 33 + c.
    EXPECT_EQ(0u, HashKey(""));
    EXPECT_EQ(97u, HashKey("a"));
    // The hash starts at 0: "a" gives 97, and "ab" gives 97 * 33 + 98 = 3299.
    EXPECT_EQ(97u * 33 + 98, HashKey("ab"));
    // Bytes above 0x7F count as negative, as signed chars.
    EXPECT_EQ(static_cast<UINT>(0xB3 - 256) * 33 + 0x5C, HashKey("許"));
    // A literal and a CString of the same text must hash alike, or an entry stored through one
    // could not be found through the other.
    EXPECT_EQ(HashKey("許"), HashKey(CString("許")));
}

TEST(Maps, BucketCountsAndCollisions)
{
    for (UINT buckets : {17u, 11u, 23u, 25u}) {
        CMapWordToPtr map;
        EXPECT_EQ(17u, map.GetHashTableSize());
        // The table size is set while the map is still empty, since the bucket of a key depends on
        // it.
        map.InitHashTable(buckets);
        EXPECT_EQ(buckets, map.GetHashTableSize());
        // Keys 16 * (b + k * buckets) all hash to bucket b: every one collides.
        std::vector<WORD> keys;
        // With 17 buckets the first keys are 48 and 320: 48 >> 4 is 3, and 320 >> 4 is 20, which
        // is 3 again modulo 17. The largest key, with 25 buckets, is 16 * 278 = 4448 and fits a
        // WORD.
        for (UINT k = 0; k < 12; ++k)
            keys.push_back(static_cast<WORD>(16 * (3 + k * buckets)));
        for (WORD key : keys) {
            ASSERT_EQ(3u, HashKey(key) % buckets);
            map.SetAt(key, P(key + 1));
        }
        // Neighbours in the same bucket that are not keys.
        map[static_cast<WORD>(keys[0] + 1)] = P(7);
        // Twelve colliding keys and one neighbour. The neighbour 49 has the same hash as 48, yet
        // it must become an entry of its own.
        EXPECT_EQ(13, map.GetCount());
        for (WORD key : keys) {
            void* value = nullptr;
            EXPECT_TRUE(map.Lookup(key, value)) << "key " << key << " with " << buckets << " buckets";
            EXPECT_EQ(P(key + 1), value);
        }
        void* value = nullptr;
        // Key 50 also hashes to 3 but was never stored, so the lookup has to compare the keys
        // themselves and not just their hashes.
        EXPECT_FALSE(map.Lookup(static_cast<WORD>(keys[0] + 2), value));
        EXPECT_TRUE(map.RemoveKey(keys[5]));
        // A key that is already gone is reported as not found, and the count stays as it was.
        EXPECT_FALSE(map.RemoveKey(keys[5]));
        EXPECT_FALSE(map.Lookup(keys[5], value));
        EXPECT_TRUE(map.Lookup(keys[6], value)) << "removing from a chain keeps the rest";
        EXPECT_EQ(12, map.GetCount());

        // Emptying the map keeps the bucket count for the next insertion.
        map.RemoveAll();
        EXPECT_EQ(0, map.GetCount());
        EXPECT_EQ(buckets, map.GetHashTableSize());
        // Storing into the emptied map must work without another call of InitHashTable.
        map[1] = P(1);
        EXPECT_TRUE(map.Lookup(1, value));
    }
}

TEST(Maps, IterationVisitsBucketsInOrder)
{
    CMap<UINT, UINT, int, int> map;
    map.InitHashTable(17);
    // Buckets: 0x100 >> 4 = 16, 0x110 >> 4 = 17 % 17 = 0, 0x20 >> 4 = 2.
    map[0x100] = 1;
    map[0x110] = 2;
    map[0x20] = 3;
    // Within a bucket the newest entry comes first, so 0x130 is visited ahead of 0x20.
    map[0x130] = 4;  // 19 % 17 = 2, newer than 0x20 in the same bucket
    std::vector<UINT> order;
    POSITION pos = map.GetStartPosition();
    // GetNextAssoc fills in the key and value and moves pos on; pos becomes null with the last
    // entry.
    while (pos != nullptr) {
        UINT key;
        int value;
        map.GetNextAssoc(pos, key, value);
        order.push_back(key);
    }
    // This follows the buckets 0, 2, 2 and 16, not the order of insertion. Another table size
    // would give another order.
    const std::vector<UINT> expected = {0x110, 0x130, 0x20, 0x100};
    EXPECT_EQ(expected, order);
    map.RemoveAll();
    // An empty map has no start position, so a loop like the one above would not run at all.
    EXPECT_EQ(nullptr, map.GetStartPosition());
}

TEST(Maps, StringMaps)
{
    CMapStringToString names;
    names.InitHashTable(23);
    names.SetAt("CListDlg Pos", "12");
    names["許"] = "Xu";
    // The index operator answers a reference to the stored string, so the text is extended in
    // place and no second entry appears.
    names["許"] += "!";
    CString value;
    EXPECT_TRUE(names.Lookup("許", value));
    EXPECT_EQ(CString("Xu!"), value);
    EXPECT_TRUE(names.Lookup(CString("CListDlg Pos"), value));
    EXPECT_EQ(CString("12"), value);
    // Keys are compared with case, so the same words in small letters are another key.
    EXPECT_FALSE(names.Lookup("clistdlg pos", value));
    EXPECT_TRUE(names.RemoveKey("許"));
    EXPECT_EQ(1, names.GetCount());

    CMapStringToPtr ptrs;
    ptrs.InitHashTable(11);
    ptrs["a"] = P(1);
    void* p = nullptr;
    EXPECT_TRUE(ptrs.Lookup("a", p));
    EXPECT_EQ(P(1), p);

    CMapPtrToPtr byAddress;
    int x = 0;
    byAddress[&x] = P(9);
    // The key is the address itself; the value of x plays no part.
    EXPECT_TRUE(byAddress.Lookup(&x, p));
    EXPECT_EQ(P(9), p);
}
