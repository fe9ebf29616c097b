// get_command through its export frame. The input is a stored template record
// and, after a separator line, the data text of one ticket. Two more parts,
// when present, are a layout and a style document that go into the record as
// its "innerJson" and "innerStyleJson" texts: the fuzzer then changes those
// documents directly instead of through the record's string escapes.
//
// Contracts checked beyond the sanitizers: the status is one get_command
// returns; a success writes "%02X " per byte and a final NUL; a buffer one
// byte short gives 2 and stays untouched.
#include "orva_pos_sdk.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "fuzz_support.h"

namespace {

constexpr char kGroup[] = "F";
constexpr char kName[] = "N";

// Room for the largest command a rendering may produce (16 MiB) as
// hexadecimal text with its NUL.
constexpr size_t kOutSize = 3 * (size_t(16) << 20) + 1;

bool IsDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsHexText(const char* text, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        const char* pair = text + 3 * i;
        if (!IsDigit(pair[0]) || !IsDigit(pair[1]) || pair[2] != ' ') return false;
    }
    return text[3 * bytes] == '\0';
}

// The record with the two documents put in as its texts; a record that is no
// JSON object is replaced by one.
std::string WithDocuments(const std::string& record, const std::string& layout, const std::string& style) {
    std::unique_ptr<cJSON, void (*)(cJSON*)> root(cJSON_Parse(record.c_str()), cJSON_Delete);
    if (!cJSON_IsObject(root.get())) root.reset(cJSON_CreateObject());
    cJSON_DeleteItemFromObjectCaseSensitive(root.get(), "innerJson");
    cJSON_DeleteItemFromObjectCaseSensitive(root.get(), "innerStyleJson");
    cJSON_AddStringToObject(root.get(), "innerJson", layout.c_str());
    cJSON_AddStringToObject(root.get(), "innerStyleJson", style.c_str());
    char* printed = cJSON_PrintUnformatted(root.get());
    std::string text = printed != nullptr ? printed : "";
    cJSON_free(printed);
    return text;
}

std::filesystem::path& RecordPath() {
    static std::filesystem::path path;
    return path;
}

std::vector<char>& Out() {
    static std::vector<char> out(kOutSize);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RecordPath() = orva::fuzz::PrepareWorkDirectory() / (std::string(kGroup) + "#" + kName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    using orva::fuzz::Expect;
    std::vector<std::string> parts = orva::fuzz::SplitParts(input, size);
    parts.resize(std::max<size_t>(parts.size(), 2));
    const std::string record = parts.size() >= 4 ? WithDocuments(parts[0], parts[2], parts[3]) : parts[0];
    {
        std::FILE* file = std::fopen(RecordPath().c_str(), "wb");
        if (file == nullptr) return 0;
        std::fwrite(record.data(), 1, record.size(), file);
        std::fclose(file);
    }
    // Exactly the data's bytes, no terminator: a read past them is a finding.
    const std::vector<char> data(parts[1].begin(), parts[1].end());
    const char* dataPointer = data.empty() ? "" : data.data();

    std::vector<char>& out = Out();
    out[0] = '\0';
    const int status = get_command(kGroup, dataPointer, int(data.size()), kName, out.data(), int(out.size()));
    Expect(status == ORVA_STATUS_SUCCESS || status == ORVA_STATUS_JSON_FORMAT_ERROR ||
               status == ORVA_STATUS_MEMORY_NOT_ENOUGH || status == ORVA_STATUS_TEMPLATE_NOT_EXIST ||
               status == ORVA_STATUS_UNKNOWN_ERROR,
           "get_command returned an unknown status");
    if (status != ORVA_STATUS_SUCCESS) return 0;

    const size_t length = std::strlen(out.data());
    Expect(length % 3 == 0 && IsHexText(out.data(), length / 3), "get_command wrote malformed hexadecimal text");

    // One byte short of 3n + 1: nothing may be written.
    std::vector<char> tight(length + 1, '\x55');
    const int again = get_command(kGroup, dataPointer, int(data.size()), kName, tight.data(), int(length));
    Expect(again == ORVA_STATUS_MEMORY_NOT_ENOUGH, "a buffer one byte short did not give status 2");
    for (char c : tight) Expect(c == '\x55', "a buffer that was too small was written to");
    return 0;
}
