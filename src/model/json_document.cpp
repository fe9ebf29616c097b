#include "model/json_document.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

namespace orva::model {

namespace {

// Deeper documents are left to cJSON, which refuses those of 1000 levels
// and more; no template or data comes near either.
constexpr int kDeepestLevel = 200;
// cJSON reads at most 63 characters of a number; longer ones are left to it.
constexpr size_t kLongestNumber = 63;
// The first block holds some four times the text (nodes are 64 bytes, a
// value takes some 10 to 20 characters), capped so that a large text of few
// values (a picture's base64) does not make a block of many times its size.
constexpr size_t kFirstBlockPerByte = 4;
constexpr size_t kLargestFirstBlock = size_t(256) << 10;
constexpr size_t kSmallestBlock = 512;

}  // namespace

// Reads one text into a document's arena; Take() is false when the text has
// anything the reader leaves to cJSON.
class JsonReader {
public:
    JsonReader(JsonDocument& document, const char* text, size_t length)
        : document_(document), at_(reinterpret_cast<const unsigned char*>(text)), end_(at_ + length),
          nextBlock_(length * kFirstBlockPerByte < kLargestFirstBlock ? length * kFirstBlockPerByte
                                                                      : kLargestFirstBlock) {
        if (nextBlock_ < kSmallestBlock) nextBlock_ = kSmallestBlock;
    }

    bool Take() {
        // A UTF-8 byte order mark is skipped, and whatever follows the value is left unread, as cJSON_Parse does.
        if (end_ - at_ >= 3 && at_[0] == 0xEF && at_[1] == 0xBB && at_[2] == 0xBF) at_ += 3;
        SkipSpace();
        cJSON* root = NewNode();
        if (!Value(*root, 0)) return false;
        document_.root_ = root;
        return true;
    }

private:
    // cJSON takes every byte from 1 to 32 as white space.
    void SkipSpace() {
        while (at_ < end_ && *at_ <= 32) ++at_;
    }

    bool Value(cJSON& node, int level) {
        if (at_ >= end_) return false;
        switch (*at_) {
        case '"':
            node.type = cJSON_String;
            return String(node.valuestring);
        case '{': return Object(node, level + 1);
        case '[': return Array(node, level + 1);
        case 't': return Word("true", cJSON_True, node);
        case 'f': return Word("false", cJSON_False, node);
        case 'n': return Word("null", cJSON_NULL, node);
        default: return Number(node);
        }
    }

    bool Word(const char* word, int type, cJSON& node) {
        const size_t length = std::strlen(word);
        if (size_t(end_ - at_) < length || std::memcmp(at_, word, length) != 0) return false;
        at_ += length;
        node.type = type;
        if (type == cJSON_True) node.valueint = 1;
        return true;
    }

    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

    // A plain JSON number, ended by a byte that cJSON does not read as part
    // of one: its value is then what cJSON's strtod gives, rounded alike.
    bool Number(cJSON& node) {
        const unsigned char* p = at_;
        if (p < end_ && *p == '-') ++p;
        if (p >= end_ || !IsDigit(*p)) return false;
        if (*p == '0') {
            ++p;
        } else {
            while (p < end_ && IsDigit(*p)) ++p;
        }
        if (p < end_ && *p == '.') {
            ++p;
            if (p >= end_ || !IsDigit(*p)) return false;
            while (p < end_ && IsDigit(*p)) ++p;
        }
        if (p < end_ && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end_ && (*p == '+' || *p == '-')) ++p;
            if (p >= end_ || !IsDigit(*p)) return false;
            while (p < end_ && IsDigit(*p)) ++p;
        }
        if (p < end_ && (IsDigit(*p) || *p == '+' || *p == '-' || *p == 'e' || *p == 'E' || *p == '.')) return false;
        if (size_t(p - at_) > kLongestNumber) return false;
        double number = 0;
        const auto read = std::from_chars(reinterpret_cast<const char*>(at_), reinterpret_cast<const char*>(p), number);
        // Out of range (strtod's infinity or underflow) is left to cJSON.
        if (read.ec != std::errc() || read.ptr != reinterpret_cast<const char*>(p)) return false;
        at_ = p;
        node.type = cJSON_Number;
        node.valuedouble = number;
        // cJSON saturates the integer value.
        if (number >= double(INT_MAX)) {
            node.valueint = INT_MAX;
        } else if (number <= double(INT_MIN)) {
            node.valueint = INT_MIN;
        } else {
            node.valueint = int(number);
        }
        return true;
    }

    static int HexDigit(unsigned char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // The four hexadecimal digits at p (within the string), or -1.
    static long Utf16Unit(const unsigned char* p, const unsigned char* stop) {
        if (stop - p < 4) return -1;
        long unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(p[i]);
            if (digit < 0) return -1;
            unit = unit * 16 + digit;
        }
        return unit;
    }

    // A \u escape at p (its backslash) written as UTF-8 to out, as cJSON
    // writes it: a pair of surrogates as one character, \u0000 as a NUL
    // byte; false for a lone or reversed surrogate.
    static bool UnicodeEscape(const unsigned char*& p, const unsigned char* stop, char*& out) {
        long code = Utf16Unit(p + 2, stop);
        if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return false;
        p += 6;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (stop - p < 6 || p[0] != '\\' || p[1] != 'u') return false;
            const long low = Utf16Unit(p + 2, stop);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            p += 6;
            code = 0x10000 + (((code & 0x3FF) << 10) | (low & 0x3FF));
        }
        if (code < 0x80) {
            *out++ = char(code);
        } else if (code < 0x800) {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out++ = char(0xE0 | (code >> 12));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        }
        return true;
    }

    // The escape at p (its backslash, within the text) undone into out,
    // which has room for four bytes; false for one cJSON refuses or that the
    // reader leaves to it.
    static bool Escape(const unsigned char*& p, const unsigned char* stop, char*& out) {
        switch (p[1]) {
        case 'b': *out++ = '\b'; break;
        case 'f': *out++ = '\f'; break;
        case 'n': *out++ = '\n'; break;
        case 'r': *out++ = '\r'; break;
        case 't': *out++ = '\t'; break;
        case '"':
        case '\\':
        case '/': *out++ = char(p[1]); break;
        case 'u': return UnicodeEscape(p, stop, out);
        default: return false;
        }
        p += 2;
        return true;
    }

    // A string at the opening quote, its text (escapes undone) copied into
    // the arena: read and copied in one pass into the room left in the block
    // being filled, or, when it does not fit there, measured first and
    // copied into room of its own. Either way its end is where cJSON finds
    // it: the first quote that no backslash escapes.
    bool String(char*& text) {
        if (block_ != nullptr) {
            char* const first = reinterpret_cast<char*>(block_) + used_;
            char* const limit = reinterpret_cast<char*>(block_) + blockSize_;
            char* out = first;
            const unsigned char* p = at_ + 1;
            // Four bytes to spare for an escape and one for the closing NUL.
            while (p < end_ && limit - out > 5) {
                if (*p == '"') {
                    *out++ = '\0';
                    text = first;
                    used_ += size_t(out - first);
                    at_ = p + 1;
                    return true;
                }
                if (*p != '\\') {
                    *out++ = char(*p++);
                } else if (end_ - p < 2 || !Escape(p, end_, out)) {
                    return false;
                }
            }
            if (p >= end_) return false;  // no closing quote
        }
        return MeasuredString(text);
    }

    bool MeasuredString(char*& text) {
        const unsigned char* const start = at_ + 1;
        const unsigned char* stop = start;
        bool escaped = false;
        while (stop < end_ && *stop != '"') {
            if (*stop == '\\') {
                if (end_ - stop < 2) return false;  // a backslash that ends the text
                escaped = true;
                ++stop;
            }
            ++stop;
        }
        if (stop >= end_) return false;
        const size_t length = size_t(stop - start);
        char* out = static_cast<char*>(Allocate(length + 1, 1));
        text = out;
        if (!escaped) {
            std::memcpy(out, start, length);
            out[length] = '\0';
            at_ = stop + 1;
            return true;
        }
        for (const unsigned char* p = start; p < stop;) {
            if (*p != '\\') {
                *out++ = char(*p++);
            } else if (!Escape(p, stop, out)) {
                return false;
            }
        }
        *out = '\0';
        at_ = stop + 1;
        return true;
    }

    // Members or elements are linked as cJSON links them: each to the next
    // and back, and the first one's prev pointing at the last.
    static void Link(cJSON& parent, cJSON*& last, cJSON* item) {
        if (last == nullptr) {
            parent.child = item;
        } else {
            last->next = item;
            item->prev = last;
        }
        last = item;
        parent.child->prev = item;
    }

    bool Array(cJSON& node, int level) {
        if (level > kDeepestLevel) return false;
        node.type = cJSON_Array;
        ++at_;
        SkipSpace();
        if (at_ < end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        cJSON* last = nullptr;
        for (;;) {
            cJSON* item = NewNode();
            Link(node, last, item);
            SkipSpace();
            if (!Value(*item, level)) return false;
            SkipSpace();
            if (at_ >= end_) return false;
            if (*at_ == ']') break;
            if (*at_ != ',') return false;
            ++at_;
        }
        ++at_;
        return true;
    }

    bool Object(cJSON& node, int level) {
        if (level > kDeepestLevel) return false;
        node.type = cJSON_Object;
        ++at_;
        SkipSpace();
        if (at_ < end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        cJSON* last = nullptr;
        for (;;) {
            cJSON* item = NewNode();
            Link(node, last, item);
            SkipSpace();
            if (at_ >= end_ || *at_ != '"' || !String(item->string)) return false;
            SkipSpace();
            if (at_ >= end_ || *at_ != ':') return false;
            ++at_;
            SkipSpace();
            if (!Value(*item, level)) return false;
            SkipSpace();
            if (at_ >= end_) return false;
            if (*at_ == '}') break;
            if (*at_ != ',') return false;
            ++at_;
        }
        ++at_;
        return true;
    }

    cJSON* NewNode() {
        ++document_.nodes_;
        return new (Allocate(sizeof(cJSON), alignof(cJSON))) cJSON{};
    }

    // size bytes aligned to align from the arena; a request of more than a
    // quarter of the next block gets a block of its own.
    void* Allocate(size_t size, size_t align) {
        const size_t offset = (used_ + align - 1) & ~(align - 1);
        if (block_ != nullptr && offset + size <= blockSize_) {
            used_ = offset + size;
            return block_ + offset;
        }
        if (size > nextBlock_ / 4) return NewBlock(size);
        block_ = NewBlock(nextBlock_);
        blockSize_ = nextBlock_;
        nextBlock_ *= 2;
        used_ = size;
        return block_;
    }

    // A block of size bytes kept by the document; throws std::bad_alloc.
    unsigned char* NewBlock(size_t size) {
        document_.blocks_.emplace_back();  // room first, so that the block is never left unowned
        auto* block = static_cast<unsigned char*>(std::malloc(size));
        if (block == nullptr) throw std::bad_alloc();
        document_.blocks_.back().reset(block);
        return block;
    }

    JsonDocument& document_;
    const unsigned char* at_;
    const unsigned char* const end_;
    unsigned char* block_ = nullptr;  // the block being filled
    size_t blockSize_ = 0;
    size_t used_ = 0;
    size_t nextBlock_;
};

JsonDocument JsonDocument::Read(const std::string& text) { return Read(text.c_str()); }

JsonDocument JsonDocument::Read(const char* text) {
    JsonDocument document;
    JsonReader reader(document, text, std::strlen(text));
    if (reader.Take()) return document;
    JsonDocument parsed;
    parsed.parsed_.reset(cJSON_Parse(text));
    parsed.root_ = parsed.parsed_.get();
    if (parsed.root_ != nullptr) {
        std::vector<const cJSON*> pending{parsed.root_};
        while (!pending.empty()) {
            const cJSON* node = pending.back();
            pending.pop_back();
            ++parsed.nodes_;
            for (const cJSON* child = node->child; child != nullptr; child = child->next) pending.push_back(child);
        }
    }
    return parsed;
}

}  // namespace orva::model
