#pragma once
// A JSON document (comments allowed) in which every value knows the line it starts on, so
// that content errors can name their position: "file:line: what is wrong".

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace haulage {

/// Bad content: the message is "file:line: object path: field: what is wrong" or as much of
/// it as applies.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JsonMember;

struct JsonNode {
    enum class Type { Null, Bool, Int, Float, String, Array, Object };
    Type type = Type::Null;
    int line = 0;
    bool boolean = false;
    std::int64_t integer = 0;
    double number = 0;  ///< also set for Int
    std::string string;
    std::vector<JsonNode> items;                             ///< Array
    std::vector<JsonMember> members;                         ///< Object, in file order

    bool isNumber() const { return type == Type::Int || type == Type::Float; }
    /// The member named `key`, or null.
    const JsonNode* find(std::string_view key) const;
    /// "null", "true", "3", "1.5", "\"text\"", "an array", "an object": for error messages.
    std::string brief() const;
};

struct JsonMember {
    std::string key;
    JsonNode value;
};

/// How deep arrays and objects may nest in a content file.
constexpr int kMaxJsonDepth = 200;
/// The largest content file read, in bytes.
constexpr std::size_t kMaxJsonFileBytes = 32 * 1024 * 1024;

/// Parses `text`; throws ContentError naming `file` and the line of the first syntax error,
/// duplicate key, or nesting deeper than kMaxJsonDepth.
JsonNode parseJson(const std::string& text, const std::string& file);
/// Reads and parses a file; throws ContentError if it cannot be read, is larger than
/// kMaxJsonFileBytes, or cannot be parsed.
JsonNode readJsonFile(const std::string& path);

}  // namespace haulage
