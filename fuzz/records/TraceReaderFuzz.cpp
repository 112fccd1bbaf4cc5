// Arbitrary bytes as a game record file: the reader either refuses them with a line number inside
// the text, or reads games that write out as text which reads back as the same text.
#include "records/TraceReader.h"
#include "records/TraceWriter.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Written(const std::vector<TGameRecord>& games) {
    std::ostringstream out;
    for (const TGameRecord& game : games) {
        WriteTrace(out, game);
    }
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::vector<TGameRecord> games;
    try {
        games = ReadTrace(in);
    } catch (const ETraceError& e) {
        if (e.Line < 1 || std::size_t(e.Line) > size + 1) {
            std::abort();
        }
        return 0;
    }
    const std::string written = Written(games);
    std::istringstream again(written);
    try {
        if (Written(ReadTrace(again)) != written) {
            std::abort();
        }
    } catch (const ETraceError&) {
        std::abort(); // what the writer wrote must read back
    }
    return 0;
}
