// PrinterQueue on the Windows print spooler: OpenPrinterA, a level-1 RAW
// document (StartDocPrinterA, StartPagePrinter), WritePrinter, EndPagePrinter,
// EndDocPrinter, ClosePrinter. The printer name is in the ANSI code page.
#include "platform/spooler.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace orva::platform {

namespace {

struct PrinterCloser {
    void operator()(HANDLE printer) const noexcept { ClosePrinter(printer); }
};
using PrinterHandle = std::unique_ptr<void, PrinterCloser>;

// One open printer; at most one document at a time. A document that was
// started and not finished when the queue is destroyed is aborted, so the
// spooler deletes the job instead of printing part of it.
class SpoolerQueue final : public PrinterQueue {
public:
    explicit SpoolerQueue(PrinterHandle printer) : printer_(std::move(printer)) {}
    ~SpoolerQueue() override {
        if (documentOpen_) AbortPrinter(printer_.get());
    }
    SpoolerQueue(const SpoolerQueue&) = delete;
    SpoolerQueue& operator=(const SpoolerQueue&) = delete;

    bool StartRawDocument(const std::string& documentName) override {
        if (documentOpen_) return false;
        // The spooler takes non-const strings; it does not change them.
        std::string name = documentName;
        char dataType[] = "RAW";  // the bytes reach the printer untouched
        DOC_INFO_1A info{};
        info.pDocName = name.data();
        info.pOutputFile = nullptr;
        info.pDatatype = dataType;
        if (StartDocPrinterA(printer_.get(), 1, reinterpret_cast<LPBYTE>(&info)) == 0) return false;
        documentOpen_ = true;
        if (!StartPagePrinter(printer_.get())) return false;
        pageOpen_ = true;
        return true;
    }

    bool Write(const std::uint8_t* data, std::size_t size) override {
        if (!pageOpen_) return false;
        if (size == 0) return true;
        if (size > MAXDWORD) return false;
        DWORD written = 0;
        // LPVOID in the prototype: the spooler only reads the bytes.
        const BOOL ok = WritePrinter(printer_.get(), const_cast<std::uint8_t*>(data), DWORD(size), &written);
        return ok && written == size;
    }

    bool FinishDocument() override {
        if (!pageOpen_) return false;
        pageOpen_ = false;
        const bool pageEnded = EndPagePrinter(printer_.get());
        if (!pageEnded) return false;  // the destructor aborts the job
        documentOpen_ = false;
        return EndDocPrinter(printer_.get());
    }

private:
    PrinterHandle printer_;
    bool documentOpen_ = false;
    bool pageOpen_ = false;
};

}  // namespace

PrinterQueuePtr OpenPrinterQueue(const std::string& name, long /*timeoutSeconds*/, JobDeadline /*deadline*/) {
    // An empty name (or a null one) would open the default printer.
    if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
    std::string printerName = name;
    HANDLE printer = nullptr;
    if (!OpenPrinterA(printerName.data(), &printer, nullptr) || printer == nullptr) return nullptr;
    return std::make_unique<SpoolerQueue>(PrinterHandle(printer));
}

std::vector<std::string> PrinterQueueNames(long /*timeoutSeconds*/) {
    // The local printers and the connections to shared ones, level 4 (names
    // only, taken from the registry without asking the printers).
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return {};
    const auto* printers = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
    std::vector<std::string> names;
    for (DWORD i = 0; i < count; ++i)
        if (printers[i].pPrinterName != nullptr && *printers[i].pPrinterName != '\0')
            names.emplace_back(printers[i].pPrinterName);
    return names;
}

std::string PrintSystemErrorText() {
    const DWORD error = GetLastError();
    if (error == ERROR_SUCCESS) return std::string();
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string message(text, length);
    // The system's messages end in CR LF.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return message;
}

}  // namespace orva::platform
