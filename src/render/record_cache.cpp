#include "render/record_cache.h"

#include <iterator>
#include <utility>

namespace orva {

std::shared_ptr<const ParsedRecord> ParseRecord(const std::string& text) {
    auto parsed = std::make_shared<ParsedRecord>();
    model::RecordInPlace read = model::ReadTemplateRecord(text);
    parsed->status = read.status;
    parsed->record = std::move(read.record);
    if (parsed->status == model::RecordParse::kOk) {
        // The documents are read from the record's own tree, which goes when they are read.
        const char* const layoutText = read.layout != nullptr ? read.layout : "";
        const char* const styleText = read.style != nullptr ? read.style : "";
        parsed->layout = model::JsonDocument::Read(layoutText);
        parsed->style = model::JsonDocument::Read(styleText);
        parsed->nodes = parsed->layout.Nodes() + parsed->style.Nodes();
        if (parsed->record.command == "ESC" && parsed->layout && parsed->style)
            parsed->receiptPlan =
                std::make_unique<const receipt::ReceiptPlan>(parsed->layout.get(), parsed->style.get());
        if (!parsed->layout) {
            parsed->notJsonPlace = model::JsonErrorPlace(layoutText);
        } else if (!parsed->style) {
            parsed->notJsonPlace = model::JsonErrorPlace(styleText);
        }
    } else if (parsed->status == model::RecordParse::kNotJson) {
        parsed->notJsonPlace = model::JsonErrorPlace(text);
    }
    return parsed;
}

RecordCache::Entries::iterator RecordCache::Find(const std::string& text) {
    // The lengths first: records of another length are passed over without reading their bytes.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->text.size() == text.size() && it->text == text) return it;
    return entries_.end();
}

std::shared_ptr<const ParsedRecord> RecordCache::Lookup(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entries::iterator found = Find(text);
    if (found == entries_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found);
    return found->parsed;
}

std::shared_ptr<const ParsedRecord> RecordCache::Get(const std::string& text) {
    if (!MayKeep(text)) return ParseRecord(text);
    if (std::shared_ptr<const ParsedRecord> found = Lookup(text)) return found;
    return Add(text, nullptr);
}

std::shared_ptr<const ParsedRecord> RecordCache::Get(std::string&& text) {
    if (!MayKeep(text)) return ParseRecord(text);
    if (std::shared_ptr<const ParsedRecord> found = Lookup(text)) return found;
    return Add(text, &text);
}

std::shared_ptr<const ParsedRecord> RecordCache::Add(const std::string& text, std::string* taken) {
    // Parsed outside the lock: renderings of other records go on meanwhile.
    std::shared_ptr<const ParsedRecord> parsed = ParseRecord(text);
    if (parsed->nodes > mostNodes_) return parsed;
    // The new entry is made before the lock is taken, and the entry let go
    // is freed after it is released, while other renderings go on.
    Entries made;
    made.push_back(Entry{taken != nullptr ? std::move(*taken) : text, parsed});
    Entries evicted;
    std::lock_guard<std::mutex> lock(mutex_);
    const Entries::iterator found = Find(made.front().text);
    if (found != entries_.end()) return found->parsed;  // another thread was quicker
    entries_.splice(entries_.begin(), made);
    if (entries_.size() > capacity_) evicted.splice(evicted.begin(), entries_, std::prev(entries_.end()));
    return parsed;
}

RecordCache& ProcessRecordCache() {
    static RecordCache cache(16, 4u << 20);
    return cache;
}

}  // namespace orva
