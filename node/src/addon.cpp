// The Node.js addon: the engine's C functions (orva_pos.h) as JavaScript
// functions. Rendering is synchronous (it takes microseconds); printing and
// status wait on a printer for up to their time-outs, so they run on a worker
// thread and give a Promise. Every C handle is owned by an RAII holder; no
// C++ exception is thrown (errors are JavaScript errors or result values).
#include <napi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orva_pos.h"

namespace {

struct OptionsFree {
    void operator()(orva_pos_options* options) const { orva_pos_options_free(options); }
};
struct ResultFree {
    void operator()(orva_pos_result* result) const { orva_pos_result_free(result); }
};
using Options = std::unique_ptr<orva_pos_options, OptionsFree>;
using Result = std::unique_ptr<orva_pos_result, ResultFree>;

// A text argument: a string or a Buffer, as bytes; false after throwing a TypeError.
bool BytesOf(const Napi::Env& env, const Napi::Value& value, const char* what, std::string& out) {
    if (value.IsBuffer()) {
        const auto buffer = value.As<Napi::Buffer<char>>();
        out.assign(buffer.Data(), buffer.Length());
        return true;
    }
    if (value.IsString()) {
        out = value.As<Napi::String>().Utf8Value();
        return true;
    }
    Napi::TypeError::New(env, std::string(what) + " must be a string or a Buffer").ThrowAsJavaScriptException();
    return false;
}

// An optional name: undefined or null gives "" (not set); a string with a NUL is refused, as C would cut it there.
bool NameOf(const Napi::Env& env, const Napi::Value& value, const char* what, std::string& out, bool& given) {
    given = false;
    if (value.IsUndefined() || value.IsNull()) return true;
    if (!value.IsString()) {
        Napi::TypeError::New(env, std::string(what) + " must be a string").ThrowAsJavaScriptException();
        return false;
    }
    out = value.As<Napi::String>().Utf8Value();
    if (out.find('\0') != std::string::npos) {
        Napi::TypeError::New(env, std::string(what) + " holds a NUL character").ThrowAsJavaScriptException();
        return false;
    }
    given = true;
    return true;
}

Napi::Array Findings(const Napi::Env& env, const orva_pos_result* result) {
    const size_t count = orva_pos_result_finding_count(result);
    Napi::Array findings = Napi::Array::New(env, count);
    for (size_t i = 0; i < count; ++i) {
        Napi::Object finding = Napi::Object::New(env);
        finding.Set("severity", orva_pos_result_finding_severity(result, i));
        finding.Set("code", orva_pos_result_finding_code(result, i));
        finding.Set("key", orva_pos_result_finding_key(result, i));
        finding.Set("location", orva_pos_result_finding_location(result, i));
        finding.Set("message", orva_pos_result_finding_message(result, i));
        findings.Set(uint32_t(i), finding);
    }
    return findings;
}

// render(record, data, printer, codePage) -> {status, reason, bytes, findings}
Napi::Value Render(const Napi::CallbackInfo& info) {
    const Napi::Env env = info.Env();
    std::string record, data, printer, codePage;
    bool hasPrinter = false, hasCodePage = false;
    if (!BytesOf(env, info[0], "record", record) || !BytesOf(env, info[1], "data", data) ||
        !NameOf(env, info[2], "printer", printer, hasPrinter) ||
        !NameOf(env, info[3], "codePage", codePage, hasCodePage))
        return env.Undefined();
    const Options options(orva_pos_options_new());
    if (!options) {
        Napi::Error::New(env, "no memory for the rendering's options").ThrowAsJavaScriptException();
        return env.Undefined();
    }
    Napi::Object out = Napi::Object::New(env);
    if (hasCodePage && orva_pos_options_set_code_page(options.get(), codePage.c_str()) != 0) {
        out.Set("status", int(ORVA_STATUS_UNKNOWN_ERROR));
        out.Set("reason", "the code page \"" + codePage + "\" is not known");
        out.Set("bytes", Napi::Buffer<uint8_t>::New(env, 0));
        out.Set("findings", Napi::Array::New(env));
        return out;
    }
    // An unknown printer is the rendering's own failure, with its reason and finding.
    if (hasPrinter) orva_pos_options_set_printer(options.get(), printer.c_str());
    orva_pos_result* raw = nullptr;
    orva_pos_render(record.data(), record.size(), data.data(), data.size(), options.get(), &raw);
    const Result result(raw);
    if (!result) {
        Napi::Error::New(env, "no memory for the rendering's result").ThrowAsJavaScriptException();
        return env.Undefined();
    }
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result.get(), &length);
    out.Set("status", orva_pos_result_status(result.get()));
    out.Set("reason", orva_pos_result_reason(result.get()));
    out.Set("bytes", Napi::Buffer<uint8_t>::Copy(env, bytes, length));
    out.Set("findings", Findings(env, result.get()));
    return out;
}

// Sends bytes to a printer off the JavaScript thread; resolves to {status, reason}.
class PrintWork : public Napi::AsyncWorker {
public:
    PrintWork(const Napi::Env& env, std::string printer, std::string bytes)
        : Napi::AsyncWorker(env), deferred_(Napi::Promise::Deferred::New(env)), printer_(std::move(printer)),
          bytes_(std::move(bytes)) {}
    Napi::Promise Promise() const { return deferred_.Promise(); }

    void Execute() override {
        status_ = orva_pos_print(printer_.c_str(), reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size(),
                                 reason_, sizeof reason_);
    }
    void OnOK() override {
        Napi::Object out = Napi::Object::New(Env());
        out.Set("status", status_);
        out.Set("reason", reason_);
        deferred_.Resolve(out);
    }

private:
    Napi::Promise::Deferred deferred_;
    std::string printer_;
    std::string bytes_;
    int status_ = ORVA_STATUS_UNKNOWN_ERROR;
    char reason_[ORVA_POS_REASON_SIZE] = "";
};

Napi::Value Print(const Napi::CallbackInfo& info) {
    const Napi::Env env = info.Env();
    std::string printer, bytes;
    bool given = false;
    if (!NameOf(env, info[0], "printer", printer, given)) return env.Undefined();
    if (!given) {
        Napi::TypeError::New(env, "printer must be a string").ThrowAsJavaScriptException();
        return env.Undefined();
    }
    if (!BytesOf(env, info[1], "bytes", bytes)) return env.Undefined();
    auto* work = new PrintWork(env, std::move(printer), std::move(bytes));  // owned and freed by Node's queue
    const Napi::Promise promise = work->Promise();
    work->Queue();
    return promise;
}

// Asks a printer for its status off the JavaScript thread.
class StatusWork : public Napi::AsyncWorker {
public:
    StatusWork(const Napi::Env& env, std::string printer)
        : Napi::AsyncWorker(env), deferred_(Napi::Promise::Deferred::New(env)), printer_(std::move(printer)) {}
    Napi::Promise Promise() const { return deferred_.Promise(); }

    void Execute() override { status_ = orva_pos_printer_status(printer_.c_str(), &state_, reason_, sizeof reason_); }
    void OnOK() override {
        const Napi::Env env = Env();
        Napi::Object out = Napi::Object::New(env);
        out.Set("status", status_);
        out.Set("reason", reason_);
        out.Set("reached", state_.reached != 0);
        out.Set("answered", state_.answered != 0);
        out.Set("online", state_.online != 0);
        out.Set("coverOpen", state_.cover_open != 0);
        out.Set("paperNearEnd", state_.paper_near_end != 0);
        out.Set("paperOut", state_.paper_out != 0);
        out.Set("drawerOpen", state_.drawer_open != 0);
        out.Set("error", state_.error != 0);
        out.Set("answers", Napi::Buffer<uint8_t>::Copy(env, state_.answers, sizeof state_.answers));
        deferred_.Resolve(out);
    }

private:
    Napi::Promise::Deferred deferred_;
    std::string printer_;
    orva_pos_printer_state state_{};
    int status_ = ORVA_STATUS_UNKNOWN_ERROR;
    char reason_[ORVA_POS_REASON_SIZE] = "";
};

Napi::Value PrinterStatus(const Napi::CallbackInfo& info) {
    const Napi::Env env = info.Env();
    std::string printer;
    bool given = false;
    if (!NameOf(env, info[0], "printer", printer, given)) return env.Undefined();
    if (!given) {
        Napi::TypeError::New(env, "printer must be a string").ThrowAsJavaScriptException();
        return env.Undefined();
    }
    auto* work = new StatusWork(env, std::move(printer));  // owned and freed by Node's queue
    const Napi::Promise promise = work->Promise();
    work->Queue();
    return promise;
}

// The print system's queue names, one per line.
Napi::Value Printers(const Napi::CallbackInfo& info) {
    std::vector<char> list(orva_pos_printers(nullptr, 0));
    // The queues may change between the two calls: ask until the list fits.
    for (size_t needed = 0; (needed = orva_pos_printers(list.data(), list.size())) > list.size();) list.resize(needed);
    return Napi::String::New(info.Env(), list.data());
}

// profile(idOrPath | null) -> the profile's JSON text (all built-in ones for null), or {reason}
Napi::Value Profile(const Napi::CallbackInfo& info) {
    const Napi::Env env = info.Env();
    std::string id;
    bool given = false;
    if (!NameOf(env, info[0], "idOrPath", id, given)) return env.Undefined();
    const char* name = given ? id.c_str() : nullptr;
    char reason[ORVA_POS_REASON_SIZE] = "";
    const size_t needed = orva_pos_printer_profile(name, nullptr, 0, reason, sizeof reason);
    if (needed == 0) {
        Napi::Object out = Napi::Object::New(env);
        out.Set("reason", reason);
        return out;
    }
    std::vector<char> json(needed);
    orva_pos_printer_profile(name, json.data(), json.size(), reason, sizeof reason);
    return Napi::String::New(env, json.data());
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
    exports.Set("render", Napi::Function::New(env, Render));
    exports.Set("print", Napi::Function::New(env, Print));
    exports.Set("printerStatus", Napi::Function::New(env, PrinterStatus));
    exports.Set("printers", Napi::Function::New(env, Printers));
    exports.Set("profile", Napi::Function::New(env, Profile));
    exports.Set("version", Napi::String::New(env, orva_pos_version()));
    return exports;
}

}  // namespace

NODE_API_MODULE(orva_pos, Init)
