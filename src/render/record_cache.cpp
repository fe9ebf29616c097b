#include "render/record_cache.h"

#include <iterator>
#include <vector>

namespace orva {

namespace {

// The values of a tree, walked without recursion.
size_t CountNodes(const cJSON* root) {
    size_t count = 0;
    std::vector<const cJSON*> pending;
    if (root != nullptr) pending.push_back(root);
    while (!pending.empty()) {
        const cJSON* node = pending.back();
        pending.pop_back();
        ++count;
        for (const cJSON* child = node->child; child != nullptr; child = child->next) pending.push_back(child);
    }
    return count;
}

}  // namespace

std::shared_ptr<const ParsedRecord> ParseRecord(const std::string& text) {
    auto parsed = std::make_shared<ParsedRecord>();
    parsed->status = model::ParseTemplateRecord(text, parsed->record);
    if (parsed->status == model::RecordParse::kOk) {
        parsed->layout = model::Parse(parsed->record.layout);
        parsed->style = model::Parse(parsed->record.style);
        parsed->nodes = CountNodes(parsed->layout.get()) + CountNodes(parsed->style.get());
        if (parsed->record.command == "ESC" && parsed->layout && parsed->style)
            parsed->receiptPlan = std::make_unique<const receipt::ReceiptPlan>(parsed->layout.get(), parsed->style.get());
        if (!parsed->layout) {
            parsed->notJsonPlace = model::JsonErrorPlace(parsed->record.layout);
        } else if (!parsed->style) {
            parsed->notJsonPlace = model::JsonErrorPlace(parsed->record.style);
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

std::shared_ptr<const ParsedRecord> RecordCache::Get(const std::string& text) {
    if (capacity_ == 0 || text.size() > largestText_) return ParseRecord(text);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const Entries::iterator found = Find(text);
        if (found != entries_.end()) {
            entries_.splice(entries_.begin(), entries_, found);
            return found->parsed;
        }
    }

    // Parsed outside the lock: renderings of other records go on meanwhile.
    std::shared_ptr<const ParsedRecord> parsed = ParseRecord(text);
    if (parsed->nodes > mostNodes_) return parsed;
    // The new entry (a copy of the text) is made before the lock is taken, and
    // the entry let go is freed after it is released: freeing a record's trees
    // costs about as much as parsing them, and other renderings wait meanwhile.
    Entries made;
    made.push_back(Entry{text, parsed});
    Entries evicted;
    std::lock_guard<std::mutex> lock(mutex_);
    const Entries::iterator found = Find(text);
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
