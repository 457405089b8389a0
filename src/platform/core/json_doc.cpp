#include "platform/core/json_doc.h"

#include <fstream>
#include <iterator>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace haulage {

const JsonNode* JsonNode::find(std::string_view key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

std::string JsonNode::brief() const {
    switch (type) {
        case Type::Null: return "null";
        case Type::Bool: return boolean ? "true" : "false";
        case Type::Int: return std::to_string(integer);
        case Type::Float: return fmt::format("{}", number);
        case Type::String: return "\"" + string + "\"";
        case Type::Array: return "an array";
        case Type::Object: return "an object";
    }
    return "?";
}

namespace {

/// Walks the text for the parser and counts the lines it has read, so each parse event can
/// be stamped with its line.
class LineCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCountingIterator() = default;
    LineCountingIterator(const char* p, int* line) : p_(p), line_(line) {}
    reference operator*() const { return *p_; }
    LineCountingIterator& operator++() {
        if (*p_ == '\n') ++*line_;
        ++p_;
        return *this;
    }
    LineCountingIterator operator++(int) {
        auto copy = *this;
        ++*this;
        return copy;
    }
    friend bool operator==(const LineCountingIterator& a, const LineCountingIterator& b) { return a.p_ == b.p_; }

private:
    const char* p_ = nullptr;
    int* line_ = nullptr;
};

class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    TreeBuilder(const int& line, std::string file) : line_(line), file_(std::move(file)) {}

    JsonNode root;
    std::string duplicateKeyError;

    bool null() override { return value(JsonNode{}); }
    bool boolean(bool v) override {
        JsonNode n;
        n.type = JsonNode::Type::Bool;
        n.boolean = v;
        return value(std::move(n));
    }
    bool number_integer(number_integer_t v) override {
        JsonNode n;
        n.type = JsonNode::Type::Int;
        n.integer = v;
        n.number = static_cast<double>(v);
        return value(std::move(n));
    }
    bool number_unsigned(number_unsigned_t v) override { return number_integer(static_cast<number_integer_t>(v)); }
    bool number_float(number_float_t v, const string_t&) override {
        JsonNode n;
        n.type = JsonNode::Type::Float;
        n.number = v;
        return value(std::move(n));
    }
    bool string(string_t& v) override {
        JsonNode n;
        n.type = JsonNode::Type::String;
        n.string = v;
        return value(std::move(n));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        JsonNode n;
        n.type = JsonNode::Type::Object;
        keys_.emplace_back();
        return open(std::move(n));
    }
    bool key(string_t& k) override {
        // Each open object keeps the set of its keys, so a file of many keys is checked in one pass.
        if (!keys_.back().insert(k).second) {
            duplicateKeyError = fmt::format("{}:{}: key \"{}\" appears twice in one object", file_, line_, k);
            return false;
        }
        pendingKey_ = k;
        keyLine_ = line_;  // the key has been read to its closing quote: this is its line
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        JsonNode n;
        n.type = JsonNode::Type::Array;
        return open(std::move(n));
    }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        syntaxError = e.what();
        return false;
    }
    std::string syntaxError;

private:
    /// Places a finished value at the current position; returns where it now lives.
    JsonNode* place(JsonNode n) {
        if (stack_.empty()) {
            n.line = n.line ? n.line : line_;
            root = std::move(n);
            return &root;
        }
        JsonNode& parent = *stack_.back();
        if (parent.type == JsonNode::Type::Object) {
            n.line = keyLine_;
            parent.members.push_back({std::move(pendingKey_), std::move(n)});
            return &parent.members.back().value;
        }
        n.line = line_;
        parent.items.push_back(std::move(n));
        return &parent.items.back();
    }
    bool value(JsonNode n) {
        place(std::move(n));
        return true;
    }
    bool open(JsonNode n) {
        if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            depthError = fmt::format("{}:{}: arrays and objects nest deeper than {} levels", file_, line_, kMaxJsonDepth);
            return false;
        }
        stack_.push_back(place(std::move(n)));
        return true;
    }

public:
    std::string depthError;

private:

    const int& line_;
    std::string file_;
    // Containers being filled. A container only gains a child once the previous child has
    // closed, so the pointers held here never move.
    std::vector<JsonNode*> stack_;
    std::vector<std::unordered_set<std::string>> keys_;  // the keys of each open object
    std::string pendingKey_;
    int keyLine_ = 0;
};

}  // namespace

JsonNode parseJson(const std::string& text, const std::string& file) {
    int line = 1;
    TreeBuilder builder(line, file);
    LineCountingIterator first(text.data(), &line), last(text.data() + text.size(), &line);
    bool ok = false;
    std::string message;
    try {
        ok = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, true);
    } catch (const nlohmann::json::exception& e) {
        message = e.what();
    }
    if (!builder.duplicateKeyError.empty()) throw ContentError(builder.duplicateKeyError);
    if (!builder.depthError.empty()) throw ContentError(builder.depthError);
    if (!ok) {
        // The parser's own words, with our file and line in front.
        if (message.empty()) message = builder.syntaxError;
        throw ContentError(fmt::format("{}:{}: not valid JSON: {}", file, line, message));
    }
    return std::move(builder.root);
}

JsonNode readJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(fmt::format("{}: cannot be read", path));
    // Read to the end or one byte past the limit, whatever the file claims its size is (a
    // device has none).
    std::string text;
    char chunk[64 * 1024];
    while (text.size() <= kMaxJsonFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw ContentError(fmt::format("{}: cannot be read", path));
    if (text.size() > kMaxJsonFileBytes)
        throw ContentError(fmt::format("{}: larger than {} MiB, too large for a content file", path, kMaxJsonFileBytes >> 20));
    return parseJson(text, path);
}

}  // namespace haulage
