// A JSON text read into cJSON's nodes held in blocks of one arena: the tree
// cJSON_Parse makes of the same text, node for node (types, names, values,
// the order and links of members), so every reader of cJSON trees reads it,
// but made with a few allocations instead of two or three for each value, and
// freed in one step. The documents of templates and the data of every
// rendering are read so: a receipt's rows are most of its data's values.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cjson/cJSON.h>

#include "model/json.h"

namespace orva::model {

// A read-only document. Its nodes belong to it: never give one to cJSON_Delete,
// cJSON_Detach* or anything that links or unlinks nodes.
class JsonDocument {
public:
    JsonDocument() = default;
    // The nodes stay where they are; the document moved from holds none.
    JsonDocument(JsonDocument&& other) noexcept { *this = std::move(other); }
    JsonDocument& operator=(JsonDocument&& other) noexcept {
        root_ = std::exchange(other.root_, nullptr);
        nodes_ = std::exchange(other.nodes_, 0);
        parsed_ = std::move(other.parsed_);
        blocks_ = std::move(other.blocks_);
        return *this;
    }

    // Reads text up to its first NUL as cJSON_Parse reads it (a byte order
    // mark skipped, anything after the value ignored). A text the reader
    // does not take whole itself (numbers that are not plain JSON numbers,
    // unusual escapes, deep nesting, anything that is not JSON) is handed to
    // cJSON_Parse, so a text is JSON here exactly when it is for cJSON.
    // Throws std::bad_alloc when memory runs out.
    static JsonDocument Read(const std::string& text);
    // The same for a C string (not null).
    static JsonDocument Read(const char* text);

    // The root, or null when the text is not JSON.
    const cJSON* get() const { return root_; }
    explicit operator bool() const { return root_ != nullptr; }
    // The values of the tree, each array and object counted too (0 without one).
    size_t Nodes() const { return nodes_; }
    // Whether cJSON_Parse made the tree (the reader left the text to it).
    bool ParsedByCjson() const { return parsed_ != nullptr; }

private:
    friend class JsonReader;
    const cJSON* root_ = nullptr;
    size_t nodes_ = 0;
    Json parsed_;  // the tree of cJSON_Parse, when the reader left the text to it
    // The arena holding the reader's nodes and texts: blocks of malloc, as
    // they need no zeroing (each node is made whole, each text written).
    struct BlockFree {
        void operator()(unsigned char* block) const noexcept { std::free(block); }
    };
    std::vector<std::unique_ptr<unsigned char, BlockFree>> blocks_;
};

}  // namespace orva::model
