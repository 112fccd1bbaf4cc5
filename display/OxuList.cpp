/*
 * Keeps the chain in raw pointers: Add releases the unique_ptr into it, and the removals wrap the
 * node in a new one. HeadNode and TailNode are either both null or both set, and a node leaves
 * with both links null, so it can be added again.
 */
#include "display/OxuList.h"

TOxuList::~TOxuList() {
    Clear();
}

void TOxuList::Add(std::unique_ptr<TOxuNode> node) {
    if (!node) {
        return;
    }
    TOxuNode* raw = node.release();
    raw->PrevNode = TailNode;
    raw->NextNode = nullptr;
    if (TailNode != nullptr) {
        TailNode->NextNode = raw;
    } else {
        HeadNode = raw;
    }
    TailNode = raw;
}

std::unique_ptr<TOxuNode> TOxuList::RemoveFirst() {
    TOxuNode* node = HeadNode;
    if (node == nullptr) {
        return nullptr;
    }
    HeadNode = node->NextNode;
    node->NextNode = nullptr;
    if (HeadNode != nullptr) {
        HeadNode->PrevNode = nullptr;
    } else {
        // The last node is gone: a stale TailNode would make the next Add link onto the removed
        // node.
        TailNode = nullptr;
    }
    return std::unique_ptr<TOxuNode>(node);
}

std::unique_ptr<TOxuNode> TOxuList::RemoveLast() {
    TOxuNode* node = TailNode;
    if (node == nullptr) {
        return nullptr;
    }
    TailNode = node->PrevNode;
    node->PrevNode = nullptr;
    if (TailNode != nullptr) {
        TailNode->NextNode = nullptr;
    } else {
        HeadNode = nullptr;
    }
    return std::unique_ptr<TOxuNode>(node);
}

std::unique_ptr<TOxuNode> TOxuList::Remove(TOxuNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    // The ends are taken first, so past the Contains check the node has a neighbour on both sides
    // and the splice needs no null tests.
    if (node == HeadNode) {
        return RemoveFirst();
    }
    if (node == TailNode) {
        return RemoveLast();
    }
    // Handing out a node that this list does not own would free it twice; such a node is left
    // alone.
    if (!Contains(node)) {
        return nullptr;
    }
    node->PrevNode->NextNode = node->NextNode;
    node->NextNode->PrevNode = node->PrevNode;
    node->NextNode = nullptr;
    node->PrevNode = nullptr;
    return std::unique_ptr<TOxuNode>(node);
}

// In a walk that removes nodes, fetch the successor before the removal, which clears the link and
// would end the walk there.
TOxuNode* TOxuList::GetNext(const TOxuNode* node) const {
    return node == nullptr ? HeadNode : node->NextNode;
}

bool TOxuList::Contains(const TOxuNode* node) const {
    for (const TOxuNode* n = HeadNode; n != nullptr; n = n->NextNode) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

void TOxuList::Clear() {
    while (std::unique_ptr<TOxuNode> node = RemoveFirst()) {
        // The node is freed here, through its virtual destructor.
    }
}
