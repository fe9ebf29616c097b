// Building template records for tests, and reading get_command's output back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

namespace orva::testing {

using ByteList = std::vector<uint8_t>;

// A style entry with the nine members every element needs, plus extra members
// given as JSON text without braces (for example "\"fontSize\":1").
inline std::string Style(const std::string& extra = "", int bold = 0, const char* rowHeight = "1.2", int align = 0) {
    std::string style = "{\"bold\":" + std::to_string(bold) + ",\"row_height\":\"" + rowHeight +
                        "\",\"scale\":1,\"color\":0,\"backgroundColor\":\"#fff\",\"align\":" +
                        std::to_string(align) + ",\"fontFamily\":\"SimSun\",\"width\":1,\"reverse\":0";
    if (!extra.empty()) style += "," + extra;
    return style + "}";
}

// An element with the five required members and extra members (JSON without braces).
inline std::string Element(const std::string& key, const std::string& type, const std::string& action,
                           const std::string& extra = "") {
    std::string element = "{\"id\":1,\"key\":\"" + key + "\",\"title\":\"t\",\"type\":\"" + type +
                          "\",\"action\":\"" + action + "\"";
    if (!extra.empty()) element += "," + extra;
    return element + "}";
}

// The unformatted text of node, which is freed.
inline std::string PrintedAndFreed(cJSON* node) {
    char* printed = cJSON_PrintUnformatted(node);
    std::string text = printed;
    cJSON_free(printed);
    cJSON_Delete(node);
    return text;
}

// A stored record holding the layout and style documents as JSON texts; a
// label's record also has its height.
inline std::string Record(const std::string& command, const std::string& width, const std::string& layout,
                          const std::string& styles, const std::string& height = "") {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "command", command.c_str());
    cJSON_AddStringToObject(root, "width", width.c_str());
    if (!height.empty()) cJSON_AddStringToObject(root, "height", height.c_str());
    cJSON_AddStringToObject(root, "innerJson", layout.c_str());
    cJSON_AddStringToObject(root, "innerStyleJson", styles.c_str());
    return PrintedAndFreed(root);
}

// The bytes of "%02X " hexadecimal text.
inline ByteList FromHex(const std::string& hex) {
    ByteList bytes;
    for (size_t i = 0; i + 2 < hex.size() + 1; i += 3) bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline ByteList Cat(std::initializer_list<ByteList> parts) {
    ByteList all;
    for (const ByteList& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline ByteList Repeat(uint8_t byte, size_t count) { return ByteList(count, byte); }
inline ByteList Ascii(const std::string& text) { return ByteList(text.begin(), text.end()); }

}  // namespace orva::testing
