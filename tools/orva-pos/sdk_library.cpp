#include "sdk_library.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "errors.h"

#ifndef ORVA_POS_SDK_SONAME
#error "ORVA_POS_SDK_SONAME (the library's file name, liborva_pos_sdk.so.N) is defined by the build"
#endif

namespace orva::cli {

namespace {

namespace fs = std::filesystem;

template <class Function>
void Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) throw ToolError(kExitInternal, std::string(ORVA_POS_SDK_SONAME " has no ") + name);
}

// The library by its soname, searched as the tool's own libraries are (its
// run path first: beside the tool once installed). dlopen searches the run
// path of its caller, and an interposed dlopen (AddressSanitizer's) is a
// caller without one: the tool's search path is then tried directory by
// directory. Null when it is nowhere; why then holds the first failure.
void* OpenLibrary(std::string& why) {
    if (void* library = dlopen(ORVA_POS_SDK_SONAME, RTLD_NOW | RTLD_LOCAL)) return library;
    const char* failure = dlerror();
    why = failure != nullptr ? failure : "not found";
    void* tool = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (tool == nullptr || dlinfo(tool, RTLD_DI_SERINFOSIZE, &size) != 0) return nullptr;
    std::vector<std::max_align_t> room(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* paths = reinterpret_cast<Dl_serinfo*>(room.data());
    *paths = size;
    if (dlinfo(tool, RTLD_DI_SERINFOSIZE, paths) != 0 || dlinfo(tool, RTLD_DI_SERINFO, paths) != 0) return nullptr;
    for (unsigned i = 0; i < paths->dls_cnt; ++i) {
        const std::string path = std::string(paths->dls_serpath[i].dls_name) + "/" + ORVA_POS_SDK_SONAME;
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    }
    return nullptr;
}

SdkExports Load() {
    // Never closed: the exports stay callable until the process ends.
    std::string why;
    void* library = OpenLibrary(why);
    if (library == nullptr) throw ToolError(kExitInternal, "cannot load " ORVA_POS_SDK_SONAME ": " + why);
    SdkExports exports{};
    Resolve(library, "get_pos_sdk_version", exports.getPosSdkVersion);
    Resolve(library, "set_app_infos", exports.setAppInfos);
    Resolve(library, "get_token", exports.getToken);
    Resolve(library, "set_token", exports.setToken);
    Resolve(library, "get_command", exports.getCommand);
    Resolve(library, "get_template_type", exports.getTemplateType);
    Resolve(library, "get_template_by_condition", exports.getTemplateByCondition);
    Resolve(library, "get_error_msg", exports.getErrorMsg);
    return exports;
}

// While it lives, a fresh private directory is the current one; the old one
// comes back and the directory goes, with what was made in it, when it goes.
// Without a temporary directory, nothing changes.
class ScratchCurrentDirectory {
public:
    ScratchCurrentDirectory() {
        std::error_code error;
        previous_ = fs::current_path(error);
        if (error) return;
        std::string pattern = (fs::temp_directory_path(error) / "orva-pos-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (error || mkdtemp(name.data()) == nullptr) return;
        scratch_ = name.data();
        fs::current_path(scratch_, error);
        if (error) {
            fs::remove(scratch_, error);
            scratch_.clear();
        }
    }
    ~ScratchCurrentDirectory() {
        if (scratch_.empty()) return;
        std::error_code error;
        fs::current_path(previous_, error);
        fs::remove_all(scratch_, error);
    }
    ScratchCurrentDirectory(const ScratchCurrentDirectory&) = delete;
    ScratchCurrentDirectory& operator=(const ScratchCurrentDirectory&) = delete;

private:
    fs::path previous_;
    fs::path scratch_;
};

SdkExports LoadAside() {
    const ScratchCurrentDirectory scratch;
    return Load();
}

// The process's one loading; a failed one is tried again on the next call.
const SdkExports& Loaded(bool aside) {
    static const SdkExports exports = aside ? LoadAside() : Load();
    return exports;
}

}  // namespace

const SdkExports& Sdk() { return Loaded(false); }

const SdkExports& SdkWithoutWorkDirectory() { return Loaded(true); }

}  // namespace orva::cli
