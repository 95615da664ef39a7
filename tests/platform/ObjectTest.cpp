// Runtime classes: names, kind tests, creation by class and by name.
#include "platform/core/Core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// At namespace scope: their names are looked up in the class registry.
class CTestShape : public CObject {
    // Gives the class kind tests and a name but no creation, so CreateObject on it returns null in
    // the tests below.
    DECLARE_DYNAMIC(CTestShape)
};

class CTestCircle : public CTestShape {
    DECLARE_DYNCREATE(CTestCircle)
public:
    // A non-zero default, so that a test can tell whether CreateObject ran the constructor.
    int radius = 7;
};

class CTestSquare : public CTestShape {
    DECLARE_SERIAL(CTestSquare)
public:
    LONG side = 0;
    CString label;
    // Loading must read side and label in the order in which storing writes them.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << side << label;
        else
            ar >> side >> label;
    }
};

// The second argument names the direct base; it becomes the m_pBaseClass link that the kind tests
// rely on, so it must match the C++ base.
IMPLEMENT_DYNAMIC(CTestShape, CObject)
IMPLEMENT_DYNCREATE(CTestCircle, CTestShape)
IMPLEMENT_SERIAL(CTestSquare, CTestShape, 3)

TEST(RuntimeClass, NamesAreTheClassNames)
{
    struct Case {
        CRuntimeClass* cls;
        const char* name;
        // In this table 0xFFFF marks the classes without serial support; CObList's 0 is an
        // ordinary schema number.
        UINT schema;
        bool creatable;
        // Null only for CObject, where the chain of bases ends.
        CRuntimeClass* base;
    } cases[] = {
        {RUNTIME_CLASS(CObject), "CObject", 0xFFFF, false, nullptr},
        {RUNTIME_CLASS(CTestShape), "CTestShape", 0xFFFF, false, RUNTIME_CLASS(CObject)},
        {RUNTIME_CLASS(CTestCircle), "CTestCircle", 0xFFFF, true, RUNTIME_CLASS(CTestShape)},
        {RUNTIME_CLASS(CTestSquare), "CTestSquare", 3, true, RUNTIME_CLASS(CTestShape)},
        {RUNTIME_CLASS(CObList), "CObList", 0, true, RUNTIME_CLASS(CObject)},
        {RUNTIME_CLASS(CFile), "CFile", 0xFFFF, false, RUNTIME_CLASS(CObject)},
        {RUNTIME_CLASS(CFileException), "CFileException", 0xFFFF, false, RUNTIME_CLASS(CException)},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, c.cls->m_lpszClassName);
        EXPECT_EQ(c.schema, c.cls->m_wSchema) << c.name;
        EXPECT_EQ(c.creatable, c.cls->m_pfnCreateObject != nullptr) << c.name;
        EXPECT_EQ(c.base, c.cls->m_pBaseClass) << c.name;
        // Compares pointers, so the lookup by name must return the very same class object that
        // RUNTIME_CLASS gives.
        EXPECT_EQ(c.cls, CRuntimeClass::FromName(c.name)) << "FromName(" << c.name << ")";
    }
    EXPECT_EQ(static_cast<int>(sizeof(CTestCircle)), RUNTIME_CLASS(CTestCircle)->m_nObjectSize);
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CNoSuchClass"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("ctestcircle")) << "names are case-sensitive";
}

TEST(RuntimeClass, KindTests)
{
    CTestCircle circle;
    // Going through a CObject reference shows that the class is found from the object itself, not
    // from the static type.
    const CObject& asObject = circle;
    EXPECT_EQ(RUNTIME_CLASS(CTestCircle), asObject.GetRuntimeClass());
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CTestCircle)));
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CTestShape)));
    EXPECT_TRUE(asObject.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(asObject.IsKindOf(RUNTIME_CLASS(CTestSquare)));
    EXPECT_FALSE(asObject.IsSerializable());
    EXPECT_TRUE(CTestSquare().IsSerializable());
    // Derivation is tested upward only: a base does not count as its derived class.
    EXPECT_FALSE(RUNTIME_CLASS(CTestShape)->IsDerivedFrom(RUNTIME_CLASS(CTestCircle)));

    CObject* p = &circle;
    EXPECT_EQ(&circle, DYNAMIC_DOWNCAST(CTestShape, p));
    // CTestSquare is a sibling, sharing only the base, so the checked cast gives null where a
    // static_cast would give a wrong pointer.
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CTestSquare, p));
}

TEST(RuntimeClass, CreationByClassAndByName)
{
    // CreateObject returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<CObject> byClass(RUNTIME_CLASS(CTestCircle)->CreateObject());
    ASSERT_NE(nullptr, byClass);
    EXPECT_EQ(RUNTIME_CLASS(CTestCircle), byClass->GetRuntimeClass());
    // The static_cast is sound because the line before has confirmed the exact class.
    EXPECT_EQ(7, static_cast<CTestCircle*>(byClass.get())->radius);

    std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CTestSquare"));
    ASSERT_NE(nullptr, byName);
    EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(CTestSquare)));

    // A class without a create function yields null and no exception, and an unknown name does the
    // same, so callers must check the result.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CTestShape)->CreateObject()) << "not creatable";
    EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CTestShape"));
    EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("CNoSuchClass"));
}
