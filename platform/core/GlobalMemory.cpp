/*
 * Implements a handle-based global heap on ordinary memory. Handles index a table of blocks, and
 * freed slots are used again, the last freed first. A block can lose its bytes and keep its
 * handle: once discarded it has size 0, cannot be locked, and comes back through GlobalReAlloc
 * with a size above 0. Locks hold a block in place, so resizing and GlobalCompact leave locked
 * blocks alone. bytesInUse follows the block sizes and is what the memory limit is tested against.
 */
#include "platform/core/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct TBlock {
    bool InUse = false;
    uint16_t Flags = 0; // GMEM_MOVEABLE and GMEM_DISCARDABLE as given
    bool Discarded = false;
    uint8_t LockCount = 0;
    uint32_t Size = 0;
    std::unique_ptr<uint8_t[]> Bytes;
};

// Slot i holds handle i + 1, so that 0 is never a valid handle.
std::vector<TBlock> blocks;
std::vector<uint16_t> freeSlots;
std::optional<uint32_t> memoryLimit;
uint64_t bytesInUse = 0;
uint32_t blocksInUse = 0;

// The pointer holds only until GlobalAlloc next grows the table, so it must not be kept across
// calls.
TBlock* Find(HGLOBAL handle) {
    if (handle == 0 || handle > blocks.size() || !blocks[handle - 1].InUse) {
        return nullptr;
    }
    return &blocks[handle - 1];
}

bool Affordable(uint64_t extra) {
    return !memoryLimit || bytesInUse + extra <= *memoryLimit;
}

// New storage of the given size, or nullptr when the limit or the system refuses it.
std::unique_ptr<uint8_t[]> NewStorage(uint32_t bytes, uint64_t released, bool zero) {
    // released is the size of the storage being replaced, so only growth counts: with a limit of
    // 1000 and 900 in use, resizing a block from 300 to 400 just fits.
    if (bytes > GlobalMaxBlockSize ||
        !Affordable(uint64_t(bytes) - std::min<uint64_t>(bytes, released))) {
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> storage(zero ? new (std::nothrow) uint8_t[bytes]()
                                            : new (std::nothrow) uint8_t[bytes]);
    return storage;
}

// The slot, flags and handle stay, so the block can be filled again later.
void Discard(TBlock& b) {
    bytesInUse -= b.Size;
    b.Bytes.reset();
    b.Size = 0;
    b.Discarded = true;
}

} // namespace

HGLOBAL GlobalAlloc(uint16_t flags, uint32_t bytes) {
    uint16_t slot;
    if (!freeSlots.empty()) {
        // Only looked at here and taken off the list once the storage exists, so a failed
        // allocation changes nothing.
        slot = freeSlots.back();
    } else if (blocks.size() < 0xFFFF) {
        slot = static_cast<uint16_t>(blocks.size());
    } else {
        return 0;
    }
    TBlock fresh;
    if (bytes > 0) {
        fresh.Bytes = NewStorage(bytes, 0, (flags & GMEM_ZEROINIT) != 0);
        if (!fresh.Bytes) {
            return 0;
        }
        fresh.Size = bytes;
    } else {
        // A request for 0 bytes gives a valid handle to a block that starts out discarded.
        fresh.Discarded = true;
    }
    fresh.InUse = true;
    fresh.Flags = flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE);
    if (slot == blocks.size()) {
        blocks.emplace_back();
    } else {
        freeSlots.pop_back();
    }
    blocks[slot] = std::move(fresh);
    bytesInUse += bytes;
    ++blocksInUse;
    return static_cast<HGLOBAL>(slot + 1);
}

void* GlobalLock(HGLOBAL handle) {
    TBlock* b = Find(handle);
    // A 256th lock is refused, since the 8-bit count would wrap to 0 and the block would seem
    // unlocked.
    if (b == nullptr || b->Discarded || b->LockCount == 0xFF) {
        return nullptr;
    }
    ++b->LockCount;
    return b->Bytes.get();
}

bool GlobalUnlock(HGLOBAL handle) {
    TBlock* b = Find(handle);
    if (b == nullptr || b->LockCount == 0) {
        return false;
    }
    --b->LockCount;
    // False means the last lock is gone, but also that the handle was bad or the block was not
    // locked.
    return b->LockCount > 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, uint32_t bytes, uint16_t flags) {
    TBlock* b = Find(handle);
    if (b == nullptr) {
        return 0;
    }
    // Changes only the discardable flag and ignores bytes; it comes before the lock test, so it
    // works on a locked block too.
    if (flags & GMEM_MODIFY) {
        b->Flags =
            static_cast<uint16_t>((b->Flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE));
        return handle;
    }
    // A locked block keeps its address until it is unlocked, so it can be neither moved nor
    // discarded.
    if (b->LockCount > 0) {
        return 0;
    }
    if (bytes == 0) {
        if (!(b->Flags & GMEM_MOVEABLE)) {
            return 0;
        }
        if (!b->Discarded) {
            Discard(*b);
        }
        return handle;
    }
    std::unique_ptr<uint8_t[]> storage = NewStorage(bytes, b->Size, (flags & GMEM_ZEROINIT) != 0);
    if (!storage) {
        return 0;
    }
    // A discarded block has nothing to copy. When growing with GMEM_ZEROINIT, the bytes past the
    // old size stay zero.
    if (b->Bytes) {
        std::memcpy(storage.get(), b->Bytes.get(), std::min(bytes, b->Size));
    }
    bytesInUse = bytesInUse - b->Size + bytes;
    b->Bytes = std::move(storage);
    b->Size = bytes;
    b->Discarded = false;
    return handle;
}

uint16_t GlobalFlags(HGLOBAL handle) {
    const TBlock* b = Find(handle);
    if (b == nullptr) {
        return GMEM_INVALID_HANDLE;
    }
    return static_cast<uint16_t>(b->LockCount | (b->Flags & GMEM_DISCARDABLE) |
                                 (b->Discarded ? GMEM_DISCARDED : 0));
}

uint32_t GlobalSize(HGLOBAL handle) {
    const TBlock* b = Find(handle);
    return b == nullptr ? 0 : b->Size;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    TBlock* b = Find(handle);
    if (b == nullptr) {
        return handle;
    }
    bytesInUse -= b->Size;
    *b = TBlock{};
    // Until the slot is reused Find refuses the old handle; after that the same number names the
    // new block.
    freeSlots.push_back(static_cast<uint16_t>(handle - 1));
    --blocksInUse;
    return 0;
}

uint32_t GlobalCompact(uint32_t /*minFree*/) {
    uint32_t released = 0;
    for (TBlock& b : blocks) {
        if (b.InUse && !b.Discarded && b.LockCount == 0 && (b.Flags & GMEM_DISCARDABLE)) {
            // Added first, because Discard sets the size to 0.
            released += b.Size;
            Discard(b);
        }
    }
    return released;
}

void SetGlobalMemoryLimit(std::optional<uint32_t> bytes) {
    // Blocks already held stay even when the limit is below their total; only later requests for
    // storage are refused.
    memoryLimit = bytes;
}

uint32_t GlobalBlockCount() {
    return blocksInUse;
}

uint64_t GlobalBytesInUse() {
    return bytesInUse;
}

} // namespace platform
