// The DLL as a 32-bit Windows host uses it, run under Wine by
// tests/windows/run_wine_tests.py:
//
//   orva_wine_test.exe DLL CASES SERVICE PRINTER
//
// DLL      the orva_pos_sdk.dll to load (LoadLibrary, then GetProcAddress by
//          plain name, as hosts do);
// CASES    for each case NAME: NAME.record.json, NAME.data.json and
//          NAME.expected, the bytes the Linux build renders for them;
// SERVICE  the directory of the test template service (requests.jsonl);
// PRINTER  a printer queue that takes raw jobs; the receipt case is sent to it
//          and the driver compares what the printer received.
//
// The current directory must have no pos_sdk_temp: loading creates it.
// Every check prints "ok - NAME" or "not ok - NAME: why"; the last line is
// "N passed, N failed".
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The exports, stdcall as the header declares them for 32-bit Windows.
using GetCommandFn = int(__stdcall*)(const char*, const char*, int, const char*, char*, int);
using GetErrorMsgFn = const char*(__stdcall*)(int);
using GetVersionFn = const char* (*)();
using GetTemplateByConditionFn = int(__stdcall*)(const char*, const char*, char*, int);
using BufferFn = int(__stdcall*)(char*, int);
using PrintToDriverFn = int(__stdcall*)(const char*, const char*);
using SetAppInfosFn = int(__stdcall*)(const char*, const char*, const char*);
using SetTokenFn = int(__stdcall*)(const char*);

// The nine names in the order of their ordinals, 1 to 9.
const char* const kExports[] = {"get_command",       "get_error_msg",   "get_pos_sdk_version",
                                "get_template_by_condition", "get_template_type", "get_token",
                                "print_to_driver",   "set_app_infos",   "set_token"};

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& name, const std::string& why = std::string()) {
    if (ok) {
        ++passed;
        std::printf("ok - %s\n", name.c_str());
    } else {
        ++failed;
        std::printf("not ok - %s%s%s\n", name.c_str(), why.empty() ? "" : ": ", why.c_str());
    }
    std::fflush(stdout);
}

std::string Hex(const std::string& bytes, size_t limit = 48) {
    std::string text;
    char pair[4];
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned char>(bytes[i]));
        text += pair;
    }
    if (bytes.size() > limit) text += "...";
    return text;
}

// Where two byte strings first differ, for failure messages.
std::string Difference(const std::string& got, const std::string& expected) {
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    std::ostringstream why;
    why << got.size() << " bytes, expected " << expected.size() << "; first difference at byte " << at
        << ": got " << Hex(got.substr(at, 16)) << "expected " << Hex(expected.substr(at, 16));
    return why.str();
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool IsDirectory(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The bytes of get_command's "%02X " text.
std::string FromHex(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 3) bytes += char(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

size_t CountLines(const std::string& text, const std::string& part) {
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) ++count;
    return count;
}

// A loaded DLL, freed when it goes out of use.
class Library {
public:
    explicit Library(const std::string& path) : module_(LoadLibraryA(path.c_str())) {}
    ~Library() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    HMODULE get() const { return module_; }

    template <class F>
    F Find(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

struct Case {
    const char* name;
    const char* printer;  // sent to the printer when not null
};
const Case kCases[] = {
    {"receipt_58mm", "printer"},
    {"receipt_80mm", nullptr},
    {"kitchen_ticket", nullptr},
    {"label_60x40", nullptr},
};

void CheckExports(const Library& dll) {
    for (int ordinal = 1; ordinal <= 9; ++ordinal) {
        const char* name = kExports[ordinal - 1];
        FARPROC byName = GetProcAddress(dll.get(), name);
        FARPROC byOrdinal = GetProcAddress(dll.get(), MAKEINTRESOURCEA(ordinal));
        Check(byName != nullptr && byName == byOrdinal, std::string("export ") + name + " is ordinal " +
                                                            std::to_string(ordinal));
    }
    Check(GetProcAddress(dll.get(), MAKEINTRESOURCEA(10)) == nullptr, "no tenth export");
    Check(GetProcAddress(dll.get(), "get_command@24") == nullptr, "no decorated name (get_command@24)");
}

void CheckTexts(const Library& dll) {
    const auto errorMsg = dll.Find<GetErrorMsgFn>("get_error_msg");
    const struct {
        int code;
        const char* text;
    } texts[] = {
        {0, "success!!!"},
        {1, "json format error."},
        {2, "memory not enough."},
        {3, "template not exist."},
        {4, "driver maybe not exist or other error..."},
        {999, "unknown error."},
        {5, "unknown error No."},
        {-1, "unknown error No."},
        {401, ""},  // no service message was taken over yet
    };
    for (const auto& t : texts) {
        const char* got = errorMsg(t.code);
        Check(got != nullptr && std::strcmp(got, t.text) == 0, "get_error_msg(" + std::to_string(t.code) + ")",
              got == nullptr ? "null" : std::string("\"") + got + "\"");
    }

    const auto version = dll.Find<GetVersionFn>("get_pos_sdk_version");
    const std::string text = version();
    const std::string head = "TarvexPosSdk V1.4.0 (32-bit).";
    Check(text.compare(0, head.size(), head) == 0, "version text begins with \"" + head + "\"", text);
    const size_t dated = text.find("\r\nLatest compiled date : ");
    // "Aug 30 2023 15:53:49": month, day, year, time.
    Check(dated != std::string::npos && text.size() - dated - 25 == 20 && text[text.size() - 9] == ' ' &&
              text[text.size() - 6] == ':' && text[text.size() - 3] == ':',
          "version text ends with the build date and time", text);
    Check(std::string(version()) == text, "version text is the same on every call");
}

// Calls get_command as a host built by another compiler may: with the stack
// 4 bytes off the 16-byte alignment that GCC's code keeps (stdcall: the
// callee removes the six arguments; esi, saved by the compiler, keeps the
// caller's stack pointer).
int GetCommandOnMisalignedStack(GetCommandFn getCommand, const char* group, const char* data, int dataLength,
                                const char* name, char* out, int outSize) {
    const std::uintptr_t args[6] = {std::uintptr_t(group), std::uintptr_t(data), std::uintptr_t(dataLength),
                                    std::uintptr_t(name),  std::uintptr_t(out),  std::uintptr_t(outSize)};
    const std::uintptr_t* argp = args;
    void* function = reinterpret_cast<void*>(getCommand);
    int result;
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "andl $-16, %%esp\n\t"
        "subl $4, %%esp\n\t"  // 4 + 6 * 4 bytes of arguments: 4 off alignment at the call
        "pushl 20(%%edx)\n\t"
        "pushl 16(%%edx)\n\t"
        "pushl 12(%%edx)\n\t"
        "pushl 8(%%edx)\n\t"
        "pushl 4(%%edx)\n\t"
        "pushl (%%edx)\n\t"
        "call *%%ecx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(result), "+c"(function), "+d"(argp)
        :
        : "esi", "memory", "cc");
    return result;
}

// Renders every case and compares with the Linux build's bytes. Returns the
// hexadecimal text of the receipt to print.
std::string CheckCommands(const Library& dll, const std::string& cases) {
    const auto getCommand = dll.Find<GetCommandFn>("get_command");
    std::string printText;
    for (const Case& c : kCases) {
        const std::string name = c.name;
        std::string record, data, expected;
        if (!ReadFile(cases + "\\" + name + ".record.json", record) ||
            !ReadFile(cases + "\\" + name + ".data.json", data) ||
            !ReadFile(cases + "\\" + name + ".expected", expected)) {
            Check(false, "get_command " + name, "case files missing in " + cases);
            continue;
        }
        // Stored as the template retrieval stores it: group "wine", code NAME.
        if (!WriteFile("pos_sdk_temp\\wine#" + name, record)) {
            Check(false, "get_command " + name, "cannot store the record");
            continue;
        }
        std::vector<char> out(expected.size() * 3 + 1);
        const int status = getCommand("wine", data.data(), int(data.size()), name.c_str(), out.data(), int(out.size()));
        const std::string got = FromHex(out.data());
        Check(status == 0 && got == expected, "get_command " + name + " gives the Linux build's bytes",
              "status " + std::to_string(status) + ", " + Difference(got, expected));
        if (c.printer != nullptr) printText = out.data();

        std::vector<char> again(out.size());
        const int againStatus = GetCommandOnMisalignedStack(getCommand, "wine", data.data(), int(data.size()),
                                                            name.c_str(), again.data(), int(again.size()));
        Check(againStatus == 0 && FromHex(again.data()) == expected,
              "get_command " + name + " called on a stack aligned to 4 bytes only gives the same bytes",
              "status " + std::to_string(againStatus));

        // One byte short of the "%02X " text and its NUL: refused, buffer untouched.
        std::vector<char> small(expected.size() * 3, 'x');
        const int smallStatus =
            getCommand("wine", data.data(), int(data.size()), name.c_str(), small.data(), int(small.size()));
        Check(smallStatus == 2 && small[0] == 'x', "get_command " + name + " into a buffer one byte short gives 2",
              "status " + std::to_string(smallStatus));
    }
    // A group named in the ANSI code page ("门店", GBK) names the record file
    // whose UTF-16 name holds the same characters.
    {
        std::string record;
        ReadFile(cases + "\\label_60x40.record.json", record);
        std::string data;
        ReadFile(cases + "\\label_60x40.data.json", data);
        std::string expected;
        ReadFile(cases + "\\label_60x40.expected", expected);
        bool stored = false;
        {
            std::ofstream file(std::filesystem::path(L"pos_sdk_temp\\\u95E8\u5E97#label"), std::ios::binary);
            file.write(record.data(), std::streamsize(record.size()));
            stored = bool(file);
        }
        std::vector<char> out(expected.size() * 3 + 1);
        const int status =
            getCommand("\xC3\xC5\xB5\xEA", data.data(), int(data.size()), "label", out.data(), int(out.size()));
        Check(stored && status == 0 && FromHex(out.data()) == expected,
              "get_command finds a record whose group is Chinese text in the ANSI code page",
              stored ? "status " + std::to_string(status) : "cannot store the record");
    }

    char out[16] = "untouched";
    Check(getCommand("wine", nullptr, 0, "receipt_58mm", out, sizeof out) == 999 &&
              std::strcmp(out, "untouched") == 0,
          "get_command with null data gives 999");
    Check(getCommand("wine", "{}", 2, "no_such_template", out, sizeof out) == 3,
          "get_command of a missing record gives 3");
    // A group that names another drive ("C:" while the current directory is
    // on Z:) would make "C:#outside" the file "#outside" of that drive's
    // current directory, outside pos_sdk_temp.
    {
        const std::string here = std::filesystem::current_path().root_name().string();
        const std::string drive = here == "C:" ? "Z:" : "C:";
        const std::filesystem::path outside(drive + "#outside");
        {
            std::ofstream file(outside, std::ios::binary);
            file << R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})";
        }
        const int status = getCommand(drive.c_str(), "{}", 2, "outside", out, sizeof out);
        Check(status == 3, "get_command refuses a group that names a drive (" + drive + ")",
              "status " + std::to_string(status));
        std::filesystem::remove(outside);
    }
    // The parse log is held open between calls and shared for deleting and
    // renaming: a log that another program renames or deletes is followed
    // to its path, as when it was opened for every call.
    {
        const char* log = "pos_sdk_temp\\orva_template_parse.log";
        const char* rotated = "pos_sdk_temp\\orva_template_parse.log.1";
        getCommand("wine", "{}", 2, "kept", out, sizeof out);
        const bool renamed = MoveFileA(log, rotated) != 0;
        getCommand("wine", "{\"r\":1}", 7, "kept", out, sizeof out);
        std::string rotatedText;
        const bool rotatedRead = ReadFile(rotated, rotatedText);
        const bool removed = DeleteFileA(log) != 0;
        getCommand("wine", "{\"d\":2}", 7, "kept", out, sizeof out);
        const std::string first = "kept\nkept\n{}\n";
        std::string text;
        Check(renamed && rotatedRead && rotatedText.size() >= first.size() &&
                  rotatedText.compare(rotatedText.size() - first.size(), first.size(), first) == 0,
              "the parse log held open can be renamed by another program", renamed ? Hex(rotatedText) : "not renamed");
        const DWORD deleteError = removed ? 0 : GetLastError();
        const bool read = removed && ReadFile(log, text);
        const DWORD readError = read ? 0 : GetLastError();
        // Windows keeps a file deleted while another handle holds it under its
        // name until that handle closes, refuses to open it meanwhile and says
        // it is pending deletion: the library then starts a new log at the
        // path. Wine opens such a file as if nothing had happened and never
        // reports it pending, so there the next record still goes to it.
        const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
        const std::string expected = wine ? "kept\nkept\n{\"r\":1}\nkept\nkept\n{\"d\":2}\n" : "kept\nkept\n{\"d\":2}\n";
        Check(read && text == expected,
              wine ? "the parse log held open can be deleted by another program (Wine: the record goes to the file "
                     "still held, as Wine reports no pending deletion)"
                   : "the parse log held open can be deleted, and the next record starts a new one",
              !removed ? "not deleted, error " + std::to_string(deleteError)
              : !read  ? "no new log, error " + std::to_string(readError)
                       : Hex(text));
    }
    return printText;
}

// The ORVA_POS_PRINTER setting, read at each call (the host and the DLL share
// the C runtime's environment): classic gives the library's own bytes, a
// built-in profile renders with the tables this system decodes, an unknown
// id gives 999 and writes nothing. Reads the record CheckCommands stored.
void CheckPrinterSetting(const Library& dll, const std::string& cases) {
    const auto getCommand = dll.Find<GetCommandFn>("get_command");
    std::string data, expected;
    if (!ReadFile(cases + "\\receipt_80mm.data.json", data) ||
        !ReadFile(cases + "\\receipt_80mm.expected", expected)) {
        Check(false, "ORVA_POS_PRINTER", "case files missing in " + cases);
        return;
    }
    struct Setting {
        const char* value;
        int status;
        bool libraryBytes;  // the bytes of no setting
    };
    const Setting settings[] = {
        {"classic", 0, true}, {"epson", 0, false}, {"pos-80", 0, false}, {"nosuch", 999, false}};
    for (const Setting& setting : settings) {
        _putenv(("ORVA_POS_PRINTER=" + std::string(setting.value)).c_str());
        std::vector<char> out(size_t(1) << 20, '\0');
        std::strcpy(out.data(), "untouched");
        const int status =
            getCommand("wine", data.data(), int(data.size()), "receipt_80mm", out.data(), int(out.size()));
        const std::string name = std::string("get_command with ORVA_POS_PRINTER=") + setting.value;
        if (setting.status != 0) {
            Check(status == setting.status && std::strcmp(out.data(), "untouched") == 0,
                  name + " gives " + std::to_string(setting.status) + " and writes nothing",
                  "status " + std::to_string(status));
        } else if (setting.libraryBytes) {
            const std::string got = FromHex(out.data());
            Check(status == 0 && got == expected, name + " gives the library's own bytes",
                  "status " + std::to_string(status) + ", " + Difference(got, expected));
        } else {
            Check(status == 0 && out[0] != '\0', name + " renders", "status " + std::to_string(status));
        }
    }
    _putenv("ORVA_POS_PRINTER=");
}

void CheckPrinting(const Library& dll, const std::string& printer, const std::string& receiptText) {
    const auto print = dll.Find<PrintToDriverFn>("print_to_driver");
    Check(print(printer.c_str(), receiptText.c_str()) == 0, "print_to_driver of the receipt to " + printer);
    Check(print(printer.c_str(), "") == 0, "print_to_driver of an empty command gives 0 (and sends no job)");
    Check(print("orva no such printer", "1B 40 0A") == 4, "print_to_driver to a missing printer gives 4");
    Check(print("", "1B 40 0A") == 4, "print_to_driver to an empty printer name gives 4");
}

// The token round trip: a token from the service, its cache with the two
// secrets protected, a fresh load that reads them back without a request.
void CheckToken(const std::string& dllPath, const std::string& service) {
    const std::string cache = "pos_sdk_temp\\isv_token.config";
    {
        Library dll(dllPath);
        const auto setAppInfos = dll.Find<SetAppInfosFn>("set_app_infos");
        const auto getToken = dll.Find<BufferFn>("get_token");
        const auto errorMsg = dll.Find<GetErrorMsgFn>("get_error_msg");

        const int refused = setAppInfos("wine-app", "wrong secret", "client_credentials");
        const std::string message = errorMsg(401);
        // "应用密钥错误" in GBK, the system's ANSI code page here.
        const std::string gbk = "\xD3\xA6\xD3\xC3\xC3\xDC\xD4\xBF\xB4\xED\xCE\xF3";
        Check(refused == 401 && message == gbk, "set_app_infos with a wrong secret gives 401 and the message in GBK",
              "status " + std::to_string(refused) + ", message " + Hex(message));

        Check(setAppInfos("wine-app", "wine-secret", "client_credentials") == 0, "set_app_infos signs in");
        char token[64] = {};
        const int status = getToken(token, sizeof token);
        Check(status == 0 && std::string(token) == "WINE-1", "get_token gives the issued token",
              "status " + std::to_string(status) + ", \"" + token + "\"");
    }
    std::string cached;
    ReadFile(cache, cached);
    Check(cached.find("wine-secret") == std::string::npos && cached.find("WINE-1") == std::string::npos &&
              CountLines(cached, "\"enc1:") == 2,
          "the cache keeps the secret and the token protected", cached);

    {
        Library dll(dllPath);
        const auto getToken = dll.Find<BufferFn>("get_token");
        char token[64] = {};
        const int status = getToken(token, sizeof token);
        Check(status == 0 && std::string(token) == "WINE-1", "a fresh load reads the protected token back",
              "status " + std::to_string(status) + ", \"" + token + "\"");
    }
    std::string requests;
    ReadFile(service + "\\requests.jsonl", requests);
    Check(CountLines(requests, "/pos/third/token") == 2, "the fresh load sent no token request",
          std::to_string(CountLines(requests, "/pos/third/token")) + " token requests");

    // An altered blob does not open: it counts as no token (never as the token,
    // never as its sealed text), so a new one is asked for.
    const size_t at = cached.find("\"enc1:", cached.find("\"result\""));
    if (at != std::string::npos) {
        std::string altered = cached;
        char& c = altered[at + 10];
        c = c == 'A' ? 'B' : 'A';
        WriteFile(cache, altered);
        Library dll(dllPath);
        const auto getToken = dll.Find<BufferFn>("get_token");
        char token[1024] = {};
        const int status = getToken(token, sizeof token);
        Check(status == 0 && token[0] != '\0' && std::string(token) != "WINE-1" && std::strncmp(token, "enc1:", 5) != 0,
              "an altered protected token does not open: a new token is issued",
              "status " + std::to_string(status) + ", \"" + token + "\"");
    } else {
        Check(false, "an altered protected token does not open", "no protected result in the cache");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: orva_wine_test.exe DLL CASES SERVICE PRINTER\n");
        return 2;
    }
    const std::string dllPath = argv[1], cases = argv[2], service = argv[3], printer = argv[4];

    const bool absentBefore = !IsDirectory("pos_sdk_temp");
    {
        Library dll(dllPath);
        Check(dll.get() != nullptr, "LoadLibrary " + dllPath, "error " + std::to_string(GetLastError()));
        if (dll.get() == nullptr) {
            std::printf("%d passed, %d failed\n", passed, failed);
            return 1;
        }
        Check(absentBefore && IsDirectory("pos_sdk_temp"), "loading creates pos_sdk_temp");
        CheckExports(dll);
        CheckTexts(dll);
        const std::string receipt = CheckCommands(dll, cases);
        CheckPrinterSetting(dll, cases);
        CheckPrinting(dll, printer, receipt);
    }
    CheckToken(dllPath, service);

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
