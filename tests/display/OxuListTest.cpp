// The owned object list: appending, the three removals handing nodes back, identity tests, and
// freeing in list order.
#include "display/OxuList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes its Id to the shared vector when it is destroyed, which makes the moment and order of
// freeing visible. The vector is not owned and must outlive the node; null turns the record off.
class TTrackedNode : public TOxuNode {
public:
    TTrackedNode(int id, std::vector<int>* freed) : Id(id), Freed(freed) {}
    ~TTrackedNode() override {
        if (Freed != nullptr) {
            Freed->push_back(Id);
        }
    }
    int Id;
    std::vector<int>* Freed;
};

std::vector<int> Ids(const TOxuList& list) {
    std::vector<int> ids;
    for (TOxuNode* n = list.GetNext(nullptr); n != nullptr; n = list.GetNext(n)) {
        ids.push_back(static_cast<TTrackedNode*>(n)->Id);
    }
    // The backward links tell the same story.
    std::vector<int> backwards;
    // Each node is put in front of the earlier ones, so the backward walk comes out in forward
    // order and one comparison checks both sets of links. Every test that calls Ids gets this
    // check.
    for (TOxuNode* n = list.Tail(); n != nullptr; n = n->Prev()) {
        backwards.insert(backwards.begin(), static_cast<TTrackedNode*>(n)->Id);
    }
    EXPECT_EQ(ids, backwards);
    return ids;
}

// A list of nodes 1..count, and the raw pointers to them.
std::vector<TOxuNode*> Fill(TOxuList& list, int count, std::vector<int>* freed = nullptr) {
    std::vector<TOxuNode*> nodes;
    for (int i = 1; i <= count; ++i) {
        auto node = std::make_unique<TTrackedNode>(i, freed);
        // The raw pointer is taken before the move, as the unique_ptr is empty afterwards. It
        // stays valid only while the node lives; the list owns it from here on.
        nodes.push_back(node.get());
        list.Add(std::move(node));
    }
    return nodes;
}

} // namespace

TEST(OxuList, AddKeepsOrderAndIgnoresNull) {
    TOxuList list;
    // Adding null is ignored, and no empty node is linked in.
    list.Add(nullptr);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetNext(nullptr), nullptr);
    auto nodes = Fill(list, 3);
    EXPECT_EQ(list.Head(), nodes[0]);
    EXPECT_EQ(list.Tail(), nodes[2]);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Head()->Prev(), nullptr);
    EXPECT_EQ(list.Tail()->Next(), nullptr);
}

TEST(OxuList, RemovalsHandNodesBack) {
    struct Case {
        const char* Name;
        int Count;
        std::function<std::unique_ptr<TOxuNode>(TOxuList&, std::vector<TOxuNode*>&)> Remove;
        int RemovedId; // 0: nothing comes back
        std::vector<int> Left;
    };
    // Each removal is tried at the head, in the middle or at the tail, on a single node and on
    // nothing, because each changes different links. Cases with a count of 0 must not index the
    // node vector, which is empty then.
    const std::vector<Case> cases{
        {"first of three", 3, [](TOxuList& l, auto&) { return l.RemoveFirst(); }, 1, {2, 3}},
        {"last of three", 3, [](TOxuList& l, auto&) { return l.RemoveLast(); }, 3, {1, 2}},
        {"middle of three", 3, [](TOxuList& l, auto& n) { return l.Remove(n[1]); }, 2, {1, 3}},
        {"head by Remove", 3, [](TOxuList& l, auto& n) { return l.Remove(n[0]); }, 1, {2, 3}},
        {"tail by Remove", 3, [](TOxuList& l, auto& n) { return l.Remove(n[2]); }, 3, {1, 2}},
        {"only node, first", 1, [](TOxuList& l, auto&) { return l.RemoveFirst(); }, 1, {}},
        {"only node, last", 1, [](TOxuList& l, auto&) { return l.RemoveLast(); }, 1, {}},
        {"only node, Remove", 1, [](TOxuList& l, auto& n) { return l.Remove(n[0]); }, 1, {}},
        {"first of none", 0, [](TOxuList& l, auto&) { return l.RemoveFirst(); }, 0, {}},
        {"last of none", 0, [](TOxuList& l, auto&) { return l.RemoveLast(); }, 0, {}},
        {"null from none", 0, [](TOxuList& l, auto&) { return l.Remove(nullptr); }, 0, {}},
        {"null from three", 3, [](TOxuList& l, auto&) { return l.Remove(nullptr); }, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        TOxuList list;
        auto nodes = Fill(list, c.Count);
        std::unique_ptr<TOxuNode> removed = c.Remove(list, nodes);
        if (c.RemovedId == 0) {
            EXPECT_EQ(removed, nullptr) << c.Name;
        } else {
            ASSERT_NE(removed, nullptr) << c.Name;
            EXPECT_EQ(static_cast<TTrackedNode*>(removed.get())->Id, c.RemovedId) << c.Name;
            // The node comes back with both links cleared, so it no longer points into the list it
            // left, and GetNext on it gives null.
            EXPECT_EQ(removed->Next(), nullptr) << c.Name;
            EXPECT_EQ(removed->Prev(), nullptr) << c.Name;
            EXPECT_FALSE(list.Contains(removed.get())) << c.Name;
            EXPECT_EQ(list.GetNext(removed.get()), nullptr) << c.Name;
        }
        EXPECT_EQ(Ids(list), c.Left) << c.Name;
        EXPECT_EQ(list.IsEmpty(), c.Left.empty()) << c.Name;
        // Head and tail must become null together; one left behind after the last removal would
        // point to a node the list no longer owns.
        EXPECT_EQ(list.Head() == nullptr, list.Tail() == nullptr) << c.Name;
    }
}

TEST(OxuList, ContainsTestsIdentity) {
    TOxuList a;
    TOxuList b;
    auto inA = Fill(a, 3);
    // Both lists hold Ids 1 to 3, so inB[1] carries the same Id as inA[1], and only the address
    // tells them apart.
    auto inB = Fill(b, 3);
    EXPECT_FALSE(a.Contains(nullptr));
    EXPECT_TRUE(a.Contains(inA[1]));
    EXPECT_FALSE(a.Contains(inB[1]));
    // A node of another list is not handed out by this one.
    EXPECT_EQ(a.Remove(inB[1]), nullptr);
    // The refused removal must leave the other list's links untouched.
    EXPECT_EQ(Ids(b), (std::vector<int>{1, 2, 3}));
    // This node lives on the stack: handed out as a unique_ptr it would be deleted, so Remove has
    // to refuse it.
    TTrackedNode loose(9, nullptr);
    EXPECT_FALSE(a.Contains(&loose));
    EXPECT_EQ(a.Remove(&loose), nullptr);
}

TEST(OxuList, ClearFreesInListOrderOnce) {
    std::vector<int> freed;
    {
        TOxuList list;
        // Clearing an empty list does nothing and leaves it usable.
        list.Clear();
        Fill(list, 4, &freed);
        list.Clear();
        EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_TRUE(list.IsEmpty());
        // These two are left in the list for its destructor to free at the end of the block.
        Fill(list, 2, &freed);
    }
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 4, 1, 2})); // the destructor clears too
    // A node handed back is the caller's: it outlives the list.
    std::unique_ptr<TOxuNode> kept;
    {
        TOxuList list;
        Fill(list, 2, &freed);
        kept = list.RemoveLast();
    }
    // The list freed only node 1; node 2 is recorded once kept lets it go.
    EXPECT_EQ(freed.back(), 1);
    kept.reset();
    EXPECT_EQ(freed.back(), 2);
}
