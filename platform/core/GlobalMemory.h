// Movable and discardable global memory blocks behind 16-bit handles, with lock counts. The system
// may throw away an unlocked discardable block at any time; GlobalCompact does so for every such
// block, the way memory pressure would, so tests can show that discarded data comes back.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

using HGLOBAL = uint16_t;

inline constexpr uint16_t GMEM_FIXED = 0x0000;
inline constexpr uint16_t GMEM_MOVEABLE = 0x0002;
inline constexpr uint16_t GMEM_ZEROINIT = 0x0040;
inline constexpr uint16_t GMEM_MODIFY = 0x0080;
inline constexpr uint16_t GMEM_DISCARDABLE = 0x0100;
// Bits of GlobalFlags' result besides the lock count in the low byte.
inline constexpr uint16_t GMEM_DISCARDED = 0x4000;
inline constexpr uint16_t GMEM_INVALID_HANDLE = 0x8000;
inline constexpr uint16_t GMEM_LOCKCOUNT = 0x00FF;

// The largest block the table hands out, in bytes.
inline constexpr uint32_t GlobalMaxBlockSize = 16u * 1024u * 1024u;

// A new block of the given size (0 gives a block that is discarded from the start); 0 when the size
// is too large, the memory limit would be passed or all 65,535 handles are in use. Contents are
// undefined unless GMEM_ZEROINIT is given.
HGLOBAL GlobalAlloc(uint16_t flags, uint32_t bytes);
// The block's bytes, counting one lock; nullptr for a discarded block or an invalid handle.
void* GlobalLock(HGLOBAL handle);
// Drops one lock; returns whether the block is still locked.
bool GlobalUnlock(HGLOBAL handle);
// With GMEM_MODIFY: sets the discardable attribute from flags and returns the handle; the size is
// ignored. Otherwise a size of 0 discards an unlocked movable block (the handle stays valid), and
// any other size resizes the unlocked block keeping its contents (a discarded block gets new
// storage). Returns 0 and leaves the block as it was when that is not possible.
HGLOBAL GlobalReAlloc(HGLOBAL handle, uint32_t bytes, uint16_t flags);
// Lock count in the low byte, GMEM_DISCARDABLE and GMEM_DISCARDED; GMEM_INVALID_HANDLE for a bad
// handle.
uint16_t GlobalFlags(HGLOBAL handle);
// The block's size in bytes; 0 when discarded or invalid.
uint32_t GlobalSize(HGLOBAL handle);
// Frees the block, locked or not; returns 0, or the handle when it was not valid.
HGLOBAL GlobalFree(HGLOBAL handle);
// Discards every unlocked discardable block; returns the number of bytes given back.
uint32_t GlobalCompact(uint32_t minFree);

// Test hooks: a limit on the bytes of all present blocks (none by default), and how many blocks and
// bytes are present now.
void SetGlobalMemoryLimit(std::optional<uint32_t> bytes);
uint32_t GlobalBlockCount();
uint64_t GlobalBytesInUse();

} // namespace platform
