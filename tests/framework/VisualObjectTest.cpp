// Visual objects and their lists: layer order, hidden layers, hit tests and the
// change codes reported to the owner.
#include "FrameworkFixtures.h"

#include <gtest/gtest.h>

namespace {

// An object with a retained w x h picture at (x, y).
CVisualObject* MakeObject(int x, int y, int layer, int w = 4, int h = 4, int tag = 0)
{
    // Picture counts start without a reference for the object, so one is taken below and handed
    // over through SetPicture. The object has no owner yet, so none of these setters reports a
    // change.
    CVisualObject* o = new CVisualObject;
    CDIB* p = MakePicture(w, h, 1);
    p->Retain();
    o->SetPicture(p);
    o->MoveTo(x, y);
    o->SetLayer(layer);
    o->SetTag(tag, 0);
    return o;
}

// Spells the list from head to tail, which is bottom to top: the layer, an apostrophe if the tag
// is nonzero, then a space. Layers 1, 3, 5 and a tagged 5 give "1 3 5 5' ".
std::string Layers(CVisualObjectList& list)
{
    std::string s;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(list.GetNext(pos));
        s += std::to_string(o->GetLayer()) + (o->GetTag(nullptr) ? "'" : "") + " ";
    }
    return s;
}

// The insertion order 5, 3, 5, 1 makes objects go in front of existing entries as well as behind
// an equal one.
TEST(VisualObjectList, InsertKeepsLayerOrderNewestOnTop)
{
    CVisualObjectList list;
    CVisualObject* a = MakeObject(0, 0, 5);
    CVisualObject* b = MakeObject(0, 0, 3);
    // Tag 1 is what tells this layer-5 object from the first one in the text of Layers.
    CVisualObject* c = MakeObject(0, 0, 5, 4, 4, 1);
    CVisualObject* d = MakeObject(0, 0, 1);
    for (CVisualObject* o : {a, b, c, d})
        list.Insert(o);
    EXPECT_EQ(Layers(list), "1 3 5 5' ");
    EXPECT_EQ(list.HitTest(1, 1, nullptr), c) << "both layer-5 objects cover the point: the later one wins";
    // The limit is passed by address, and nullptr means no limit. Layer 3 itself still counts, so
    // b is hit and not d on layer 1 below it.
    int three = 3;
    EXPECT_EQ(list.HitTest(1, 1, &three), b) << "objects above the maximum layer are skipped";
    list.DeleteAll(TRUE);
}

// A negative layer hides an object. The hidden one covers 0 to 3 in both directions and the shown
// one 2 to 5, so (1, 1) lies in the first alone and (3, 3) in both.
TEST(VisualObjectList, HiddenLayersAreNotHitButHitTestAllSeesThem)
{
    CVisualObjectList list;
    CVisualObject* hidden = MakeObject(0, 0, -1);
    CVisualObject* shown = MakeObject(2, 2, 0);
    list.Insert(hidden);
    list.Insert(shown);
    EXPECT_EQ(list.HitTest(1, 1, nullptr), nullptr);
    EXPECT_EQ(list.HitTest(3, 3, nullptr), shown);
    CObList all;
    EXPECT_TRUE(list.HitTestAll(&all, 3, 3, nullptr));
    ASSERT_EQ(all.GetCount(), 2);
    EXPECT_EQ(all.GetHead(), hidden) << "bottom first";
    EXPECT_EQ(all.GetTail(), shown);
    // The target holds 0, shown as dots, while the object's picture is filled with 1, so a drawn
    // pixel would change the text.
    CDIB* dest = MakePicture(8, 8, 0);
    hidden->Draw(dest, nullptr, nullptr);
    EXPECT_EQ(Rows(dest, 0, 0, 4, 4), "....\n....\n....\n....\n") << "a hidden object draws nothing";
    delete dest;
    list.DeleteAll(TRUE);
}

TEST(VisualObject, ChangeCodesReachTheOwner)
{
    RecordingNotify owner;
    // The list passes its owner and the id 77 on to each object it takes in. That is how calls
    // made on the object itself, such as MoveTo, reach this recorder.
    CVisualObjectList list(&owner, 77);
    CVisualObject* o = MakeObject(10, 20, 0, 4, 3);
    list.Insert(o);
    o->MoveTo(10, 20);
    o->SetLayer(0);
    o->MoveTo(12, 21);
    o->SetLayer(2);
    // Detached before the removal on purpose: without a picture the object reports an all-zero
    // rectangle, not an empty one at its position (12, 21).
    CDIB* p = o->DetachPicture();
    // FALSE takes the object out without deleting it. The test still reads it below and deletes it
    // itself.
    list.Remove(o, FALSE);

    // One row for each expected call, in order. Right and bottom are exclusive, so a 4 x 3 picture
    // at (10, 20) ends at (14, 23). A move carries the old and the new rectangle; in the other
    // rows second is filler and is not compared.
    struct Expected {
        int code;
        RECT first;
        bool hasSecond;
        RECT second;
    } expected[] = {
        {4, MakeRect(10, 20, 14, 23), false, RECT()},  // insertion
        {2, MakeRect(10, 20, 14, 23), true, MakeRect(12, 21, 16, 24)},
        {1, MakeRect(12, 21, 16, 24), false, RECT()},
        {4, MakeRect(12, 21, 16, 24), false, RECT()},  // picture detached
        {4, MakeRect(0, 0, 0, 0), false, RECT()},      // removal, no picture left
    };
    ASSERT_EQ(owner.calls.size(), sizeof expected / sizeof expected[0])
        << "moving to the same place and setting the same layer send nothing";
    for (size_t i = 0; i < owner.calls.size(); ++i) {
        const RecordedNotify& got = owner.calls[i];
        EXPECT_EQ(got.code, expected[i].code) << "call " << i;
        EXPECT_EQ(got.id, 77u) << "call " << i;
        EXPECT_EQ(got.object, o);
        EXPECT_TRUE(got.first == expected[i].first)
            << "call " << i << ": got " << RectText(got.first) << ", expected " << RectText(expected[i].first);
        EXPECT_EQ(got.hasSecond, expected[i].hasSecond) << "call " << i;
        if (got.hasSecond) {
            EXPECT_TRUE(got.second == expected[i].second) << "call " << i << ": got " << RectText(got.second);
        }
    }
    EXPECT_EQ(o->GetOwner(), nullptr) << "a removed object keeps no owner";
    EXPECT_EQ(p->GetRefCount(), 1);
    delete o;
    EXPECT_EQ(p->GetRefCount(), 1) << "a detached picture's reference went back to the caller";
    p->Release();
}

// One 4 x 2 sheet is cut into two frames 2 pixels wide, the left filled with 0 and the right with
// 6. The phase belongs to the object and not to the sheet, so two objects can show different
// frames of it.
TEST(VisualObject, PhasesOfASharedPicture)
{
    RecordingNotify owner;
    CPhasedSprite* sheet = MakePicture<CPhasedSprite>(4, 2, 0);
    FillRect(sheet, 2, 0, 4, 2, 6);
    sheet->SetColumns(2);
    sheet->SetKeyColour(-1);
    // Two references, one for each object that is given the sheet.
    sheet->Retain();
    sheet->Retain();
    CVisualObject a, b;
    a.SetPicture(sheet);
    b.SetPicture(sheet);
    a.SetOwner(&owner, 1);
    a.SetPhase(1);
    EXPECT_EQ(owner.calls.size(), 1u) << "same-sized frames: one code 4";
    // -1 means the next phase: with two columns, 1 + 1 passes the last frame and becomes 0.
    a.SetPhase(-1);
    EXPECT_EQ(a.GetPhase(), 0) << "advancing from the last phase wraps";
    b.SetPhase(1);
    CDIB* dest = MakePicture(4, 2, 0);
    a.Draw(dest, nullptr, nullptr);
    b.MoveTo(2, 0);
    b.Draw(dest, nullptr, nullptr);
    EXPECT_EQ(Rows(dest, 0, 0, 4, 2), "..66\n..66\n") << "each object shows its own phase";
    delete dest;

    CVisualObject plain;
    CDIB* still = MakePicture(2, 2, 0);
    still->Retain();
    plain.SetPicture(still);
    RecordingNotify quiet;
    plain.SetOwner(&quiet, 1);
    // Without frames there is no range to wrap in, so 3 is kept as given.
    plain.SetPhase(3);
    EXPECT_EQ(plain.GetPhase(), 3);
    EXPECT_TRUE(quiet.calls.empty()) << "a picture without phases sends nothing";
}

TEST(VisualObject, SpriteHitTestMissesTransparentPixels)
{
    CVisualObject o;
    CSprite* s = MakePicture<CSprite>(3, 3, 0);
    s->SetKeyColour(0);
    // The only pixel that differs from the key colour. With the object at (10, 10), the point (11,
    // 11) maps to it, while x = 13 is one past the right edge.
    SetPixelAt(s, 1, 1, 5);
    s->Retain();
    o.SetPicture(s);
    o.MoveTo(10, 10);
    EXPECT_EQ(o.HitTest(11, 11), 1);
    EXPECT_EQ(o.HitTest(10, 10), 0) << "a key pixel inside the rectangle";
    EXPECT_EQ(o.HitTest(13, 11), 0);
    CVisualObject plain;
    CDIB* p = MakePicture(3, 3, 0);
    p->Retain();
    plain.SetPicture(p);
    EXPECT_EQ(plain.HitTest(0, 0), 1) << "a plain picture hits over its whole rectangle";
}

// Layer, flags and second tag value all follow the index, so the collected layers read as a string
// of object numbers.
TEST(VisualObjectList, CollectByTagAndFlags)
{
    CVisualObjectList list;
    int flags[] = {0x1, 0x3, 0x2, 0x0};
    CVisualObject* objects[4];
    for (int i = 0; i < 4; ++i) {
        objects[i] = MakeObject(0, 0, i, 2, 2, i % 2 ? 7 : 8);
        objects[i]->SetTag(i % 2 ? 7 : 8, i);
        objects[i]->SetFlags(flags[i]);
        list.Insert(objects[i]);
    }
    // Mode 1 takes objects with the masked bit set, mode 2 those with every masked bit, mode 3
    // those with none and mode 4 those lacking at least one. For mask 0x3, only flags 0x3 pass
    // mode 2, and mode 4 gives the other three. Mode 9 is unknown and collects nothing.
    struct Case {
        int mask, mode;
        const char* expected;
    } cases[] = {{0x1, 1, "01"}, {0x3, 2, "1"}, {0x1, 3, "23"}, {0x3, 4, "023"}, {0x1, 9, ""}};
    for (const Case& c : cases) {
        CObList out;
        int grew = list.CollectByFlags(&out, c.mask, c.mode);
        std::string got;
        for (POSITION pos = out.GetHeadPosition(); pos;)
            got += std::to_string(static_cast<CVisualObject*>(out.GetNext(pos))->GetLayer());
        EXPECT_EQ(got, c.expected) << "mask " << c.mask << " mode " << c.mode;
        EXPECT_EQ(grew != 0, got.size() > 0);
    }
    CObList tagged;
    // A second value of 0 matches whatever the object holds: objects 1 and 3 share tag 7 but carry
    // 1 and 3. Passing 3 below narrows the result to one.
    EXPECT_TRUE(list.CollectByTag(&tagged, 7, 0));
    EXPECT_EQ(tagged.GetCount(), 2);
    CObList one;
    EXPECT_TRUE(list.CollectByTag(&one, 7, 3));
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetHead(), objects[3]);
    list.DeleteAll(TRUE);
}

}  // namespace
