// The walk of a template query reply: the input is the service's reply; the
// downloads of each template's documents return fixed texts.
//
// Contracts checked beyond the sanitizers: the status is 0, 1, 999 or the
// reply's own code, never 2, 3 or 4 (the library's own statuses); a list
// handed over is JSON; no file is created outside the working directory.
#include <cstdint>
#include <filesystem>
#include <string>

#include <cjson/cJSON.h>

#include "cloud/template_retrieval.h"
#include "fuzz_support.h"
#include "orva_pos_sdk.h"

namespace {

namespace fs = std::filesystem;

constexpr char kLayout[] = R"([{"id":1,"key":"k","title":"t","type":"Text","action":"default","value":"x"}])";
constexpr char kStyle[] = R"({"k":{"bold":0,"row_height":"1.2","scale":1,"color":0,"backgroundColor":"#fff",)"
                          R"("align":0,"fontFamily":"SimSun","width":1,"reverse":0}})";
constexpr char kOuter[] = R"({"name":"outer"})";

// A document without a URL downloads nothing, as the real downloads do.
orva::cloud::TemplateDocuments FixedDocuments(const char* layoutUrl, const char* styleUrl, const char* outerUrl) {
    return {layoutUrl != nullptr ? kLayout : "", styleUrl != nullptr ? kStyle : "", outerUrl != nullptr ? kOuter : "",
            {}};
}

fs::path& Work() {
    static fs::path work;
    return work;
}

// Nothing but the working directory may stand beside it.
bool OnlyWorkDirectory() {
    std::error_code ec;
    for (fs::directory_iterator entry(Work().parent_path(), ec), end; !ec && entry != end; entry.increment(ec))
        if (entry->path().filename() != "pos_sdk_temp") return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Runs in a directory of its own: scripts/fuzz starts each target in one.
    Work() = orva::fuzz::PrepareWorkDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using orva::fuzz::Expect;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string out;
    const int status = orva::cloud::parseConditionReply(reply, out, FixedDocuments);

    const cJSON* code = nullptr;
    cJSON* root = cJSON_Parse(reply.c_str());
    if (root != nullptr) code = cJSON_GetObjectItem(root, "code");
    const bool ownCode = cJSON_IsNumber(code) && status == code->valueint;
    cJSON_Delete(root);
    Expect(status == ORVA_STATUS_SUCCESS || status == ORVA_STATUS_JSON_FORMAT_ERROR ||
               status == ORVA_STATUS_UNKNOWN_ERROR || ownCode,
           "a status that is neither 0, 1, 999 nor the reply's code");
    Expect(status != ORVA_STATUS_MEMORY_NOT_ENOUGH && status != ORVA_STATUS_TEMPLATE_NOT_EXIST &&
               status != ORVA_STATUS_DRIVER_ERROR,
           "a service code handed over as one of the library's statuses");
    if (!out.empty()) {
        cJSON* list = cJSON_Parse(out.c_str());
        Expect(cJSON_IsArray(list), "the list handed over is not a JSON array");
        cJSON_Delete(list);
    }
    Expect(OnlyWorkDirectory(), "a record was stored outside the working directory");
    orva::fuzz::ClearWorkDirectory(Work());
    return 0;
}
