#include "cloud/template_retrieval.h"

#include <array>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#include "cloud/log_text.h"
#include "cloud/transport.h"
#include "log/easy_log.h"
#include "log/source_location.h"
#include "model/json.h"
#include "model/members.h"
#include "model/template_record.h"
#include "platform/code_page.h"
#include "platform/work_dir.h"

namespace orva::cloud {

namespace {

constexpr const char* kQueryPath = "/pos/posIsvTemplate/queryIsvRelationBrand";
constexpr const char* kQueryRecord = "template_by_types";

// Threads that are joined, in the order they were started, when the group
// goes out of scope: also when starting one of them failed.
class ThreadGroup {
public:
    explicit ThreadGroup(size_t count) { threads_.reserve(count); }
    ~ThreadGroup() {
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    template <class Work>
    void Start(Work&& work) {
        threads_.emplace_back(std::forward<Work>(work));
    }

private:
    std::vector<std::thread> threads_;
};

void LogRefusedName(const std::string& name) {
    EasyLog::GetInstance()->Log(
        kLogWarn,
        ("template \"%s\" not stored: a template id or code holds \"/\" or \"\\\" or is \".\" or \"..\"" +
         SourceLocation("token", "parseConditionReply", __LINE__))
            .c_str(),
        Printable(name).c_str());
}

// Why documents cannot make a record: the failure of their download, or a
// size that no record read back could hold. Empty when they can.
std::string UnusableDocuments(const TemplateDocuments& documents) {
    if (!documents.failure.empty()) return documents.failure;
    const std::uintmax_t total =
        std::uintmax_t(documents.layout.size()) + documents.style.size() + documents.outer.size();
    if (total > model::kMaxRecordBytes)
        return "the documents together hold " + std::to_string(total) + " bytes, more than a record may (" +
               std::to_string(model::kMaxRecordBytes) + ")";
    return {};
}

// Downloads the documents of a template entry, stores them under name and
// changes the entry for the host. False when they are not usable or the
// record was not written: then the entry and the stored record stay as they
// were, and the log says why.
bool StoreEntry(cJSON* entry, const std::string& name, const DocumentFetcher& fetch) {
    const TemplateDocuments documents =
        fetch(model::TextOrNull(entry, "innerJson"), model::TextOrNull(entry, "innerStyleJson"), model::TextOrNull(entry, "outerJson"));
    const std::string unusable = UnusableDocuments(documents);
    if (!unusable.empty()) {
        EasyLog::GetInstance()->Log(
            kLogWarn,
            ("template \"%s\" not stored, its record kept: %s" + SourceLocation("token", "parseConditionReply", __LINE__))
                .c_str(),
            Printable(name).c_str(), unusable.c_str());
        return false;
    }
    const bool stored = writeTemplateRecord(name, documents.layout, documents.style, documents.outer,
                                            model::TextOrNull(entry, "command"), model::TextOrNull(entry, "width"),
                                            model::TextOrNull(entry, "height"));
    cJSON_DeleteItemFromObject(entry, "innerJson");
    cJSON_DeleteItemFromObject(entry, "innerStyleJson");
    cJSON* outer = model::NewNode(cJSON_CreateString(documents.outer.c_str()));
    if (!cJSON_ReplaceItemInObject(entry, "outerJson", outer)) {
        cJSON_Delete(outer);
        throw std::bad_alloc();
    }
    return stored;
}

}  // namespace

std::string buildConditionBody(const char* types, const char* codes) {
    auto list = [](const char* text) { return text == nullptr || *text == '\0' ? std::string("[]") : std::string(text); };
    return "{\"template_types\":" + list(types) + ",\"template_codes\":" + list(codes) + "}";
}

TemplateDocuments fetchTemplateDocuments(const char* layoutUrl, const char* styleUrl, const char* outerUrl) {
    static constexpr std::array<const char*, 3> kDocumentNames = {"layout", "style", "outer"};
    const std::array<const char*, 3> given = {layoutUrl, styleUrl, outerUrl};
    std::array<std::string, 3> urls;
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i] != nullptr) urls[i] = given[i];
    std::array<ReplyBuffer, 3> replies = {ReplyBuffer(model::kMaxRecordBytes), ReplyBuffer(model::kMaxRecordBytes),
                                          ReplyBuffer(model::kMaxRecordBytes)};
    std::array<TransferResult, 3> results;
    {
        ThreadGroup downloads(urls.size());
        for (size_t i = 0; i < urls.size(); ++i)
            if (!urls[i].empty())
                downloads.Start([&urls, &replies, &results, i] { results[i] = downloadText(urls[i], replies[i]); });
    }
    for (size_t i = 0; i < urls.size(); ++i) {
        if (urls[i].empty()) continue;
        const std::string reason = DownloadFailure(results[i], replies[i]);
        if (!reason.empty())
            return TemplateDocuments{{}, {}, {}, std::string(kDocumentNames[i]) + " document " +
                                                     UrlWithoutQuery(urls[i]) + ": " + reason};
    }
    return TemplateDocuments{std::move(replies[0].data), std::move(replies[1].data), std::move(replies[2].data), {}};
}

bool writeTemplateRecord(const std::string& name, const std::string& layout, const std::string& style,
                         const std::string& outer, const char* command, const char* width, const char* height) {
    return recordToFile(name, model::RecordText(layout, style, outer, command, width, height)).written;
}

int parseConditionReply(const std::string& reply, std::string& out, const DocumentFetcher& fetch) {
    model::Json root = model::Parse(reply);
    if (!root) return ORVA_STATUS_JSON_FORMAT_ERROR;
    if (const std::optional<int> failed = ReplyFailure(root.get())) return *failed;
    cJSON* result = model::Member(root.get(), "result");
    if (!cJSON_IsArray(result) || cJSON_GetArraySize(result) == 0) return ORVA_STATUS_JSON_FORMAT_ERROR;

    int status = ORVA_STATUS_SUCCESS;
    bool allStored = true;
    for (cJSON* entry = result->child; entry != nullptr; entry = entry->next) {
        if (model::Has(entry, "command") && model::Has(entry, "innerJson") && model::Has(entry, "innerStyleJson") &&
            model::Has(entry, "outerJson") && model::TextOrNull(entry, "id") != nullptr) {
            // A top-level record name is the id as it came (UTF-8).
            const std::string id = model::TextOrNull(entry, "id");
            if (platform::IsSafeNamePart(id))
                allStored = StoreEntry(entry, id + "#", fetch) && allStored;
            else
                LogRefusedName(id + "#");
        }

        cJSON* items = model::Member(entry, "items");
        if (!cJSON_IsArray(items)) {
            status = ORVA_STATUS_JSON_FORMAT_ERROR;
            continue;
        }
        status = ORVA_STATUS_SUCCESS;
        for (cJSON* item = items->child; item != nullptr; item = item->next) {
            const char* id = model::TextOrNull(item, "id");
            const char* itemCode = model::TextOrNull(item, "code");
            if (id == nullptr || itemCode == nullptr || !model::Has(item, "command") || !model::Has(item, "innerJson") ||
                !model::Has(item, "innerStyleJson") || !model::Has(item, "outerJson"))
                continue;
            const std::string name = platform::Utf8ToAnsi(std::string(id) + "#" + itemCode);
            // The converted name is checked too: a code-page byte can be a separator.
            if (platform::IsSafeNamePart(id) && platform::IsSafeNamePart(itemCode) &&
                !platform::HoldsPathSeparator(name))
                allStored = StoreEntry(item, name, fetch) && allStored;
            else
                LogRefusedName(std::string(id) + "#" + itemCode);
        }
    }
    out = model::PrintJson(result, /*formatted=*/false);
    // A template whose documents were not usable or whose record could not be
    // written would not print: the call failed, though the list still tells
    // the host what the service offers.
    return allStored ? status : ORVA_STATUS_UNKNOWN_ERROR;
}

ServiceText HandOverConditionReply(const std::string& reply, const DocumentFetcher& fetch) {
    try {
        std::string out;
        const int status = parseConditionReply(reply, out, fetch);
        return {status, std::move(out)};
    } catch (const std::exception& e) {
        EasyLog::GetInstance()->LogAt(kLogError, "token", "getTemplateByCondition", __LINE__, e.what());
        return {ORVA_STATUS_UNKNOWN_ERROR, std::nullopt};
    }
}

ServiceText getTemplateByCondition(const char* types, const char* codes) {
    const std::string body = buildConditionBody(types, codes);
    ReplyBuffer reply;
    servicePost(ServiceUrl(kQueryPath), body, reply);
    const platform::WriteOutcome recorded = recordToFile(kQueryRecord, reply.data);
    ServiceText handed = HandOverConditionReply(reply.data, fetchTemplateDocuments);
    // A reply file begun and not finished (a full disk) fails the call as a record does.
    if (handed.status == ORVA_STATUS_SUCCESS && !recorded.written && !recorded.noDirectory)
        handed.status = ORVA_STATUS_UNKNOWN_ERROR;
    return handed;
}

}  // namespace orva::cloud
