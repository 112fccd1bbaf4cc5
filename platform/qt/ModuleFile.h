// A loadable module's file checked before the dynamic loader maps it: the loader maps the segments
// that the ELF headers describe, and a file shorter than they promise faults (SIGBUS) when the
// loader touches the missing pages, instead of failing.
#pragma once

#include <string>

namespace platform {

// Empty when the open file fd holds a shared object of this machine's ELF class and byte order
// whose header tables and segments all lie inside it; else why not, as a short phrase for a
// message ("not an ELF shared object", "cut short: ...").
std::string ModuleFileFault(int fd);

} // namespace platform
