// The one way the game writes a file: the new text goes to a new file beside the old one, reaches
// the disk, and is renamed over the old one, so that a failure at any step (a full disk, a folder
// that takes no new file, a signal) leaves the old file whole.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Makes fileName hold text: written whole to a new file beside it (named fileName.XXXXXX, with
// the old file's mode, or as the process's mask allows for a new file), flushed to the disk,
// renamed over fileName, and the folder flushed; leftovers of earlier writes cut short are removed
// first. Only where the folder takes no new file is the old file rewritten in place, never
// shortened or written over before the new text has found room. False, the old file as it was and
// no other file left, and why in why (a short text for a message) when any step fails, and also
// when fileName is a symbolic link, not a regular file, or read-only: none of these is ever
// written through or replaced.
bool ReplaceFileContents(const std::string& fileName, std::string_view text, std::string& why);

} // namespace platform
