/*
 * Turns one JSON text into a tree of TJsonValue by recursive descent. ParseJson makes a
 * TJsonParser for the call; Value looks at the first character and hands over to the method for
 * that kind, and Object and Array call Value again for what they hold. The methods share Pos, the
 * next unread byte, and on success leave it just after what they read. A fault sets Message
 * through Fail and returns false up the whole chain, so Pos stays where reading stopped and Parse
 * can turn it into a column.
 */
#include "records/Json.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace {

// Bounds far above what a record holds (an object of a dozen keys, a script of a few dozen steps),
// so that a hostile line cannot make the reader's work grow with the square of its length.
constexpr std::size_t MaxMembers = 64;
constexpr std::size_t MaxItems = 1024;

// Good for one Parse call, since Pos and Message are not reset. Text is a view, so the characters
// must outlive the parser.
class TJsonParser {
public:
    TJsonParser(std::string_view text, int maxDepth) : Text(text), MaxDepth(maxDepth) {}

    bool Parse(TJsonValue& value, TJsonError& error) {
        // The comma operator skips the trailing blanks before the end is tested. Pos counts from 0
        // and the column from 1; error is left alone on success.
        bool ok =
            Value(value, 0) && (SkipBlanks(), Pos == Text.size() || Fail("text after the value"));
        if (!ok) {
            error = {Pos + 1, Message};
        }
        return ok;
    }

private:
    bool Fail(const char* message) {
        Message = message;
        return false;
    }

    void SkipBlanks() {
        while (Pos < Text.size() &&
               (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\r' || Text[Pos] == '\n')) {
            ++Pos;
        }
    }

    bool Literal(std::string_view word) {
        // Pos moves only on a match, so a misspelt word is reported at the column of its first
        // letter.
        if (Text.substr(Pos, word.size()) != word) {
            return Fail("not a JSON value");
        }
        Pos += word.size();
        return true;
    }

    bool Value(TJsonValue& value, int depth) {
        SkipBlanks();
        if (Pos == Text.size()) {
            return Fail("a value is missing");
        }
        char c = Text[Pos];
        if (c == '{' || c == '[') {
            // depth is the number of containers already open: with a limit of 8, eight may nest
            // and the ninth bracket fails. This also bounds the recursion, and with it the stack.
            if (depth == MaxDepth) {
                return Fail("nested too deeply");
            }
            return c == '{' ? Object(value, depth + 1) : Array(value, depth + 1);
        }
        if (c == '"') {
            value.Kind = TJsonValue::TKind::String;
            return String(value.String);
        }
        if (c == 't' || c == 'f') {
            value.Kind = TJsonValue::TKind::Bool;
            value.Bool = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            value.Kind = TJsonValue::TKind::Null;
            return Literal("null");
        }
        // Whatever is left must be a number; Number refuses any other character with the same
        // message as Literal.
        value.Kind = TJsonValue::TKind::Number;
        return Number(value.Number);
    }

    bool Object(TJsonValue& value, int depth) {
        value.Kind = TJsonValue::TKind::Object;
        ++Pos;
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == '}') {
            ++Pos;
            return true;
        }
        for (;;) {
            SkipBlanks();
            std::string key;
            // This also refuses a trailing comma, since the '}' after it is not a quote.
            if (Pos == Text.size() || Text[Pos] != '"') {
                return Fail("a key in quotes is expected");
            }
            if (!String(key)) {
                return false;
            }
            if (value.Members.size() == MaxMembers) {
                return Fail("an object with too many keys");
            }
            if (value.Find(key) != nullptr) {
                return Fail("a key comes twice");
            }
            SkipBlanks();
            if (Pos == Text.size() || Text[Pos] != ':') {
                return Fail("':' is expected after a key");
            }
            ++Pos;
            value.Members.push_back({std::move(key), TJsonValue{}});
            // The nested call fills the member in place. The reference holds because nothing is
            // added to this Members until the call returns.
            if (!Value(value.Members.back().Value, depth)) {
                return false;
            }
            SkipBlanks();
            if (Pos < Text.size() && Text[Pos] == ',') {
                ++Pos;
                continue;
            }
            if (Pos < Text.size() && Text[Pos] == '}') {
                ++Pos;
                return true;
            }
            return Fail("',' or '}' is expected");
        }
    }

    bool Array(TJsonValue& value, int depth) {
        value.Kind = TJsonValue::TKind::Array;
        ++Pos;
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == ']') {
            ++Pos;
            return true;
        }
        for (;;) {
            if (value.Items.size() == MaxItems) {
                return Fail("an array with too many items");
            }
            value.Items.emplace_back();
            // In [1,] the item after the comma would start with ']', which Number refuses, so a
            // trailing comma fails here.
            if (!Value(value.Items.back(), depth)) {
                return false;
            }
            SkipBlanks();
            if (Pos < Text.size() && Text[Pos] == ',') {
                ++Pos;
                continue;
            }
            if (Pos < Text.size() && Text[Pos] == ']') {
                ++Pos;
                return true;
            }
            return Fail("',' or ']' is expected");
        }
    }

    bool Hex4(uint32_t& unit) {
        if (Text.size() - Pos < 4) {
            return Fail("a \\u escape needs four hex digits");
        }
        // from_chars stops at the first character that is not a hex digit, so 12G4 ends after two
        // and fails the end test. For an unsigned unit it takes no minus sign, and it never takes
        // a 0x prefix.
        auto [end, ec] = std::from_chars(Text.data() + Pos, Text.data() + Pos + 4, unit, 16);
        if (ec != std::errc() || end != Text.data() + Pos + 4) {
            return Fail("a \\u escape needs four hex digits");
        }
        Pos += 4;
        return true;
    }

    // Writes one code point as UTF-8 in one to four bytes: 0xE9 takes the second branch and
    // becomes C3 A9. Escape has joined or refused surrogates before the call, so none arrives
    // here.
    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Escape(std::string& out) {
        if (Pos == Text.size()) {
            return Fail("the string is not closed");
        }
        char c = Text[Pos++];
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return Fail("an unknown escape in a string");
        }
        uint32_t unit = 0;
        if (!Hex4(unit)) {
            return false;
        }
        // A high surrogate takes its partner in the block below, so a low one met here has none.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return Fail("a lone low surrogate in a string");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            uint32_t low = 0;
            // The comma expression steps over the backslash and the u only once both have matched,
            // so that Hex4 starts on the digits.
            if (Text.substr(Pos, 2) != "\\u" || (Pos += 2, !Hex4(low)) || low < 0xDC00 ||
                low > 0xDFFF) {
                return Fail("a high surrogate without its low one");
            }
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
        return true;
    }

    bool String(std::string& out) {
        ++Pos; // the opening quote
        while (Pos < Text.size()) {
            // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the
            // control character test below; unsigned, they pass through as they are.
            auto c = static_cast<unsigned char>(Text[Pos]);
            if (c == '"') {
                ++Pos;
                return true;
            }
            if (c < 0x20) {
                return Fail("a control character in a string");
            }
            ++Pos;
            if (c == '\\') {
                if (!Escape(out)) {
                    return false;
                }
            } else {
                out += static_cast<char>(c);
            }
        }
        return Fail("the string is not closed");
    }

    bool Number(double& number) {
        // JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
        std::size_t start = Pos;
        auto digits = [&] {
            std::size_t from = Pos;
            while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9') {
                ++Pos;
            }
            return Pos - from;
        };
        if (Pos < Text.size() && Text[Pos] == '-') {
            ++Pos;
        }
        std::size_t whole = Pos;
        if (digits() == 0) {
            // Goes back so that a lone minus is reported at its own column.
            Pos = start;
            return Fail("not a JSON value");
        }
        // 0 and 0.5 pass, 012 does not.
        if (Text[whole] == '0' && Pos - whole > 1) {
            return Fail("a number with a leading zero");
        }
        if (Pos < Text.size() && Text[Pos] == '.') {
            ++Pos;
            if (digits() == 0) {
                return Fail("a number without digits after its point");
            }
        }
        if (Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E')) {
            ++Pos;
            if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-')) {
                ++Pos;
            }
            if (digits() == 0) {
                return Fail("a number without digits in its exponent");
            }
        }
        // The grammar is checked first because from_chars alone would also take inf and nan. What
        // is left for it to refuse is a size that a double cannot hold, such as 1e999.
        auto [end, ec] = std::from_chars(Text.data() + start, Text.data() + Pos, number);
        if (ec != std::errc() || end != Text.data() + Pos) {
            return Fail("a number out of range");
        }
        return true;
    }

    std::string_view Text;
    int MaxDepth;
    std::size_t Pos = 0;
    std::string Message;
};

} // namespace

// A value that is not an object has no members and so gives nullptr. The pointer leads into
// Members and must not be used once that vector has grown.
const TJsonValue* TJsonValue::Find(std::string_view key) const {
    for (const TJsonMember& member : Members) {
        if (member.Key == key) {
            return &member.Value;
        }
    }
    return nullptr;
}

bool ParseJson(std::string_view text, TJsonValue& value, TJsonError& error, int maxDepth) {
    // Clears what an earlier parse left; after a fault, value holds the part read so far.
    value = TJsonValue{};
    return TJsonParser(text, maxDepth).Parse(value, error);
}
