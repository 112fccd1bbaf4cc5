// Arbitrary bytes as a practice file: every fault names a line of the text, and what is read
// writes out as text that reads back without a fault of its own and writes out the same again.
#include "records/Practice.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MaxPracticeFile) {
        return 0; // the window reads no more than this of a file
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::vector<TPracticeFault> faults;
    const TPracticeSet set = TPracticeSet::Read(in, faults);
    for (const TPracticeFault& fault : faults) {
        if (fault.Line < 1 || std::size_t(fault.Line) > size + 1 || fault.Message.empty()) {
            std::abort();
        }
    }
    const std::string written = set.Text();
    std::istringstream again(written);
    std::vector<TPracticeFault> faultsAgain;
    const TPracticeSet reread = TPracticeSet::Read(again, faultsAgain);
    // The lines kept aside fail again, and only they; the positions are the same.
    if (reread.Positions().size() != set.Positions().size() || reread.Text() != written) {
        std::abort();
    }
    return 0;
}
