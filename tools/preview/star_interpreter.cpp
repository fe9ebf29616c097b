/*
 * Translates a StarPRNT byte stream into ESC/POS and has InterpretEsc draw the result. StarReader
 * walks the input once: Read copies text and hands each ESC to Escape, which passes longer
 * commands to its helpers, and all of them append to one output string. They share the position
 * at_, which stays on a command's ESC until the whole command is known to be there. Text bytes are
 * not decoded here; the decoder and the tables go on to InterpretEsc with the translated bytes.
 */
#include "preview/star_interpreter.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace orva::preview {

namespace {

// These two are char because they go into Emit's lists, which take no narrowing; the control bytes
// below are compared with unsigned input instead.
constexpr char ESC = 0x1B, GS = 0x1D, RS = 0x1E;
constexpr uint8_t BEL = 0x07, SUB = 0x1A, LF = 0x0A, CR = 0x0D, HT = 0x09;

// GS k m of each ESC b n1 (ESC/POS's lengths-first forms).
struct StarBarcodeKind {
    uint8_t n1;
    uint8_t m;
};
// The m values from 65 up announce the data's length in a byte, so the data needs no end mark. For
// example, n1 = 3 becomes GS k 67.
constexpr StarBarcodeKind kBarcodeKinds[] = {
    {0, 66}, {1, 65}, {2, 68}, {3, 67}, {4, 69}, {5, 70}, {6, 73}, {7, 72}, {8, 71},
};
constexpr uint8_t kCode128 = 6;

class StarReader {
public:
    StarReader(std::string_view bytes, Warnings& warnings) : in_(bytes), warnings_(warnings) {}

    // Call it once per reader, since the output is moved out. Each pass moves at_ forward or
    // breaks off, so the loop ends on any input.
    std::string Read() {
        while (at_ < in_.size()) {
            const uint8_t byte = uint8_t(in_[at_]);
            if (byte == uint8_t(ESC)) {
                // On false at_ still points at the ESC, so the warning names where the cut command
                // starts. What was translated before it is kept, and the rest is dropped.
                if (!Escape()) {
                    warnings_.Add("the StarPRNT bytes end inside a command at byte " + std::to_string(at_));
                    break;
                }
                continue;
            }
            ++at_;
            if (byte == BEL || byte == SUB) continue;  // the drawers print nothing
            // The byte is unsigned, so text bytes from 0x80 up pass this test too.
            if (byte >= 0x20 || byte == LF || byte == CR || byte == HT) {
                out_ += char(byte);
                continue;
            }
            warnings_.Add("StarPRNT control byte " + HexBytes(&byte, 1) + " is not drawn");
        }
        return std::move(out_);
    }

private:
    // Counts from the ESC itself: Has(4) means ESC, the code and two parameters. At does no check
    // of its own, so a Has that covers its offset must come first.
    bool Has(size_t count) const { return at_ + count <= in_.size(); }
    uint8_t At(size_t offset) const { return uint8_t(in_[at_ + offset]); }
    // Appends by range, not as a C string, so the zero bytes many commands carry are kept.
    void Emit(std::initializer_list<char> bytes) { out_.append(bytes.begin(), bytes.end()); }
    // Callers must have checked Has(count). Bytes after those counted are read as ordinary input
    // again.
    void Skip(size_t count, const std::string& what) {
        warnings_.Add("StarPRNT " + what + " is not drawn");
        at_ += count;
    }

    // One command from ESC; false when the bytes end inside it.
    bool Escape() {
        if (!Has(2)) return false;
        const uint8_t code = At(1);
        switch (code) {
            // ESC @ sets the line spacing back to its default, so the ESC 3 must come after it.
            case '@': Emit({ESC, '@', ESC, '3', 24}); at_ += 2; return true;
            case 'E': Emit({ESC, 'E', 1}); at_ += 2; return true;
            case 'F': Emit({ESC, 'E', 0}); at_ += 2; return true;
            case '4': Emit({GS, 'B', 1}); at_ += 2; return true;
            case '5': Emit({GS, 'B', 0}); at_ += 2; return true;
            case '0': Emit({ESC, '3', 24}); at_ += 2; return true;
            case 'i': {
                if (!Has(4)) return false;
                // Star gives height first, while GS ! keeps width in the high four bits. Height 1
                // and width 2 give 0x21; the limit of 7 keeps each within its field.
                const int height = std::min<int>(At(2), 7), width = std::min<int>(At(3), 7);
                Emit({GS, '!', char(width << 4 | height)});
                at_ += 4;
                return true;
            }
            case 'z':
            case '-':
            case 'I':
            case 'J':
            case 'a':
            case 'd': return OneParameter(code);
            case 0x07: if (!Has(4)) return false; at_ += 4; return true;  // ESC BEL n1 n2: the drawer's pulse
            case RS: {
                if (!Has(4)) return false;
                // ESC RS c n: the print colour; ESC RS C n: two-colour mode, which prints nothing itself.
                if (At(2) == 'c') Emit({ESC, 'r', char(At(3) == 1 || At(3) == '1' ? 1 : 0)});
                else if (At(2) != 'C') warnings_.Add("StarPRNT ESC RS " + HexBytes(reinterpret_cast<const unsigned char*>(&in_[at_ + 2]), 1) +
                                   " is not drawn");
                at_ += 4;
                return true;
            }
            case 'b': return Barcode();
            case GS: return EscGs();
            default:
                Skip(2, "ESC " + HexBytes(reinterpret_cast<const unsigned char*>(&in_[at_ + 1]), 1));
                return true;
        }
    }

    bool OneParameter(uint8_t code) {
        if (!Has(3)) return false;
        // Offsets are relative to at_, so the parameter is read before at_ moves on.
        const uint8_t n = At(2);
        at_ += 3;
        switch (code) {
            // At 8 dots a millimetre, 32 dots are lines of 4 mm and 24 are lines of 3 mm.
            case 'z': Emit({ESC, '3', char(n == 1 || n == '1' ? 32 : 24)}); break;
            case '-': Emit({ESC, '-', char(n)}); break;
            case 'I': Emit({ESC, 'J', char(n)}); break;  // n/8 mm: n dots
            // The doubled feed must still fit one byte: n = 10 gives 20 dots, while n = 200 would
            // give 400 and is held at 255.
            case 'J': Emit({ESC, 'J', char(std::min(2 * int(n), 255))}); break;  // n/4 mm
            case 'a': Emit({ESC, 'd', char(n)}); break;
            // Only odd or even counts, so the digit "0" (48) cuts as 0 does: even is a full cut,
            // odd a partial one.
            case 'd': Emit({GS, 'V', char(n % 2 == 0 ? 65 : 66), 0}); break;
            default: break;
        }
        return true;
    }

    // ESC b n1 n2 n3 n4 d... RS
    bool Barcode() {
        if (!Has(6)) return false;
        // The first RS after n4 ends the data. Without one the command counts as cut, and nothing
        // after its ESC is printed.
        const size_t end = in_.find(RS, at_ + 6);
        if (end == std::string_view::npos) return false;
        const uint8_t n1 = At(2), n2 = At(3), n3 = At(4), n4 = At(5);
        std::string data(in_.substr(at_ + 6, end - at_ - 6));
        at_ = end + 1;
        uint8_t m = 0;
        for (const StarBarcodeKind& kind : kBarcodeKinds)
            if (kind.n1 == n1) m = kind.m;
        // No kind has m = 0, so it can stand for an unknown symbology. at_ is already past the RS,
        // which keeps the data from being printed as text.
        if (m == 0) {
            warnings_.Add("StarPRNT ESC b of symbology " + std::to_string(n1) + " is not drawn");
            return true;
        }
        if (n1 == kCode128) {
            // Star chooses the code sets itself; the ESC/POS form names set B, '{' doubled.
            std::string field = "{B";
            // In the ESC/POS form "{" starts a code set command, so one in the data is written
            // twice: "A{1" becomes "{BA{{1".
            for (char c : data) field += c == '{' ? std::string("{{") : std::string(1, c);
            data = field;
        }
        const bool text = n2 == 2 || n2 == 4 || n2 == '2' || n2 == '4';
        // n3 = 1 gives modules 2 dots wide and n3 = 3 gives 4; larger values stop at 6, the widest
        // GS w takes here.
        Emit({GS, 'H', char(text ? 2 : 0), GS, 'w', char(std::clamp(n3 + 1, 2, 6)), GS, 'h', char(n4)});
        // The length is one byte, so at most 255 bytes go out. The copy below has the same limit:
        // if the two differed, the reader of GS k would lose its place in the stream.
        Emit({GS, 'k', char(m), char(std::min<size_t>(data.size(), 255))});
        out_ += data.substr(0, 255);
        return true;
    }

    bool EscGs() {
        if (!Has(3)) return false;
        const uint8_t code = At(2);
        if (code == 'a' || code == 't') {
            if (!Has(4)) return false;
            Emit({ESC, char(code), char(At(3))});
            at_ += 4;
            return true;
        }
        if (code == 'S') {  // ESC GS S m xL xH yL yH n d...
            if (!Has(9)) return false;
            // The sizes are width in bytes and height in rows, low byte first. 48 bytes by 100
            // rows is 4800 bytes of data after the 9-byte head, and at_ moves by 4809.
            const size_t row = At(4) + 256 * size_t(At(5)), rows = At(6) + 256 * size_t(At(7));
            if (!Has(9 + row * rows)) return false;
            Emit({GS, 'v', '0', 0, char(At(4)), char(At(5)), char(At(6)), char(At(7))});
            out_ += in_.substr(at_ + 9, row * rows);
            at_ += 9 + row * rows;
            return true;
        }
        if (code == 'y') return Qr();
        Skip(3, "ESC GS " + HexBytes(reinterpret_cast<const unsigned char*>(&in_[at_ + 2]), 1));
        return true;
    }

    // ESC GS y S 0/1/2 n, ESC GS y D 1 m nL nH d..., ESC GS y P
    bool Qr() {
        if (!Has(4)) return false;
        const uint8_t what = At(3);
        if (what == 'P') {
            Emit({GS, '(', 'k', 3, 0, '1', 'Q', '0'});
            at_ += 4;
            return true;
        }
        if (what == 'S') {
            if (!Has(6)) return false;
            const uint8_t setting = At(4), n = At(5);
            at_ += 6;
            if (setting == '0') Emit({GS, '(', 'k', 4, 0, '1', 'A', char('0' + n), 0});
            // Levels 0 to 3 become the digits "0" to "3" that ESC/POS uses; anything higher is
            // taken as 3, the strongest correction.
            if (setting == '1') Emit({GS, '(', 'k', 3, 0, '1', 'E', char('0' + std::min<int>(n, 3))});
            if (setting == '2') Emit({GS, '(', 'k', 3, 0, '1', 'C', char(n)});
            return true;
        }
        if (what == 'D') {
            if (!Has(8)) return false;
            const size_t length = At(6) + 256 * size_t(At(7));
            if (!Has(8 + length)) return false;
            // The ESC/POS length also counts the three bytes "1", "P" and "0" before the data. 300
            // bytes of data give 303, sent as 47 and 1 (47 + 256).
            const size_t stored = length + 3;
            Emit({GS, '(', 'k', char(stored % 256), char(stored / 256), '1', 'P', '0'});
            out_ += in_.substr(at_ + 8, length);
            at_ += 8 + length;
            return true;
        }
        Skip(4, "ESC GS y " + HexBytes(reinterpret_cast<const unsigned char*>(&in_[at_ + 3]), 1));
        return true;
    }

    std::string_view in_;
    size_t at_ = 0;
    std::string out_;
    Warnings& warnings_;
};

}  // namespace

std::string StarAsEscPos(std::string_view bytes, Warnings& warnings) { return StarReader(bytes, warnings).Read(); }

Paper InterpretStar(std::string_view bytes, const RollSettings& roll, const GlyphFont& font,
                    const CodePageDecoder& decoder, Warnings& warnings, CharacterTables* tables) {
    // The translation is complete before drawing starts, so its warnings are added ahead of those
    // from InterpretEsc.
    const std::string escPos = StarAsEscPos(bytes, warnings);
    return InterpretEsc(escPos, roll, font, decoder, warnings, tables);
}

}  // namespace orva::preview
