#include "platform/core/Profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// One line of the file as it was read (without its '\n'; a '\r' before it stays) and what it is.
// Names and values are kept as offsets into Raw, so lines can move without dangling views.
struct TLine {
    enum class TKind { Other, Section, Key } Kind = TKind::Other;
    std::string Raw;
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
    return std::all_of(raw.begin(), raw.end(), [](char c) { return IsBlank(c) || c == '\r'; });
}

struct TIniFile {
    std::vector<TLine> Lines;
    bool CrLf = false; // the file's first line ends in CR LF: new lines do the same
};

void Classify(TLine& line) {
    const std::string_view raw = line.Raw;
    std::string_view text = raw;
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    text = Trim(text);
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
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    TIniFile ini;
    const size_t firstBreak = content.find('\n');
    ini.CrLf = firstBreak != std::string::npos && firstBreak > 0 && content[firstBreak - 1] == '\r';
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            end = content.size();
        }
        ini.Lines.push_back(PlainLine(content.substr(start, end - start)));
        Classify(ini.Lines.back());
        start = end + 1;
    }
    return ini;
}

// Index of the first header of the section, or the number of lines.
size_t FindSection(const TIniFile& ini, std::string_view section) {
    for (size_t i = 0; i < ini.Lines.size(); ++i) {
        if (ini.Lines[i].Kind == TLine::TKind::Section && SameName(ini.Lines[i].Name(), section)) {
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

size_t FindKey(const TIniFile& ini, size_t header, size_t end, std::string_view key) {
    for (size_t i = header + 1; i < end; ++i) {
        if (ini.Lines[i].Kind == TLine::TKind::Key && SameName(ini.Lines[i].Name(), key)) {
            return i;
        }
    }
    return end;
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Writes the text to a new file beside path and renames it over path; on any failure the new file
// is removed and path is left as it was.
bool ReplaceFile(const fs::path& path, const std::string& text) {
    std::string pattern = path.string() + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return false;
    }
    struct stat old {};
    mode_t mode;
    if (stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            ok = false;
        } else {
            done += size_t(n);
        }
    }
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(pattern.c_str());
    }
    return ok;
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
            const size_t header = FindSection(*ini, Trim(section));
            if (header < ini->Lines.size()) {
                const size_t end = SectionEnd(*ini, header);
                const size_t line = FindKey(*ini, header, end, Trim(key));
                if (line < end) {
                    value = ini->Lines[line].Value();
                }
            }
        }
    } catch (const std::exception&) {
        // A file that cannot be read (or not held in memory) gives the default.
    }
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(returned, value.data(), n);
    returned[n] = '\0';
    return uint32_t(n);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view fileName) {
    section = Trim(section);
    key = Trim(key);
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value) ||
        section.find(']') != std::string_view::npos || key.empty() ||
        key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';' ||
        fileName.empty()) {
        return false;
    }
    try {
        fs::path path(fileName);
        std::error_code ec;
        if (fs::is_symlink(path, ec)) {
            path = fs::canonical(path); // replace the file the link names, keeping the link
        }
        std::optional<TIniFile> ini = ReadIni(path);
        if (!ini) {
            return false; // never replace a file whose contents could not be read
        }
        const std::string eol = ini->CrLf ? "\r" : "";
        const std::string keyLine = std::string(key) + "=" + std::string(value) + eol;
        auto& lines = ini->Lines;
        const size_t header = FindSection(*ini, section);
        if (header == lines.size()) {
            if (!lines.empty() && !IsBlankLine(lines.back().Raw)) {
                lines.push_back(PlainLine(eol));
            }
            lines.push_back(PlainLine("[" + std::string(section) + "]" + eol));
            lines.push_back(PlainLine(keyLine));
        } else {
            const size_t end = SectionEnd(*ini, header);
            const size_t line = FindKey(*ini, header, end, key);
            if (line < end) {
                lines[line].Raw = keyLine;
            } else {
                // After the section's last line that is not blank, so that the blank lines that
                // part it from the next section stay where they are.
                size_t at = end;
                while (at > header + 1 && IsBlankLine(lines[at - 1].Raw)) {
                    --at;
                }
                lines.insert(lines.begin() + std::ptrdiff_t(at), PlainLine(keyLine));
            }
        }
        std::string text;
        for (const TLine& line : lines) {
            text += line.Raw;
            text += '\n';
        }
        return ReplaceFile(path, text);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace platform
