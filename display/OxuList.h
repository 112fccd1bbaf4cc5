// The owned, doubly linked list of the image and display library: nodes carry their own links, the
// list owns what is linked into it, and the removals hand ownership back to the caller.
#pragma once

#include <memory>

class TOxuList;

class TOxuNode {
public:
    TOxuNode() = default;
    virtual ~TOxuNode() = default;
    TOxuNode(const TOxuNode&) = delete;
    TOxuNode& operator=(const TOxuNode&) = delete;

    TOxuNode* Next() const { return NextNode; }
    TOxuNode* Prev() const { return PrevNode; }

private:
    friend class TOxuList;
    TOxuNode* NextNode = nullptr;
    TOxuNode* PrevNode = nullptr;
};

class TOxuList {
public:
    TOxuList() = default;
    virtual ~TOxuList();
    TOxuList(const TOxuList&) = delete;
    TOxuList& operator=(const TOxuList&) = delete;

    // Appends the node after the tail and takes ownership; nullptr is ignored. The node must be in
    // no list.
    void Add(std::unique_ptr<TOxuNode> node);
    std::unique_ptr<TOxuNode> RemoveFirst();
    std::unique_ptr<TOxuNode> RemoveLast();
    // Unlinks a node of this list and hands it back; nullptr, or a node that is not in this list,
    // gives nullptr and changes nothing.
    std::unique_ptr<TOxuNode> Remove(TOxuNode* node);
    // The head for nullptr, otherwise the node's successor.
    TOxuNode* GetNext(const TOxuNode* node) const;
    // Whether this very object is linked in this list.
    bool Contains(const TOxuNode* node) const;
    bool IsEmpty() const { return HeadNode == nullptr; }
    // Frees every node, first to last.
    void Clear();

    TOxuNode* Head() const { return HeadNode; }
    TOxuNode* Tail() const { return TailNode; }

private:
    TOxuNode* HeadNode = nullptr;
    TOxuNode* TailNode = nullptr;
};
