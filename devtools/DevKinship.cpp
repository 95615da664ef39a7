/*
 * Walks the family links of one general into a tree of DevKinNode items, and prints kinship tests
 * between two people as text lines. BuildDevKinTree puts the picked general under an empty root
 * and lets CKinTreeBuilder recurse, with ExpandBushou and ExpandHime calling each other through
 * parents, spouses, siblings and children. Two lists shared by the whole walk record who has been
 * expanded and so end the recursion. The walk goes depth first, so a person's relatives hang where
 * the walk first expands that person. The test functions do not use the tree.
 */
#include "devtools/DevKinship.h"

#include "records/Daimyou.h"
#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <cstdio>

namespace {

// The father id that means no father. AddSiblings must test for it before searching, or all the
// fatherless would be gathered as one family.
const unsigned kKinNoId = 0xFFFF;

int KinHasFatherId(CBushouHandle g, int32_t id) { return g->GetFatherId() == static_cast<unsigned>(id); }
int KinHimeHasFatherId(CHimeHandle h, int32_t id) { return h->GetFatherId() == static_cast<unsigned>(id); }
// Matches adopted children as well as natural ones, unlike KinHasFatherId. An adopted general is
// thus listed as a child of both fathers, but as a sibling through the natural father alone.
int KinIsChildOfBushou(CBushouHandle g, int32_t father)
{
    return g->GetFatherId() == static_cast<unsigned>(father) || g->GetAdoptiveFatherId() == static_cast<unsigned>(father);
}
int KinIsDaughterOfBushou(CHimeHandle h, int32_t father) { return h->GetFatherId() == static_cast<unsigned>(father); }

// Expands each record at most once per tree; one met again stays a plain item.
class CKinTreeBuilder {
public:
    void ExpandBushou(CBushouHandle g, DevKinNode& at)
    {
        if (!IsValidBushou(g) || m_bushou.FindPosition(g, nullptr, nullptr))
            return;
        // Marked before any relative is visited. The father's child list contains g again, and
        // without the mark the two would expand each other without end.
        m_bushou.AddTail(g);
        // The order decides where shared relatives open out. When the father is expanded here, g's
        // siblings are expanded under his 子 label, and AddSiblings then lists them as plain names.
        AddParents(g, at);
        AddWife(g, at);
        AddSiblings(g->GetFatherId(), at);
        AddChildren(g, at);
    }
    void ExpandHime(CHimeHandle h, DevKinNode& at)
    {
        if (!IsValidHime(h) || m_hime.FindPosition(h, nullptr, nullptr))
            return;
        m_hime.AddTail(h);
        // No father id gives no label, a valid father is inserted and expanded, and an id without
        // a valid record is shown as the bare number.
        if (h->GetFatherId() != kKinNoId) {
            DevKinNode& label = Label(at, "父親");
            const CBushouHandle father = h->GetFather();
            if (IsValidBushou(father))
                ExpandBushou(father, InsertBushou(father, label));
            else
                Number(label, h->GetFatherId());
        }
        const CBushouHandle husband = h->GetHusband();
        if (IsValidBushou(husband))
            ExpandBushou(husband, InsertBushou(husband, Label(at, "夫")));
        AddSiblings(h->GetFatherId(), at);
        // A princess's children are found through her husband. If the walk came from his 妻 label,
        // his own 子 list is not built yet, so children not met before are expanded here and stay
        // plain there.
        if (IsValidBushou(husband))
            AddChildren(husband, at);
    }
    static DevKinNode& InsertBushou(CBushouHandle g, DevKinNode& parent)
    {
        DevKinNode& n = Add(parent, g->GetFullName());
        n.kind = kDevKinGeneral;
        n.id = g->GetId();
        return n;
    }

private:
    // Sets the text alone; InsertBushou and InsertHime add kind and id for people. The returned
    // reference points into parent.children, and another Add to the same parent may invalidate it.
    static DevKinNode& Add(DevKinNode& parent, const char* text)
    {
        parent.children.emplace_back();
        parent.children.back().text = text;
        return parent.children.back();
    }
    static DevKinNode& Label(DevKinNode& parent, const char* text) { return Add(parent, text); }
    static void Number(DevKinNode& parent, unsigned id)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(id));
        Add(parent, text);
    }
    static DevKinNode& InsertHime(CHimeHandle h, DevKinNode& parent)
    {
        DevKinNode& n = Add(parent, h->GetFullName());
        n.kind = kDevKinPrincess;
        n.id = h->GetId();
        return n;
    }
    // A child's node is filled after the parent's vector stops growing, so
    // the nodes are expanded by index, never through a kept reference.
    void ExpandChildrenFrom(DevKinNode& label, size_t first, const CBushouList& generals, const CHimeList& himes)
    {
        // The index runs on from the generals into the princesses, so both loops must keep the
        // order in which InsertAndExpand added the names. With first = 0, two generals and one
        // princess take items 0, 1 and 2.
        size_t i = first;
        for (POSITION pos = generals.GetHeadPosition(); pos; ++i) {
            const CBushouHandle g = generals.GetNext(pos);
            ExpandBushou(g, label.children[i]);
        }
        for (POSITION pos = himes.GetHeadPosition(); pos; ++i) {
            const CHimeHandle h = himes.GetNext(pos);
            ExpandHime(h, label.children[i]);
        }
    }
    void InsertAndExpand(DevKinNode& label, const CBushouList& generals, const CHimeList& himes)
    {
        // Allows for a label that already has items. The callers here pass a new label, so it is 0
        // for them.
        const size_t first = label.children.size();
        for (POSITION pos = generals.GetHeadPosition(); pos;)
            InsertBushou(generals.GetNext(pos), label);
        for (POSITION pos = himes.GetHeadPosition(); pos;)
            InsertHime(himes.GetNext(pos), label);
        ExpandChildrenFrom(label, first, generals, himes);
    }
    void AddParents(CBushouHandle g, DevKinNode& at)
    {
        // The label is made at first need and kept by index. A general without either father id
        // gets none, and one with both gets a single 父親 label with two entries.
        int label = -1;
        auto labelNode = [&]() -> DevKinNode& {
            if (label < 0) {
                Label(at, "父親");
                label = static_cast<int>(at.children.size()) - 1;
            }
            return at.children[static_cast<size_t>(label)];
        };
        // The arrays run in parallel, natural father first, so an id that is set but has no valid
        // handle can still be shown as a number.
        const unsigned ids[2] = {g->GetFatherId(), g->GetAdoptiveFatherId()};
        const CBushouHandle fathers[2] = {g->GetFather(), g->GetAdoptiveFather()};
        for (int k = 0; k < 2; ++k) {
            if (ids[k] == kKinNoId)
                continue;
            if (IsValidBushou(fathers[k])) {
                InsertBushou(fathers[k], labelNode());
                // The last child is the father just inserted. Inserting the second father may move
                // the first one's node, but its expansion is finished by then.
                DevKinNode& lab = labelNode();
                ExpandBushou(fathers[k], lab.children.back());
            } else {
                Number(labelNode(), ids[k]);
            }
        }
    }
    void AddWife(CBushouHandle g, DevKinNode& at)
    {
        CHimeList wives;
        g->GetWives(wives);
        if (wives.IsEmpty())
            return;
        // The head of the list stands for the wives; if it is not valid, no label is added.
        const CHimeHandle wife = wives.GetHead();
        if (!IsValidHime(wife))
            return;
        Label(at, "妻");
        DevKinNode& label = at.children.back();
        InsertHime(wife, label);
        ExpandHime(wife, label.children.back());
    }
    void AddSiblings(unsigned fatherId, DevKinNode& at)
    {
        if (fatherId == kKinNoId)
            return;
        // The person being expanded has this father id too and so appears among the siblings, as a
        // plain item because the mark is already set.
        CHimeList himes;
        himes.CollectIf(&KinHimeHasFatherId, static_cast<int32_t>(fatherId));
        CBushouList generals;
        generals.CollectIf(&KinHasFatherId, static_cast<int32_t>(fatherId));
        if (himes.IsEmpty() && generals.IsEmpty())
            return;
        Label(at, "兄弟");
        InsertAndExpand(at.children.back(), generals, himes);
    }
    void AddChildren(CBushouHandle g, DevKinNode& at)
    {
        CHimeList himes;
        himes.CollectIf(&KinIsDaughterOfBushou, g->GetId());
        CBushouList generals;
        generals.CollectIf(&KinIsChildOfBushou, g->GetId());
        if (himes.IsEmpty() && generals.IsEmpty())
            return;
        Label(at, "子");
        InsertAndExpand(at.children.back(), generals, himes);
    }

    // Who has been expanded so far. The lists are never emptied, so a builder serves one tree.
    CBushouList m_bushou;
    CHimeList m_hime;
};

CString KinLine(const char* label, long value)
{
    char text[96];
    // Pads the label to 30 bytes so the colons line up; a longer label pushes its colon to the
    // right.
    std::snprintf(text, sizeof text, "%-30s : %ld", label, value);
    return text;
}

}  // namespace

DevKinNode BuildDevKinTree(CBushouHandle picked)
{
    DevKinNode root;
    if (!IsValidBushou(picked))
        return root;
    CKinTreeBuilder builder;
    // The reference stays valid through the expansion because root gets no second child.
    DevKinNode& top = CKinTreeBuilder::InsertBushou(picked, root);
    builder.ExpandBushou(picked, top);
    // Added after the expansion, so the kin labels come first and the house's generals follow as
    // plain names. A relative who serves the same house can therefore appear again.
    const CDaimyouHandle house = picked->GetDaimyou();
    if (IsValidDaimyou(house)) {
        CBushouList clan;
        house->GetGenerals(clan);
        for (POSITION pos = clan.GetHeadPosition(); pos;)
            CKinTreeBuilder::InsertBushou(clan.GetNext(pos), root.children.front());
    }
    return root;
}

std::vector<CString> DevKinTestLines(CBushouHandle picked, CBushouHandle selected)
{
    std::vector<CString> lines;
    if (!IsValidBushou(picked) || !IsValidBushou(selected))
        return lines;
    // The picked general is the subject of the calls, while labels such as 實父 describe the
    // selected one: that line prints p.IsChildOf(s). IsUnmarried takes no argument and depends on
    // the picked general alone.
    const CBushou& p = *picked.Get();
    const CBushouHandle s = selected;
    // Some literals are split, as in "\xA9" "f", because a hex escape takes in every hex digit
    // that follows; joined, the f would become part of the number. Keep the split when editing a
    // label.
    const struct {
        const char* label;
        long value;
    } tests[] = {
        {"一門眾？", p.IsKinOf(s)},
        {"\xA6P\xC6\xFE\xA6\xE5\xBDt\xC6\xF1", p.IsSameBloodline(s)},  // 同じ血緣か
        {"１親等", p.IsFirstDegreeKin(s)},
        {"２親等", p.IsSecondDegreeKin(s)},
        {"父親", p.IsNaturalParentChildOf(s)},
        {"父親", p.IsAdoptiveParentChildOf(s)},
        {"親子判定", p.IsParentChildOf(s)},
        {"實父", p.IsChildOf(s)},
        {"義父", p.IsAdoptedChildOf(s)},
        {"\xA5\xBB\xA4H\xC7U\xA4\xF7", p.IsChildOfEither(s)},  // 本人の父
        {"\xA5\xBB\xA4H\xC7U\xA4l", p.IsParentOf(s)},  // 本人の子
        {"實子判定", p.IsFatherOf(s)},
        {"養子判定", p.IsAdoptiveFatherOf(s)},
        {"\xA5\xBB\xA4H\xC7U\xB8q\xB2z\xC7U\xAE\xA7\xA4l", p.IsFatherInLawOf(s)},  // 本人の義理の息子
        {"\xB9\xEA\xA4\xF7\xC7U\xA4\xF7", p.IsPaternalGrandchildOf(s)},  // 實父の父
        {"\xB9\xEA\xA5\xC0\xC7U\xA4\xF7", p.IsMaternalGrandchildOf(s)},  // 實母の父
        {"\xA5\xBB\xA4H\xC7U\xAF\xAA\xA4\xF7", p.IsGrandchildOf(s)},  // 本人の祖父
        {"\xA5\xBB\xA4H\xC7U\xA5S\xA7\xCC\xA9n\xA9" "f", p.IsSiblingOf(s)},  // 本人の兄弟姊妹
        {"\xA4W\xA6\xEC\xC7U\xA5S\xA7\xCC\xC3\xF6\xABY\xC7N\xC6\xE8\xC7r", p.IsSeniorSiblingOf(s)},  // 上位の兄弟關係である
        {"\xB9\xEA\xC7U\xA5S\xA7\xCC\xA9n\xA9" "f", p.IsFullSiblingOf(s)},  // 實の兄弟姊妹
        {"\xB9\xEA\xA4\xF7\xC7U\xBEi\xA4l\xA1]\xB8q\xB2z\xC7U\xA5S\xA7\xCC\xA1^", p.IsAdoptiveSiblingOf(s)},  // 實父の養子（義理の兄弟）
        {"\xA5\xBB\xA4H\xC7U\xAE]", p.IsGrandparentOf(s)},  // 本人の孫
        {"\xB9\xEA\xA4l\xC7U\xA4l", p.IsGrandfatherOf(s)},  // 實子の子
        {"\xB9\xEA\xA4l\xC7U\xA4l\xC7U\xA4\xD2", p.IsGrandfatherInLawOf(s)},  // 實子の子の夫
        {"\xBFW\xA8\xAD\xC6\xF1\xA1H", p.IsUnmarried()},  // 獨身か？
        {"\xA6\xDB\xA4\xC0\xC6\xF2\xA4W\xA6\xEC\xC6\xF1\xA1H", p.IsSeniorTo(s)},  // 自分が上位か？
    };
    for (const auto& t : tests)
        lines.push_back(KinLine(t.label, t.value));
    return lines;
}

std::vector<CString> DevKinHimeTestLines(CBushouHandle picked, CHimeHandle selected)
{
    std::vector<CString> lines;
    if (!IsValidBushou(picked) || !IsValidHime(selected))
        return lines;
    const CBushou& p = *picked.Get();
    const CHimeHandle s = selected;
    // The tests run while the table is being filled. Two lines combine others: the grandmother
    // line is true if the paternal or the maternal test is, and the 孫 line if the princess is a
    // granddaughter or a grandson's wife.
    const struct {
        const char* label;
        long value;
    } tests[] = {
        {"\xA6P\xC6\xFE\xA6\xE5\xBDt\xC6\xF1", p.IsSameBloodlineHime(s)},  // 同じ血緣か
        {"１親等", p.IsFirstDegreeKinHime(s)},
        {"２親等", p.IsSecondDegreeKinHime(s)},
        {"實母", p.IsFathersWife(s)},
        {"\xA5\xBB\xA4H\xC7U\xA5\xC0", p.IsMother(s)},  // 本人の母
        {"\xA5\xBB\xA4H\xC7U\xA4l", p.IsFatherOfHime(s)},  // 本人の子
        {"\xA5\xBB\xA4H\xC7U\xB8q\xB2z\xC7U\xAEQ", p.IsDaughterInLaw(s)},  // 本人の義理の娘
        {"實子判定", p.IsFatherOfHime(s)},
        {"\xB9\xEA\xA4l\xC7U\xA9" "d", p.IsSonsWife(s)},  // 實子の妻
        {"\xBEi\xA4l\xC7U\xA9" "d", p.IsAdoptedSonsWife(s)},  // 養子の妻
        {"\xA4\xD2\xB0\xFC\xC6\xF1\xA1H", p.IsHusbandOf(s)},  // 夫婦か？
        {"\xB9\xEA\xA4\xF7\xC7U\xA5\xC0", p.IsPaternalGrandmother(s)},  // 實父の母
        {"\xB9\xEA\xA4\xF7\xC7U\xA5\xC0", p.IsMaternalGrandmother(s)},  // 實父の母
        {"\xA5\xBB\xA4H\xC7U\xAF\xAA\xA5\xC0", p.IsPaternalGrandmother(s) || p.IsMaternalGrandmother(s)},  // 本人の祖母
        {"\xA5\xBB\xA4H\xC7U\xA5S\xA7\xCC\xA9n\xA9" "f", p.IsSisterOrSisterInLaw(s)},  // 本人の兄弟姊妹
        {"\xB9\xEA\xC7U\xA5S\xA7\xCC\xA9n\xA9" "f", p.IsFullSisterOf(s)},  // 實の兄弟姊妹
        {"\xB9\xEA\xC7U\xA5S\xA7\xCC\xC7U\xA9" "d\xA1]\xB8q\xB2z\xC7U\xA9n\xA9" "f\xA1^", p.IsBrothersWife(s)},  // 實の兄弟の妻（義理の姊妹）
        {"\xB9\xEA\xA4\xF7\xC7U\xBEi\xA4l\xC7U\xA9" "d\xA1]\xB8q\xB2z\xC7U\xA9n\xA9" "f\xA1^", p.IsAdoptiveBrothersWife(s)},  // 實父の養子の妻（義理の姊妹）
        {"\xA5\xBB\xA4H\xC7U\xAE]", p.IsGranddaughter(s) || p.IsGrandsonsWife(s)},  // 本人の孫
        {"\xB9\xEA\xA4l\xC7U\xA4l", p.IsGranddaughter(s)},  // 實子の子
        {"\xB9\xEA\xA4l\xC7U\xA4l\xC7U\xA9" "d", p.IsGrandsonsWife(s)},  // 實子の子の妻
    };
    for (const auto& t : tests)
        lines.push_back(KinLine(t.label, t.value));
    return lines;
}
