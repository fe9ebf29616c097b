// Parsed template records, kept per process: a till renders the same few
// templates all day, and parsing their layout and style documents costs more
// than the rendering itself.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "model/json_document.h"
#include "model/template_record.h"
#include "command/drawn_lines.h"
#include "render/picture_rasters.h"
#include "render/receipt/receipt_plan.h"

namespace orva {

// A stored record parsed once: its members and its two documents. The trees
// are only read while rendering, so several renderings may share them.
struct ParsedRecord {
    model::RecordParse status = model::RecordParse::kNotJson;
    // Its members; the documents' texts are not kept (layout and style stay
    // empty): the trees below are what renderings read.
    model::TemplateRecord record;
    // Read into arenas of their own, so that a record let go is freed in a
    // few steps rather than one for each value.
    model::JsonDocument layout;  // null when the layout text is not JSON
    model::JsonDocument style;   // null when the style text is not JSON
    std::string notJsonPlace;  // where the record, layout or style text stops being JSON ("" when all are)
    size_t nodes = 0;    // the values of both trees, each array and object counted too
    // The walk's plan of a receipt's documents (null for any other record).
    std::unique_ptr<const receipt::ReceiptPlan> receiptPlan;
    // The finished rasters of the record's pictures, filled by its renderings.
    mutable PictureRasters rasters;
    // The finished lines of its drawn text, filled by its renderings.
    mutable DrawnLines drawnLines;
};

// The most values a record's trees may hold to be kept: some 5 MB of tree. A
// text of small numbers parses into some forty times its size, so that
// sixteen records of 4 MB could otherwise hold gigabytes between renderings.
constexpr size_t kMostCachedNodes = 65536;

// Parses a record text and, when it is a record, its documents.
std::shared_ptr<const ParsedRecord> ParseRecord(const std::string& text);

// The parsed records of the texts seen last, keyed by the whole text: a
// record replaced on disk has another text and is parsed afresh on its next
// use, so the cache never changes what a rendering produces. A text is found
// by its length and then its bytes, never by a hash of it: comparing a large
// record with the one kept costs a fraction of hashing it. Bounded in
// entries (the least recently used goes first) and in the size of the texts
// it keeps, and a record of more than mostNodes values is never kept. Safe to
// use from several threads.
class RecordCache {
public:
    RecordCache(size_t capacity, size_t largestText, size_t mostNodes = kMostCachedNodes)
        : capacity_(capacity), largestText_(largestText), mostNodes_(mostNodes) {}

    // The parsed record of text, from the cache or parsed now; a record kept
    // anew keeps a copy of text as its key.
    std::shared_ptr<const ParsedRecord> Get(const std::string& text);
    // The same, but a record kept anew keeps text itself, never a copy.
    std::shared_ptr<const ParsedRecord> Get(std::string&& text);

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const ParsedRecord> parsed;
    };
    using Entries = std::list<Entry>;

    // The entry holding text, or end(); the caller holds the lock.
    Entries::iterator Find(const std::string& text);
    // Whether a text of this size may be kept at all.
    bool MayKeep(const std::string& text) const { return capacity_ != 0 && text.size() <= largestText_; }
    // The kept record of text, made the most recent, or null.
    std::shared_ptr<const ParsedRecord> Lookup(const std::string& text);
    // Parses text and keeps it with its record (unless it is too large):
    // moved from taken (text itself, or null for a copy of it).
    std::shared_ptr<const ParsedRecord> Add(const std::string& text, std::string* taken);

    const size_t capacity_;
    const size_t largestText_;
    const size_t mostNodes_;
    std::mutex mutex_;
    Entries entries_;  // most recently used first
};

// The records parsed lately, shared by every rendering of the process through
// either library frame: a till renders the same few templates all day.
// Sixteen records of up to 4 MB each.
RecordCache& ProcessRecordCache();

}  // namespace orva
