#include "platform/core/Profile.h"

#include "platform/core/FileReplace.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// One line of the file as it was read, without its line ending, and what it is. Names and values
// are kept as offsets into Raw, so lines can move without dangling views.
struct TLine {
    enum class TKind { Other, Section, Key } Kind = TKind::Other;
    std::string Raw;
    std::string Eol; // the line ending as read; empty for a new line or a last one without any
    size_t NameStart = 0, NameSize = 0;
    size_t ValueStart = 0, ValueSize = 0;
    std::string_view Name() const { return std::string_view(Raw).substr(NameStart, NameSize); }
    std::string_view Value() const { return std::string_view(Raw).substr(ValueStart, ValueSize); }
};

TLine PlainLine(std::string raw) {
    TLine line;
    line.Raw = std::move(raw);
    return line;
}

bool IsBlankLine(std::string_view raw) {
    return std::all_of(raw.begin(), raw.end(), IsBlank);
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct TIniFile {
    std::vector<TLine> Lines;
    std::string Bom;        // a UTF-8 byte-order mark at the start, kept on writing
    std::string Eol = "\n"; // the file's first line ending, given to new lines
};

void Classify(TLine& line) {
    const std::string_view raw = line.Raw;
    const std::string_view text = Trim(raw);
    auto at = [&](std::string_view part) { return size_t(part.data() - raw.data()); };
    if (!text.empty() && text.front() == '[') {
        const std::string_view name = Trim(text.substr(1, text.find(']') - 1));
        line.Kind = TLine::TKind::Section;
        line.NameStart = at(name);
        line.NameSize = name.size();
    } else if (!text.empty() && text.front() != ';' && text.find('=') != std::string_view::npos) {
        const size_t eq = text.find('=');
        const std::string_view name = Trim(text.substr(0, eq));
        const std::string_view value = Trim(text.substr(eq + 1));
        line.Kind = TLine::TKind::Key;
        line.NameStart = at(name);
        line.NameSize = name.size();
        line.ValueStart = at(value);
        line.ValueSize = value.size();
    }
}

// Splits text into lines at LF, CR LF and CR alone.
TIniFile ParseIni(std::string_view content) {
    TIniFile ini;
    if (content.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        ini.Bom = ByteOrderMark;
        content.remove_prefix(ByteOrderMark.size());
    }
    bool firstBreak = true;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = std::min(content.find_first_of("\r\n", start), content.size());
        // The ending is one of three fixed strings; taken from them rather than cut from the
        // content, which g++ 12 at -O3 misreads as an overlapping copy.
        std::string_view eol;
        if (end < content.size()) {
            eol = content.compare(end, 2, "\r\n") == 0 ? "\r\n"
                  : content[end] == '\r'               ? "\r"
                                                       : "\n";
        }
        const size_t next = end + eol.size();
        TLine line = PlainLine(std::string(content.substr(start, end - start)));
        line.Eol = eol;
        if (firstBreak && !line.Eol.empty()) {
            ini.Eol = line.Eol;
            firstBreak = false;
        }
        Classify(line);
        ini.Lines.push_back(std::move(line));
        start = next;
    }
    return ini;
}

std::string IniText(const TIniFile& ini) {
    std::string text = ini.Bom;
    for (const TLine& line : ini.Lines) {
        text += line.Raw;
        text += line.Eol.empty() ? ini.Eol : line.Eol;
    }
    return text;
}

// The file's lines; an empty list for a missing file, nothing when it cannot be read or is not a
// regular file.
std::optional<TIniFile> ReadIni(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) {
        return TIniFile{};
    }
    if (ec || status.type() != fs::file_type::regular) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return ParseIni(content);
}

// Index of the first header of the section, or the number of lines.
size_t FindSection(const TIniFile& ini, std::string_view section) {
    for (size_t i = 0; i < ini.Lines.size(); ++i) {
        if (ini.Lines[i].Kind == TLine::TKind::Section &&
            SameAsciiText(ini.Lines[i].Name(), section)) {
            return i;
        }
    }
    return ini.Lines.size();
}

size_t SectionEnd(const TIniFile& ini, size_t header) {
    size_t i = header + 1;
    while (i < ini.Lines.size() && ini.Lines[i].Kind != TLine::TKind::Section) {
        ++i;
    }
    return i;
}

// The lines of the first section of the name, after its header, as [first, end); empty when the
// section is missing.
std::pair<size_t, size_t> SectionLines(const TIniFile& ini, std::string_view section) {
    const size_t header = FindSection(ini, Trim(section));
    if (header == ini.Lines.size()) {
        return {header, header};
    }
    return {header + 1, SectionEnd(ini, header)};
}

size_t FindKey(const TIniFile& ini, size_t first, size_t end, std::string_view key) {
    for (size_t i = first; i < end; ++i) {
        if (ini.Lines[i].Kind == TLine::TKind::Key && SameAsciiText(ini.Lines[i].Name(), key)) {
            return i;
        }
    }
    return end;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The value of a key line as the readers give it.
std::string_view ReadValue(const TLine& line) {
    return Unquoted(line.Value());
}

// At most maxBytes bytes of a value, never cut inside a UTF-8 character.
std::string_view Cut(std::string_view value, size_t maxBytes) {
    return value.substr(0, Utf8PrefixLength(value, maxBytes));
}

// The value as it goes into the file: in double quotes when reading would otherwise trim its
// blanks or take its own quotes off.
std::string StoredValue(std::string_view value) {
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                           IsQuote(value.front()) || IsQuote(value.back()))) {
        return "\"" + std::string(value) + "\"";
    }
    return std::string(value);
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsValidEntry(std::string_view section, std::string_view key, std::string_view value) {
    return !HasLineBreakOrNul(section) && !HasLineBreakOrNul(key) && !HasLineBreakOrNul(value) &&
           section.find(']') == std::string_view::npos && !key.empty() &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';';
}

// Sets one key in the lines read; section and key are trimmed.
void SetValue(TIniFile& ini, std::string_view section, std::string_view key,
              std::string_view value) {
    auto& lines = ini.Lines;
    const std::string stored = StoredValue(value);
    const size_t header = FindSection(ini, section);
    if (header == lines.size()) {
        if (!lines.empty() && !IsBlankLine(lines.back().Raw)) {
            lines.push_back(PlainLine(""));
        }
        for (std::string raw :
             {"[" + std::string(section) + "]", std::string(key) + "=" + stored}) {
            lines.push_back(PlainLine(std::move(raw)));
            Classify(lines.back());
        }
        return;
    }
    const size_t end = SectionEnd(ini, header);
    const size_t line = FindKey(ini, header + 1, end, key);
    if (line < end) {
        // The key keeps its spelling and the blanks around its equals sign; an empty value
        // ends the line at the sign, so that writing it again leaves the line as it is.
        TLine& keyLine = lines[line];
        std::string_view kept = std::string_view(keyLine.Raw).substr(0, keyLine.ValueStart);
        while (stored.empty() && !kept.empty() && IsBlank(kept.back())) {
            kept.remove_suffix(1);
        }
        keyLine.Raw = std::string(kept) + stored;
        Classify(keyLine);
        return;
    }
    // After the section's last key line, so that comments and blank lines closing the section
    // stay where they are; right after the header in a section without keys.
    size_t at = header + 1;
    for (size_t i = header + 1; i < end; ++i) {
        if (lines[i].Kind == TLine::TKind::Key) {
            at = i + 1;
        }
    }
    TLine keyLine = PlainLine(std::string(key) + "=" + stored);
    Classify(keyLine);
    lines.insert(lines.begin() + std::ptrdiff_t(at), std::move(keyLine));
}

} // namespace

uint32_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, char* returned, uint32_t size,
                                 std::string_view fileName) {
    if (returned == nullptr || size == 0) {
        return 0;
    }
    std::string value(defaultValue);
    try {
        const std::optional<TIniFile> ini = ReadIni(fs::path(fileName));
        if (ini) {
            const auto [first, end] = SectionLines(*ini, section);
            const size_t line = FindKey(*ini, first, end, Trim(key));
            if (line < end) {
                value = ReadValue(ini->Lines[line]);
            }
        }
    } catch (const std::exception&) {
        // A file that cannot be read (or not held in memory) gives the default.
    }
    const std::string_view cut = Cut(value, size - 1);
    std::memcpy(returned, cut.data(), cut.size());
    returned[cut.size()] = '\0';
    return uint32_t(cut.size());
}

std::vector<TProfileKey> GetPrivateProfileSection(std::string_view section,
                                                  std::string_view fileName, size_t maxValueBytes) {
    try {
        const std::optional<TIniFile> ini = ReadIni(fs::path(fileName));
        if (!ini) {
            return {};
        }
        const auto [first, end] = SectionLines(*ini, section);
        std::vector<TProfileKey> keys;
        std::unordered_set<std::string> seen; // folded names; a key's later lines do not count
        for (size_t i = first; i < end; ++i) {
            const TLine& line = ini->Lines[i];
            if (line.Kind == TLine::TKind::Key &&
                seen.insert(FoldedProfileName(line.Name())).second) {
                keys.push_back(
                    {std::string(line.Name()), std::string(Cut(ReadValue(line), maxValueBytes))});
            }
        }
        return keys;
    } catch (const std::exception&) {
        return {}; // as a file that cannot be read: never a part of the section
    }
}

std::string FoldedProfileName(std::string_view name) {
    std::string folded(Trim(name));
    std::transform(folded.begin(), folded.end(), folded.begin(), AsciiLower);
    return folded;
}

bool CanStoreProfileString(const TProfileString& entry) {
    return IsValidEntry(Trim(entry.Section), Trim(entry.Key), entry.Value);
}

bool WritePrivateProfileStrings(const std::vector<TProfileString>& entries,
                                std::string_view fileName, std::string* why) {
    std::string reason;
    const bool ok = [&] {
        if (!std::all_of(entries.begin(), entries.end(), CanStoreProfileString)) {
            reason = "a value would break the file's lines";
            return false;
        }
        if (fileName.empty()) {
            reason = "no file name";
            return false;
        }
        try {
            fs::path path(fileName);
            std::error_code ec;
            // The settings are the user's own, in their own folder: a link there is one they made
            // (to keep their settings elsewhere), so the file it names is replaced, keeping it.
            if (fs::is_symlink(path, ec)) {
                path = fs::canonical(path);
            }
            std::optional<TIniFile> ini = ReadIni(path);
            if (!ini) {
                reason = "the file cannot be read"; // and is never replaced
                return false;
            }
            for (const TProfileString& entry : entries) {
                SetValue(*ini, Trim(entry.Section), Trim(entry.Key), entry.Value);
            }
            return ReplaceFileContents(path.string(), IniText(*ini), reason);
        } catch (const std::exception& e) {
            reason = e.what();
            return false;
        }
    }();
    if (!ok && why != nullptr) {
        *why = reason;
    }
    return ok;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName) {
    return WritePrivateProfileStrings(
        {{std::string(section), std::string(key), std::string(value)}}, fileName);
}

} // namespace platform
