// The kinship check's tree of a built family: fathers natural and adoptive,
// a father id naming nobody, wife, brothers and sisters (himself among
// them), children, each relative expanded once, then the clan's generals;
// and the test lines against a general and a princess.
#include "devtools/DevKinship.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tree as indented lines, a record's kind and id after its text.
void RenderKin(const DevKinNode& n, int depth, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ') + std::string(n.text);
    if (n.kind != kDevKinLabel)
        out += (n.kind == kDevKinGeneral ? " g" : " h") + std::to_string(n.id);
    out += "\n";
    for (const DevKinNode& c : n.children)
        RenderKin(c, depth + 1, out);
}
std::string RenderKinTree(const DevKinNode& root)
{
    std::string out;
    for (const DevKinNode& c : root.children)
        RenderKin(c, 0, out);
    return out;
}

class DevKinship : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        father = b.AddGeneral(30, "甲", "父", 1);
        son = b.AddGeneral(31, "甲", "子", 1);
        adopted = b.AddGeneral(32, "乙", "養", 1);
        orphan = b.AddGeneral(33, "丙", "孤", 1);
        son->SetFather(father);
        adopted->SetAdoptiveFather(father);
        // A father who is gone: the id stays and names nobody.
        CBushouHandle gone = b.AddGeneral(40, "丁", "亡", 1);
        orphan->SetFather(gone);
        gone->Clear();
        daughter = CHimeHandle(20);
        daughter->Clear();
        daughter->SetStatus(8);
        daughter->SetFather(father);
        wife = CHimeHandle(21);
        wife->Clear();
        wife->SetStatus(8);
        wife->SetHusband(son);
    }
    WorldBuilder b;
    CBushouHandle father, son, adopted, orphan;
    CHimeHandle daughter, wife;
};

TEST_F(DevKinship, TreeOfAFamilyExpandsEachRelativeOnce)
{
    const std::string f = std::string(father->GetFullName()), s = std::string(son->GetFullName()),
                      a = std::string(adopted->GetFullName()), d = std::string(daughter->GetFullName()),
                      w = std::string(wife->GetFullName());
    const std::string expected = s + " g31\n"
                                 "  父親\n"
                                 "    " + f + " g30\n"
                                 "      子\n"
                                 "        " + s + " g31\n"
                                 "        " + a + " g32\n"
                                 "          父親\n"
                                 "            " + f + " g30\n"
                                 "        " + d + " h20\n"
                                 "          父親\n"
                                 "            " + f + " g30\n"
                                 "          兄弟\n"
                                 "            " + s + " g31\n"
                                 "            " + d + " h20\n"
                                 "  妻\n"
                                 "    " + w + " h21\n"
                                 "      夫\n"
                                 "        " + s + " g31\n"
                                 "  兄弟\n"
                                 "    " + s + " g31\n"
                                 "    " + d + " h20\n";
    EXPECT_EQ(expected, RenderKinTree(BuildDevKinTree(son)));
}

TEST_F(DevKinship, AFatherIdNamingNobodyShowsAsANumberAndAClanFollows)
{
    const std::string o = std::string(orphan->GetFullName());
    ASSERT_EQ(40u, orphan->GetFatherId());
    EXPECT_EQ(o + " g33\n  父親\n    40\n  兄弟\n    " + o + " g33\n", RenderKinTree(BuildDevKinTree(orphan)))
        << "his brothers by that id: himself";

    // A clan's generals follow as plain items, the picked general among them.
    const DevKinNode tree = BuildDevKinTree(b.odaHead);
    ASSERT_EQ(1u, tree.children.size());
    CBushouList clan;
    b.oda->GetGenerals(clan);
    const DevKinNode& top = tree.children[0];
    ASSERT_GE(top.children.size(), size_t(clan.GetCount()));
    size_t at = top.children.size() - size_t(clan.GetCount());
    bool himselfListed = false;
    for (POSITION pos = clan.GetHeadPosition(); pos; ++at) {
        const CBushouHandle g = clan.GetNext(pos);
        EXPECT_EQ(g->GetId(), top.children[at].id);
        EXPECT_TRUE(top.children[at].children.empty());
        himselfListed |= g.IsEqual(b.odaHead);
    }
    EXPECT_TRUE(himselfListed);
    EXPECT_TRUE(BuildDevKinTree(CBushouHandle()).children.empty());
}

TEST_F(DevKinship, TestLinesAnswerTheRecordsTests)
{
    const std::vector<CString> lines = DevKinTestLines(son, father);
    ASSERT_EQ(26u, lines.size());
    // "%-30s : %ld": the label padded to 30 bytes.
    EXPECT_EQ(std::string("實父") + std::string(26, ' ') + " : 1", std::string(lines[7])) << "he is his father's child";
    EXPECT_EQ(std::string("義父") + std::string(26, ' ') + " : 0", std::string(lines[8]));
    EXPECT_EQ(std::string(lines[4]).substr(0, 4), "父親");
    EXPECT_EQ(std::string(lines[5]).substr(0, 4), "父親");

    const std::vector<CString> hime = DevKinHimeTestLines(son, wife);
    ASSERT_EQ(21u, hime.size());
    EXPECT_EQ(std::string("\xA4\xD2\xB0\xFC\xC6\xF1\xA1H") + std::string(22, ' ') + " : 1", std::string(hime[10]))
        << "husband and wife";
    EXPECT_TRUE(DevKinHimeTestLines(son, CHimeHandle()).empty());
}

}  // namespace

namespace {

// The answer a test line gives: the value after " : ".
long KinLineValue(const CString& line)
{
    const std::string s(line);
    return std::stol(s.substr(s.rfind(" : ") + 3));
}

// The princess lines whose labels or meanings lie close together, each
// against the relative it asks about: her own child and her natural child
// (6 and 8, the same question, since a princess has her natural father
// only), the grandmothers by the father and by the mother and either of
// them (12 to 14), a granddaughter and a grandson's wife and either of
// them (19 to 21).
TEST_F(DevKinship, PrincessLinesAskEachTheirOwnRelation)
{
    CBushouHandle grand = b.AddGeneral(29, "甲", "祖", 1);
    CBushouHandle motherFather = b.AddGeneral(28, "戊", "外", 1);
    father->SetFather(grand);
    auto princess = [](int id, CBushouHandle husband, CBushouHandle of) {
        CHimeHandle h(id);
        h->Clear();
        h->SetStatus(8);
        if (IsValidBushou(husband))
            h->SetHusband(husband);
        if (IsValidBushou(of))
            h->SetFather(of);
        return h;
    };
    const CHimeHandle paternalGrandmother = princess(22, grand, CBushouHandle());
    princess(23, father, motherFather);  // his mother, her father's daughter
    const CHimeHandle maternalGrandmother = princess(24, motherFather, CBushouHandle());
    struct Case {
        const char* what;
        CBushouHandle picked;
        CHimeHandle selected;
        int line;  // as the dialog numbers them, from 1
        long value;
    } cases[] = {
        {"his daughter is his child", father, daughter, 6, 1},
        {"his daughter is his natural child", father, daughter, 8, 1},
        {"his son's wife is no child of his", father, wife, 6, 0},
        {"his son's wife is no natural child of his", father, wife, 8, 0},
        {"father's mother by the father", son, paternalGrandmother, 12, 1},
        {"father's mother is not the mother's mother", son, paternalGrandmother, 13, 0},
        {"father's mother is a grandmother", son, paternalGrandmother, 14, 1},
        {"mother's mother is not by the father", son, maternalGrandmother, 12, 0},
        {"mother's mother by the mother", son, maternalGrandmother, 13, 1},
        {"mother's mother is a grandmother", son, maternalGrandmother, 14, 1},
        {"a son's daughter is a grandchild", grand, daughter, 19, 1},
        {"a son's daughter is a natural grandchild", grand, daughter, 20, 1},
        {"a son's daughter is no grandson's wife", grand, daughter, 21, 0},
        {"a grandson's wife is a grandchild", grand, wife, 19, 1},
        {"a grandson's wife is no natural grandchild", grand, wife, 20, 0},
        {"a grandson's wife", grand, wife, 21, 1},
        {"a daughter is no grandchild", father, daughter, 19, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CString> lines = DevKinHimeTestLines(c.picked, c.selected);
        ASSERT_EQ(21u, lines.size());
        EXPECT_EQ(c.value, KinLineValue(lines[size_t(c.line - 1)]));
    }
}

}  // namespace
