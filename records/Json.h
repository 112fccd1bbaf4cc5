// A strict reader of one JSON text, for the game records: objects keep their keys in order, numbers
// are doubles, and anything that is not JSON (a trailing comma, a bare word, a control character in
// a string, nesting deeper than a record needs) is an error with the column where it was found.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TJsonMember;

struct TJsonValue {
    enum class TKind { Null, Bool, Number, String, Array, Object };
    TKind Kind = TKind::Null;
    bool Bool = false;
    double Number = 0;
    std::string String;
    std::vector<TJsonValue> Items;    // Array
    std::vector<TJsonMember> Members; // Object, in the text's order

    // The member of that name, or nullptr.
    const TJsonValue* Find(std::string_view key) const;
};

struct TJsonMember {
    std::string Key;
    TJsonValue Value;
};

struct TJsonError {
    std::size_t Column = 0; // 1-based
    std::string Message;
};

// Parses text as one JSON value with nothing after it but blanks; nesting at most maxDepth deep.
// Returns false and fills error on the first fault.
bool ParseJson(std::string_view text, TJsonValue& value, TJsonError& error, int maxDepth = 8);
