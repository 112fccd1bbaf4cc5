#include "tools/GameInput.h"

#include "records/RecordFile.h"
#include "records/TraceReader.h"

#include <ostream>

int ForEachGame(const std::string& command, const std::string& fileName, std::istream& in,
                std::ostream& err, const std::function<bool(const TGameRecord&)>& use) {
    const std::string prefix = "pelta-cli " + command + ": ";
    TRecordFile file;
    if (fileName != "-" && !file.Open(fileName)) {
        err << prefix << fileName << ": " << file.Error << '\n';
        return 2;
    }
    std::istream& stream = fileName == "-" ? in : file.Stream();
    const std::string name = fileName == "-" ? "standard input" : fileName;
    TTraceReader reader(stream);
    TGameRecord game;
    int games = 0;
    bool whole = true;
    try {
        while (reader.Next(game)) {
            ++games;
            whole = use(game) && whole;
        }
    } catch (const ETraceError& e) {
        const std::string reason = ReadErrorOf(stream);
        err << prefix << name << ": " << e.Message << (reason.empty() ? "" : ": ") << reason
            << '\n';
        return stream.bad() ? 1 : 2;
    }
    if (games == 0) {
        err << prefix << name << ": it holds no game\n";
        return 1;
    }
    return whole ? 0 : 1;
}
