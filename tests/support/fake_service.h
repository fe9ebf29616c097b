// The fake template service (fake_service.py beside this file) as a test
// fixture: started in a directory of its own, stopped by its pid.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <cjson/cJSON.h>

#include "support/child_process.h"

namespace orva::testing {

// One request as the service received it.
struct ServiceRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
    std::string body;
    bool hasSignQuery = false;
    std::string signQuery;  // the decrypted signature of a token request

    // The value of the first header of that name; hasHeader tells an empty one from none.
    bool hasHeader(const std::string& name) const {
        for (const auto& header : headers)
            if (header.first == name) return true;
        return false;
    }
    std::string header(const std::string& name) const {
        for (const auto& header : headers)
            if (header.first == name) return header.second;
        return {};
    }
    // Position of a header in the request, or -1.
    int headerIndex(const std::string& name) const {
        for (size_t i = 0; i < headers.size(); ++i)
            if (headers[i].first == name) return int(i);
        return -1;
    }
};

// What the service accepts and answers (see fake_service.py).
struct Scenario {
    std::string key = "OrvaTestKey16chr";
    std::string iv = "OrvaTestIv16char";
    std::string appId = "APP-1";
    std::string appSecret = "s3cret-Value";
    std::string grandType = "client";
    std::string token = "TK";
    bool checkToken = true;
    std::optional<std::string> tokenReply;  // raw body of every token reply
    int tokenStatus = 200;                  // HTTP status of every token reply
    int healthyTokens = 0;                  // token requests answered as usual before those two apply
    std::string types;                      // raw body of the type list reply
    std::string condition;                  // raw body of the query reply; "{base}" for the service's URL
    std::vector<std::pair<std::string, std::string>> documents;  // name, text at /docs/name
    std::vector<std::pair<std::string, std::string>> redirects;  // name, location
    struct Failure {
        std::string name;
        int status;
        std::string body;
    };
    std::vector<Failure> failures;                    // at /docs/name: that HTTP status and body
    std::vector<std::pair<std::string, int>> stalls;  // name, seconds before an empty 200 reply
    struct Huge {
        std::string name;
        long long bytes;
        bool announced;  // with a Content-Length
    };
    std::vector<Huge> huge;     // at /docs/name: that many bytes of "a"
    long long hugeTypes = 0;    // when not 0: the type list reply is a JSON object of that many bytes

    std::string ToJson() const {
        cJSON* root = cJSON_CreateObject();
        cJSON_AddStringToObject(root, "key", key.c_str());
        cJSON_AddStringToObject(root, "iv", iv.c_str());
        cJSON_AddStringToObject(root, "app_id", appId.c_str());
        cJSON_AddStringToObject(root, "app_secret", appSecret.c_str());
        cJSON_AddStringToObject(root, "grand_type", grandType.c_str());
        cJSON_AddStringToObject(root, "token", token.c_str());
        cJSON_AddBoolToObject(root, "check_token", checkToken);
        if (tokenReply) cJSON_AddStringToObject(root, "token_reply", tokenReply->c_str());
        cJSON_AddNumberToObject(root, "token_status", tokenStatus);
        cJSON_AddNumberToObject(root, "healthy_tokens", healthyTokens);
        cJSON_AddStringToObject(root, "types", types.c_str());
        cJSON_AddStringToObject(root, "condition", condition.c_str());
        cJSON* docs = cJSON_AddObjectToObject(root, "documents");
        for (const auto& doc : documents) cJSON_AddStringToObject(docs, doc.first.c_str(), doc.second.c_str());
        cJSON* moved = cJSON_AddObjectToObject(root, "redirects");
        for (const auto& move : redirects) cJSON_AddStringToObject(moved, move.first.c_str(), move.second.c_str());
        cJSON* failed = cJSON_AddObjectToObject(root, "failures");
        for (const Failure& failure : failures) {
            cJSON* pair = cJSON_AddArrayToObject(failed, failure.name.c_str());
            cJSON_AddItemToArray(pair, cJSON_CreateNumber(failure.status));
            cJSON_AddItemToArray(pair, cJSON_CreateString(failure.body.c_str()));
        }
        cJSON* stalled = cJSON_AddObjectToObject(root, "stalls");
        for (const auto& stall : stalls) cJSON_AddNumberToObject(stalled, stall.first.c_str(), stall.second);
        cJSON* large = cJSON_AddObjectToObject(root, "huge");
        for (const Huge& document : huge) {
            cJSON* pair = cJSON_AddArrayToObject(large, document.name.c_str());
            cJSON_AddItemToArray(pair, cJSON_CreateNumber(double(document.bytes)));
            cJSON_AddItemToArray(pair, cJSON_CreateBool(document.announced));
        }
        if (hugeTypes != 0) cJSON_AddNumberToObject(root, "huge_types", double(hugeTypes));
        char* printed = cJSON_PrintUnformatted(root);
        std::string text = printed;
        cJSON_free(printed);
        cJSON_Delete(root);
        return text;
    }
};

class FakeService {
public:
    static constexpr const char* kTokenPath = "/pos/third/token";
    static constexpr const char* kTypesPath = "/pos/third/template/type/list";
    static constexpr const char* kQueryPath = "/pos/posIsvTemplate/queryIsvRelationBrand";

    // Starts the service with a scenario.
    explicit FakeService(const Scenario& scenario) : dir_(MakeDirectory()) {
        SetScenario(scenario);
        const std::string script = (std::filesystem::path(__FILE__).parent_path() / "fake_service.py").string();
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"python3", script, dir_.string()},
                                                  EnvironmentWith({}), (dir_ / "service.log").string());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(dir_ / "port")) {
            if (!process_->Running() || std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the fake service did not start: " + Read(dir_ / "service.log"));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        port_ = std::stoi(Read(dir_ / "port"));
    }
    ~FakeService() {
        process_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    // Replaces the scenario; the next request reads it.
    void SetScenario(const Scenario& scenario) const {
        const auto fresh = dir_ / "scenario.json.new";
        std::ofstream(fresh, std::ios::binary) << scenario.ToJson();
        std::filesystem::rename(fresh, dir_ / "scenario.json");
    }

    int port() const { return port_; }
    std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string caFile() const { return (dir_ / "ca.pem").string(); }

    // Every request received so far, in order; only those to path when given.
    std::vector<ServiceRequest> Requests(const std::string& path = "") const {
        std::vector<ServiceRequest> requests;
        std::ifstream in(dir_ / "requests.jsonl", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            cJSON* entry = cJSON_Parse(line.c_str());
            if (entry == nullptr) continue;
            ServiceRequest request;
            request.method = Text(entry, "method");
            request.path = Text(entry, "path");
            request.body = Text(entry, "body");
            const cJSON* headers = cJSON_GetObjectItemCaseSensitive(entry, "headers");
            for (const cJSON* pair = headers != nullptr ? headers->child : nullptr; pair != nullptr; pair = pair->next)
                request.headers.emplace_back(cJSON_GetArrayItem(pair, 0)->valuestring,
                                             cJSON_GetArrayItem(pair, 1)->valuestring);
            const cJSON* query = cJSON_GetObjectItemCaseSensitive(entry, "sign_query");
            request.hasSignQuery = cJSON_IsString(query);
            if (request.hasSignQuery) request.signQuery = query->valuestring;
            cJSON_Delete(entry);
            if (path.empty() || request.path == path) requests.push_back(std::move(request));
        }
        return requests;
    }
    size_t Count(const std::string& path) const { return Requests(path).size(); }

private:
    static std::filesystem::path MakeDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orva-service-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        return pattern;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string Text(const cJSON* object, const char* key) {
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
        return cJSON_IsString(item) ? item->valuestring : "";
    }

    std::filesystem::path dir_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

}  // namespace orva::testing
