// types, fetch and token: the template service, through the library's cloud exports.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "errors.h"
#include "files.h"
#include "library.h"
#include "record_watch.h"
#include "subcommand.h"

namespace orva::cli {

namespace {

constexpr const char* kWorkDir = "pos_sdk_temp";

// An option's value, else the environment variable's (unset and empty count as not given).
std::optional<std::string> OptionOrEnvironment(const Arguments& args, const char* option, const char* variable) {
    if (auto value = args.Value(option)) return value;
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return std::string(value);
    return std::nullopt;
}

// Readies the access token that the service requests send: the one given by
// --token (or ORVA_POS_TOKEN), else the library's own. A process starts
// without a token in memory; get_token takes it from the last sign-in kept
// in pos_sdk_temp (renewing it when it is too old), as a host that signed in
// would hold it. Returns 0, or the exit code of a failure it reported.
int ReadyToken(const Arguments& args) {
    if (const std::optional<std::string> token = OptionOrEnvironment(args, "--token", "ORVA_POS_TOKEN")) {
        const Outcome set = SetToken(*token);
        return set.status == 0 ? 0 : ReportFailure("set_token", set.status, set.reason);
    }
    const TextResult token = GetToken();
    if (token.status == 0) return 0;
    const int exitCode = ReportFailure("get_token", token);
    std::cerr << "orva-pos: sign in first with orva-pos token, or give --token\n";
    return exitCode;
}

// text as a JSON string: quotes and backslashes escaped.
std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    return json + "\"";
}

// A selection for get_template_by_condition: a JSON array as given, or a
// comma-separated list made into an array of strings. Empty text selects nothing.
std::optional<std::string> Selection(const std::optional<std::string>& given) {
    if (!given || given->empty()) return std::nullopt;
    const size_t first = given->find_first_not_of(" \t");
    if (first != std::string::npos && (*given)[first] == '[') return given;
    std::string array = "[";
    size_t start = 0;
    for (;;) {
        const size_t comma = given->find(',', start);
        if (array.size() > 1) array += ',';
        array += JsonString(given->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return array + "]";
}

int RunTypes(const Arguments& args) {
    args.ExpectPositional(0, 0, "");
    if (int code = ReadyToken(args); code != 0) return code;
    const TextResult result = GetTemplateTypes();
    if (result.status != 0) return ReportFailure("get_template_type", result);
    WriteOutput("-", result.text + "\n");
    return 0;
}

// get_template_by_condition; on a terminal each template is reported on
// standard error as the library stores it.
TextResult FetchTemplates(const std::optional<std::string>& types, const std::optional<std::string>& codes,
                          const RecordSnapshot& before, bool progress) {
    std::optional<RecordWatcher> watcher;
    if (progress) {
        std::cerr << "orva-pos: fetching templates ..." << std::endl;
        watcher.emplace(kWorkDir, before, std::cerr);
    }
    return GetTemplatesByCondition(types, codes);
}

int RunFetch(const Arguments& args) {
    args.ExpectPositional(0, 0, "");
    const std::optional<std::string> types = Selection(args.Value("--types"));
    const std::optional<std::string> codes = Selection(args.Value("--codes"));
    if (int code = ReadyToken(args); code != 0) return code;

    const bool progress = IsTerminal(2);
    const RecordSnapshot before = SnapshotRecords(kWorkDir);
    const TextResult result = FetchTemplates(types, codes, before, progress);
    const std::vector<std::string> stored = ChangedRecords(before, SnapshotRecords(kWorkDir));

    // What was stored is listed even when the call reports a failure: the
    // library may store templates and still give a failing status.
    std::string listing;
    for (const std::string& name : stored) listing += name + "\n";
    if (args.Has("--json")) listing = result.status == 0 ? result.text + "\n" : std::string();
    WriteOutput("-", listing);
    if (progress)
        std::cerr << "orva-pos: " << stored.size() << " template record(s) stored in " << kWorkDir
                  << "/; render one with: orva-pos render --group GROUP --name NAME DATA\n";
    return result.status == 0 ? 0 : ReportFailure("get_template_by_condition", result);
}

// The application's credentials from the options or the environment; nullopt
// when none is given. A secret of "-" is the first line of standard input.
struct Credentials {
    std::string appId;
    std::string appSecret;
    std::string grantType;
};

std::optional<Credentials> GivenCredentials(const Arguments& args) {
    std::optional<std::string> appId = OptionOrEnvironment(args, "--app-id", "ORVA_POS_APP_ID");
    std::optional<std::string> appSecret = OptionOrEnvironment(args, "--app-secret", "ORVA_POS_APP_SECRET");
    std::optional<std::string> grantType = OptionOrEnvironment(args, "--grant-type", "ORVA_POS_GRANT_TYPE");
    if (!appId && !appSecret && !grantType) return std::nullopt;
    if (!appId || !appSecret || !grantType)
        throw UsageError("signing in needs all three of --app-id, --app-secret and --grant-type "
                         "(or ORVA_POS_APP_ID, ORVA_POS_APP_SECRET, ORVA_POS_GRANT_TYPE)");
    if (*appSecret == "-") {
        if (!std::getline(std::cin, *appSecret)) throw ToolError(kExitNoInput, "no secret on standard input");
        if (!appSecret->empty() && appSecret->back() == '\r') appSecret->pop_back();
    }
    return Credentials{*appId, *appSecret, *grantType};
}

int RunToken(const Arguments& args) {
    args.ExpectPositional(0, 0, "");
    const std::optional<Credentials> credentials = GivenCredentials(args);
    if (credentials) {
        const Outcome signedIn = SetAppInfos(credentials->appId, credentials->appSecret, credentials->grantType);
        if (signedIn.status != 0) return ReportFailure("set_app_infos", signedIn.status, signedIn.reason);
    }
    const TextResult token = GetToken();
    if (token.status != 0) {
        const int exitCode = ReportFailure("get_token", token);
        if (!credentials)
            std::cerr << "orva-pos: sign in with --app-id, --app-secret and --grant-type "
                         "(or ORVA_POS_APP_ID, ORVA_POS_APP_SECRET, ORVA_POS_GRANT_TYPE)\n";
        return exitCode;
    }
    WriteOutput("-", token.text + "\n");
    return 0;
}

}  // namespace

// Texts shared by the help of the three service subcommands.
const std::string kServiceSettings =
    "The service is reached with the library's settings (README, \"Settings\"):\n"
    "ORVA_POS_SERVICE_URL, ORVA_POS_SIGN_KEY, ORVA_POS_SIGN_IV, ORVA_POS_CA_BUNDLE,\n"
    "ORVA_POS_KEY_FILE, ORVA_POS_CONNECT_TIMEOUT, ORVA_POS_TIMEOUT. The library keeps\n"
    "the access token of the last sign-in in pos_sdk_temp/isv_token.config of the\n"
    "current directory.\n";
const std::string kTokenOption =
    "  --token TOKEN  use this access token (set_token; default $ORVA_POS_TOKEN)\n"
    "                 instead of the one of the last sign-in (orva-pos token)\n";

const Subcommand kTypesCommand = {
    "types",
    "list the template service's template types",
    "usage: orva-pos types [--token TOKEN]\n"
    "\n"
    "Prints the template service's list of template types (get_template_type) as\n"
    "one line of JSON.\n"
    "\n" + kTokenOption + "\n" + kServiceSettings,
    {{"--token", nullptr, true}},
    RunTypes,
};

const Subcommand kFetchCommand = {
    "fetch",
    "fetch templates from the service and store them in pos_sdk_temp",
    "usage: orva-pos fetch [--types TYPES] [--codes CODES] [--json] [--token TOKEN]\n"
    "\n"
    "Fetches the templates of the selection from the template service and stores\n"
    "each as a record GROUP#NAME in pos_sdk_temp of the current directory\n"
    "(get_template_by_condition), ready for orva-pos render --group GROUP --name NAME.\n"
    "Prints the records it stored, one name per line.\n"
    "\n"
    "  --types TYPES  the template types: a JSON array ('[\"1\",\"2\"]') or a\n"
    "                 comma-separated list (1,2); default none\n"
    "  --codes CODES  the template codes, the same way; default none\n"
    "  --json         print the service's list of the templates (compact JSON)\n"
    "                 instead of the record names\n" +
        kTokenOption +
        "\n"
        "On a terminal each template is reported on standard error as it is stored.\n"
        "\n" +
        kServiceSettings,
    {{"--types", nullptr, true}, {"--codes", nullptr, true}, {"--json", nullptr, false}, {"--token", nullptr, true}},
    RunFetch,
};

const Subcommand kTokenCommand = {
    "token",
    "sign in to the template service and print the access token",
    "usage: orva-pos token [--app-id ID --app-secret SECRET --grant-type TYPE]\n"
    "\n"
    "With the application's credentials: signs in to the template service\n"
    "(set_app_infos) and prints the access token it gives (get_token). Without\n"
    "them: prints the token of the last sign-in in this directory, renewed with\n"
    "the stored credentials when it is older than 8 hours.\n"
    "\n"
    "  --app-id ID          the application id (default $ORVA_POS_APP_ID)\n"
    "  --app-secret SECRET  the application secret (default $ORVA_POS_APP_SECRET);\n"
    "                       \"-\" reads it from the first line of standard input\n"
    "  --grant-type TYPE    the grant type (default $ORVA_POS_GRANT_TYPE)\n"
    "\n"
    "Give the secret by the environment or standard input: other users of the\n"
    "machine can read command lines.\n"
    "\n" +
        kServiceSettings,
    {{"--app-id", nullptr, true}, {"--app-secret", nullptr, true}, {"--grant-type", nullptr, true}},
    RunToken,
};

}  // namespace orva::cli
