// The service subcommands name the cause of a failure: the transport's reason
// (a refused port, a service that never answers, a certificate the client
// does not trust) and a setting that is not set, in the message and in the
// library's run-time log line alike.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_service.h"
#include "support/network_printers.h"
#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

class ToolServiceFailure : public ::testing::Test {
protected:
    ScratchDir dir;
};

constexpr const char* kTypesPath = "/pos/third/template/type/list";

// The text after "no reply from URL: " in the message, which the run-time log
// must hold in the same words.
std::string ReasonAfter(const std::string& message, const std::string& head) {
    if (message.rfind(head, 0) != 0) return {};
    std::string reason = message.substr(head.size());
    if (!reason.empty() && reason.back() == '\n') reason.pop_back();
    return reason;
}

TEST_F(ToolServiceFailure, TheTransportsReasonIsInTheMessageAndTheLog) {
    const RefusingPort refusing;
    const LoopbackPort silent(/*listening=*/true);  // takes connections, never answers
    Scenario scenario;
    scenario.types = R"({"code":200,"result":[]})";
    const FakeService service(scenario);
    const std::string refusingBase = "https://127.0.0.1:" + std::to_string(refusing.port());
    const std::string silentBase = "https://127.0.0.1:" + std::to_string(silent.port());
    struct Case {
        const char* name;
        std::string base;
        std::vector<std::string> env;  // besides the service's URL
        std::string reason;            // its start, spelled out
    };
    const Case cases[] = {
        {"refused port", refusingBase, {},
         "Failed to connect to 127.0.0.1 port " + std::to_string(refusing.port()) + " after "},
        {"time-out", silentBase, {"ORVA_POS_CONNECT_TIMEOUT=5", "ORVA_POS_TIMEOUT=1"},
         "Connection timed out after "},  // within the TLS handshake, the transfer's bound,
        // The service's certificate is signed by its own authority, which the
        // system's store (an empty ORVA_POS_CA_BUNDLE) does not hold.
        {"bad certificate", service.base(), {"ORVA_POS_CA_BUNDLE="}, "SSL certificate problem: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> env = c.env;
        env.push_back("ORVA_POS_SERVICE_URL=" + c.base);
        const ToolRun run = RunTool({"types", "--token", "T1"}, "", env);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        const std::string head = "orva-pos: get_template_type: status 1: no reply from " + c.base + kTypesPath + ": ";
        const std::string reason = ReasonAfter(run.err, head);
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find("json format error."), std::string::npos) << run.err;
        // One log line, with the same reason.
        const std::string log = dir.Get("orva_log.log");
        const std::string logged = "no reply from " + c.base + kTypesPath + ": " + reason + " (";
        EXPECT_NE(log.find(logged), std::string::npos) << log;
        EXPECT_EQ(log.find(logged, log.find(logged) + 1), std::string::npos) << log;
        std::filesystem::remove(dir.work() / "orva_log.log");
    }
}

// A setting or option that is missing is named, not "unknown error.".
TEST_F(ToolServiceFailure, AMissingSettingIsNamed) {
    const std::vector<std::string> signIn = {"token", "--app-id", "shop", "--app-secret", "secret", "--grant-type",
                                             "client"};
    const std::string key = "ORVA_POS_SIGN_KEY=0123456789abcdef";
    const std::string iv = "ORVA_POS_SIGN_IV=fedcba9876543210";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string err;
    };
    const Case cases[] = {
        {"no service URL", signIn, {"ORVA_POS_SERVICE_URL=", key, iv},
         "orva-pos: set_app_infos: status 999: no request sent: ORVA_POS_SERVICE_URL is not set\n"},
        {"no signing key", signIn, {"ORVA_POS_SERVICE_URL=https://127.0.0.1:1", "ORVA_POS_SIGN_KEY=", iv},
         "orva-pos: set_app_infos: status 999: no token request sent: ORVA_POS_SIGN_KEY and ORVA_POS_SIGN_IV must be "
         "16 characters each\n"},
        {"no credentials", {"token"}, {"ORVA_POS_SERVICE_URL=", key, iv},
         "orva-pos: get_token: status 999: no token: no credentials are held (set_app_infos)\n"
         "orva-pos: sign in with --app-id, --app-secret and --grant-type (or ORVA_POS_APP_ID, ORVA_POS_APP_SECRET, "
         "ORVA_POS_GRANT_TYPE)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.work() / "isv_token.config");  // no sign-in of an earlier case
        const ToolRun run = RunTool(c.args, "", c.env);
        EXPECT_EQ(run.exitCode, 99);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
