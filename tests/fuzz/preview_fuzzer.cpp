// The print preview on any bytes: the first byte picks the language and the
// roll (and whether receipt bytes are read as StarPRNT first), the rest is drawn. Whatever the bytes, a picture comes out, as wide as
// the roll for a receipt, and nothing throws.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "preview/preview.h"
#include "preview/star_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using orva::fuzz::Expect;
    namespace preview = orva::preview;
    if (size == 0) return 0;
    // Opened once: the font file is the same for every input.
    static const preview::GlyphFont font;
    preview::PreviewOptions options;
    options.language = data[0] & 1 ? preview::Language::Label : preview::Language::Receipt;
    options.paperMm = data[0] & 2 ? 58 : 80;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // StarPRNT bytes are drawn as the ESC/POS they read as.
    std::string fromStar;
    if (data[0] & 4) {
        preview::Warnings warnings;
        fromStar = preview::StarAsEscPos(bytes, warnings);
        bytes = fromStar;
    }
    const preview::PreviewResult result = preview::Preview(bytes, options, font);
    Expect(!result.image.empty(), "no picture");
    if (!(data[0] & 1))
        Expect(result.image.cols == (data[0] & 2 ? 384 : 576), "the receipt is not as wide as its roll");
    return 0;
}
