// Arbitrary bytes as a settings file: reading any key must give its value or the default, never
// cut inside a UTF-8 character; reading a whole section must give each of its keys once, with the
// value that reading the key alone gives, whole or cut the same way; a write of several keys in two
// sections, with a value taken from the input, must read back while every other value, the
// byte-order mark and the file's other bytes stay as they were, and writing the same again must
// change nothing.
#include "fuzz/ScratchFolder.h"
#include "platform/core/Profile.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string& FileName() {
    static const TScratchFolder folder("profile");
    static const std::string name = folder.Dir + "/pelta.ini";
    return name;
}

std::string Content() {
    return FileContent(FileName());
}

std::string Read(const std::string& section, const std::string& key, uint32_t size) {
    std::string buffer(size + 1, '\x7f');
    const uint32_t n =
        platform::GetPrivateProfileString(section, key, "<none>", buffer.data(), size, FileName());
    if (n >= size || buffer[n] != '\0') {
        std::abort(); // more than the buffer holds, or no terminating NUL
    }
    return buffer.substr(0, n);
}

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// The section read whole and with values cut to small - 1 bytes; the first keys are each read
// alone as well (each such read parses the whole file again, so not every key of a long input).
std::vector<platform::TProfileKey> CheckSection(const std::string& section, uint32_t small) {
    const std::vector<platform::TProfileKey> keys =
        platform::GetPrivateProfileSection(section, FileName());
    const std::vector<platform::TProfileKey> cut =
        platform::GetPrivateProfileSection(section, FileName(), small - 1);
    Check(cut.size() == keys.size());
    std::set<std::string> names;
    for (size_t i = 0; i < keys.size(); ++i) {
        const platform::TProfileKey& key = keys[i];
        Check(names.insert(platform::FoldedProfileName(key.Key)).second); // each key once
        Check(cut[i].Key == key.Key &&
              cut[i].Value ==
                  key.Value.substr(0, platform::Utf8PrefixLength(key.Value, small - 1)));
        if (i < 32) {
            Check(Read(section, key.Key, uint32_t(key.Value.size() + 1)) == key.Value);
        }
    }
    return keys;
}

// The value of key among the keys of a section read whole, as the reader of one key gives it
// with a buffer of 255 bytes; "<none>" when the section has no such key.
std::string Find(const std::vector<platform::TProfileKey>& keys, const std::string& key) {
    for (const platform::TProfileKey& k : keys) {
        if (platform::FoldedProfileName(k.Key) == platform::FoldedProfileName(key)) {
            return k.Value.substr(0, platform::Utf8PrefixLength(k.Value, 254));
        }
    }
    return "<none>";
}

// The settings file: the input as it stands or, when its first byte is odd, the rest of it after
// a start that the harness makes, so that the game's section and a value of the input are found
// without guessing their names: a byte-order mark or none, then "[Options]" and "PlayerName 1="
// with the line ending that the first byte picks.
std::string MakeFile(const std::string& input) {
    if (input.empty() || (input[0] & 1) == 0) {
        return input;
    }
    const auto mode = static_cast<uint8_t>(input[0]);
    static const char* const endings[] = {"\n", "\r\n", "\r", "\n"};
    std::string file = (mode & 2) != 0 ? "\xEF\xBB\xBF" : "";
    file += "[Options]";
    file += endings[(mode >> 2) & 3];
    file += "PlayerName 1=";
    return file + input.substr(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string file = MakeFile(input);
    {
        std::ofstream out(FileName(), std::ios::binary | std::ios::trunc);
        out << file;
    }
    // Fixed keys of the game and one taken from the input's first bytes; at most 6 bytes long,
    // the probe is none of the keys written below.
    const std::string probe = input.substr(0, 6);
    const std::string keys[] = {"PlayerName 1", "Autolevel 2", "MaxPly", probe};
    std::string before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = Read("Options", keys[i], 255);
        // A shorter buffer gives a start of the value, shortened only to keep a character whole.
        const uint32_t small = 1 + uint32_t(i * 3 + size) % 32;
        const std::string cut = Read("Options", keys[i], small);
        Check(before[i].compare(0, cut.size(), cut) == 0);
        Check(cut.size() == platform::Utf8PrefixLength(before[i], small - 1));
    }
    const std::vector<platform::TProfileKey> options = CheckSection("Options", 1 + size % 32);
    for (int i = 0; i < 4; ++i) {
        Check(Find(options, keys[i]) == before[i]); // no key of the section is missed
    }

    // The value: the input's last bytes, as many as the last byte says.
    const size_t valueSize = size == 0 ? 0 : std::min<size_t>(size, data[size - 1] % 64);
    const std::string value = input.substr(size - valueSize);
    const std::vector<platform::TProfileString> entries{
        {"Options", "Sound On", value},
        {"Statistics", "Games Played", "12"},
        {"Options", "Animation", "Normal"},
    };
    const bool breaksLines =
        value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    const bool written = platform::WritePrivateProfileStrings(entries, FileName());
    if (breaksLines) {
        Check(!written && Content() == file); // refused whole
        return 0;
    }
    Check(written); // a readable file in a writable folder must take the write
    const std::string after = Content();
    Check(Read("Options", "Sound On", 255) ==
          value.substr(0, platform::Utf8PrefixLength(value, 254)));
    Check(Read("Statistics", "Games Played", 255) == "12");
    Check(Read("Options", "Animation", 255) == "Normal");
    for (int i = 0; i < 4; ++i) {
        Check(Read("Options", keys[i], 255) == before[i]); // the write changed another value
    }
    Check(Find(CheckSection("Options", 255), "Sound On") == value);
    Check(Find(CheckSection("Statistics", 255), "Games Played") == "12");
    const std::string_view bom = "\xEF\xBB\xBF";
    Check(file.compare(0, bom.size(), bom) != 0 || after.compare(0, bom.size(), bom) == 0);
    Check(platform::WritePrivateProfileStrings(entries, FileName()) && Content() == after);
    return 0;
}
