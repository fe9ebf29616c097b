#include "command/esc_command.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <opencv2/core/hal/intrin.hpp>

#include "command/barcode_width.h"
#include "command/cell_grid.h"
#include "command/command_limits.h"
#include "command/complex_text.h"
#include "command/raster_image.h"

namespace orva {

namespace {

// The character grid of each recognised paper width.
struct PaperGrid {
    int paperWidthMm;
    int charsPerLine;  // half-width characters
    int printWidthMm;
};
constexpr PaperGrid kPaperGrids[] = {
    {80, 48, 72},
    {58, 32, 48},
};
constexpr PaperGrid kOtherPaper = {0, 48, 72};

const PaperGrid& GridOf(int paperWidthMm) {
    for (const PaperGrid& grid : kPaperGrids)
        if (grid.paperWidthMm == paperWidthMm) return grid;
    return kOtherPaper;
}

constexpr uint8_t kSpace = 0x20;

// Diagnostic texts: where, then what.
constexpr char kSetAlign[] = "EscCommand::SetAlign";
constexpr char kAlignModeError[] = ": para 1 mode error\n";
constexpr char kPrintBarcode[] = "EscCommand::PrintBarcode";
constexpr char kBarcodeLengthError[] = ": para 2 p_byteIn length error\n";
constexpr char kBarcodeByteErrorOpen[] = ": para 2 p_byteIn[";
constexpr char kBarcodeByteErrorClose[] = "] error\n";
constexpr char kBarcodeFieldTooLong[] = ": data cut to the 255 bytes of its length byte\n";

// Alignment modes ESC a understands: 0/1/2 and their ASCII digits.
constexpr uint8_t kAlignModes[] = {0x00, 0x01, 0x02, 0x30, 0x31, 0x32};

// The bytes the CODE39 check accepts besides digits and capitals.
constexpr char kCode39Symbols[] = " $%+";

bool IsAlignMode(uint8_t mode) {
    for (uint8_t known : kAlignModes)
        if (mode == known) return true;
    return false;
}

bool IsCode39Byte(char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte != '\0' && std::strchr(kCode39Symbols, byte) != nullptr);
}

// Whether lead and trail form one double-byte character of the Chinese code
// page: two bytes >= 0x80, or a GBK lead byte (0x81-0xFE) with a trail byte
// of GBK's extension area (0x40-0x7E), which must not be parted from its lead.
bool IsDoubleByte(uint8_t lead, uint8_t trail) {
    if (lead >= 0x80 && trail >= 0x80) return true;
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0x7E;
}

// 16s + s kept to 8 bits: a cell's GS ! byte (multiplier s+1 in width and height).
// Not the text elements' (s << 4) | s (SizeByteOr): outside 0..15 they differ.
uint8_t SizeByteSum(int size) { return uint8_t(unsigned(size) * 16u + unsigned(size)); }

// GS k m of the symbologies that carry their length (all but CODE39).
struct BarcodeSystem {
    Symbology symbology;
    uint8_t m;
};
constexpr BarcodeSystem kBarcodeSystems[] = {
    {Symbology::kUpcA, 65}, {Symbology::kEan13, 67},   {Symbology::kEan8, 68},
    {Symbology::kItf, 70},  {Symbology::kCodabar, 71}, {Symbology::kCode128, 73},
};
constexpr uint8_t kCode39System = 4;  // GS k 4: NUL-terminated data

constexpr uint8_t kCutFull = 65;     // GS V 65 n: feed, full cut
constexpr uint8_t kCutPartial = 66;  // GS V 66 n: feed, partial cut
constexpr uint8_t kCutFeed = 0;      // n: no feed beyond the cutting position

// Raster pictures: 4 dots of 2 bits per data byte.
constexpr int64_t kDotsPerMm = EscCommand::kRasterDotsPerMm;

// The bits of the four dots of a raster byte, from the left: black 10, red 11.
// OR-ed, a dot in both layers is red.
constexpr uint8_t kBlackBits[4] = {0x80, 0x20, 0x08, 0x02};
constexpr uint8_t kRedBits[4] = {0xC0, 0x30, 0x0C, 0x03};

// FF for an ink dot, 00 for a blank one: the vector comparisons' form.
uint8_t InkMask(uint8_t value) { return uint8_t(-int(value <= kReceiptInkThreshold)); }

// Packs one row of dots (a multiple of 4) into raster bytes at out; returns
// the end of what it wrote.
uint8_t* PackRasterRow(const uint8_t* black, const uint8_t* red, int dots, uint8_t* out) {
    int x = 0;
#if CV_SIMD128
    // 64 dots at a time: lane j of dot i holds dot 4j + i.
    const cv::v_uint8x16 threshold = cv::v_setall_u8(kReceiptInkThreshold);
    for (; x + 64 <= dots; x += 64, out += 16) {
        cv::v_uint8x16 k[4], r[4];
        cv::v_load_deinterleave(black + x, k[0], k[1], k[2], k[3]);
        cv::v_load_deinterleave(red + x, r[0], r[1], r[2], r[3]);
        cv::v_uint8x16 bytes = cv::v_setzero_u8();
        for (int i = 0; i < 4; ++i)
            bytes = bytes | ((k[i] <= threshold) & cv::v_setall_u8(kBlackBits[i])) |
                    ((r[i] <= threshold) & cv::v_setall_u8(kRedBits[i]));
        cv::v_store(out, bytes);
    }
#endif
    for (; x < dots; x += 4) {
        unsigned byte = 0;
        for (int i = 0; i < 4; ++i)
            byte |= (InkMask(black[x + i]) & kBlackBits[i]) | (InkMask(red[x + i]) & kRedBits[i]);
        *out++ = uint8_t(byte);
    }
    return out;
}

constexpr char kPrintImage[] = "EscCommand::PrintImage: ";

// The room a receipt's buffer starts with: a typical receipt of ten rows is
// some 2.3 KB, so it grows at most once on the way.
constexpr size_t kFirstBufferBytes = 4096;

// GS v 0 0 xL xH yL yH and the dots of a drawn line, the raster every
// ESC/POS printer of the database takes, then ESC J n for the rest of its height.
void AppendLinePicture(const PaintedLine& line, int feedDots, Bytes& out) {
    const int bytesPerRow = (line.width + 7) / 8;
    out.insert(out.end(), {0x1D, 0x76, 0x30, 0x00, uint8_t(bytesPerRow % 256), uint8_t(bytesPerRow / 256),
                           uint8_t(line.height % 256), uint8_t(line.height / 256)});
    out.insert(out.end(), line.bits.begin(), line.bits.end());
    if (feedDots > 0) out.insert(out.end(), {0x1B, 0x4A, uint8_t(feedDots)});  // ESC J n: feed n dots
}
constexpr LinePicture kLinePicture = {'E', 8, AppendLinePicture};

std::string SizeText(int widthMm, int heightMm) {
    return std::to_string(widthMm) + " x " + std::to_string(heightMm) + " mm";
}

}  // namespace

// The buffer starts as ESC @ (initialise the printer). Built in place rather
// than appended: GCC 12 at -O3 takes an insert into the empty buffer for an
// overflow of a zero-sized region (-Wstringop-overflow, a false positive).
EscCommand::EscCommand(int paperWidthMm, ProfilePtr printer)
    : paperWidthMm_(paperWidthMm), profile_(IsClassic(printer.get()) ? nullptr : std::move(printer)),
      buffer_{0x1B, 0x40} {
    buffer_.reserve(kFirstBufferBytes);
    if (profile_) {
        encoder_.emplace(*profile_);
        textState_ = StartState(*profile_);
    }
}

Bytes EscCommand::GetCommand() const& { return buffer_; }

Bytes EscCommand::GetCommand() && { return std::move(buffer_); }

int EscCommand::GetCharsPerLine() const {
    if (profile_) return profile_->LayoutPaper(paperWidthMm_).columnsFontA;
    return GridOf(paperWidthMm_).charsPerLine;
}

int EscCommand::GetPrintWidthMm() const {
    if (profile_) {
        // The printable width of the profile's line, to the millimetre.
        const double dots = profile_->LayoutPaper(paperWidthMm_).dots;
        return int(dots * 25.4 / double(profile_->dpi > 0 ? profile_->dpi : 203) + 0.5);
    }
    return GridOf(paperWidthMm_).printWidthMm;
}

int EscCommand::GetPrintWidthDots() const {
    if (profile_) return profile_->LayoutPaper(paperWidthMm_).dots;
    return int(kDotsPerMm) * GetPrintWidthMm();
}

bool EscCommand::InForce(int& mode, int value) const {
    const bool same = profile_ && mode == value;
    mode = value;
    return same;
}

const std::string& EscCommand::Diagnostics() const { return diagnostics_; }

const std::string& EscCommand::LastDiagnostic() const { return lastDiagnostic_; }

EscCommand& EscCommand::LineFeed() {
    if (EndsDrawnLine()) {
        drawnEnd_ = SIZE_MAX;  // a second LF feeds a line
        return *this;
    }
    return Append({0x0A});  // LF
}

EscCommand& EscCommand::CarriageReturn() {
    if (EndsDrawnLine()) return *this;
    return Append({0x0D});  // CR
}

EscCommand& EscCommand::SetLineSpacing(uint8_t n) {
    if (InForce(modes_.lineSpacing, n)) return *this;
    return Append({0x1B, 0x33, n});  // ESC 3 n: line spacing
}

EscCommand& EscCommand::SetBold(int on) {
    if (InForce(modes_.bold, on ? 1 : 0)) return *this;
    return Append({0x1B, 0x45, uint8_t(on ? 1 : 0)});  // ESC E n: emphasised
}

EscCommand& EscCommand::SetAlign(uint8_t mode) {
    if (!IsAlignMode(mode)) {
        Record(kSetAlign, kAlignModeError);
        modes_.align = -1;  // what the printer makes of it is not known
        return Append({0x1B, 0x61, mode});
    }
    // 0 and "0" alike are left alignment.
    if (InForce(modes_.align, mode >= 0x30 ? mode - 0x30 : mode)) return *this;
    return Append({0x1B, 0x61, mode});  // ESC a n: justification
}

EscCommand& EscCommand::SetColor(int red) {
    // A printer without a second colour is not sent ESC r at all.
    if (profile_ && !profile_->red) return *this;
    if (InForce(modes_.color, red ? 1 : 0)) return *this;
    return Append({0x1B, 0x72, uint8_t(red ? '1' : '0')});  // ESC r n: second colour
}

EscCommand& EscCommand::SetCharSize(uint8_t n) {
    if (InForce(modes_.size, n)) return *this;
    return Append({0x1D, 0x21, n});  // GS ! n: character size
}

EscCommand& EscCommand::SetReverse(int on) {
    if (InForce(modes_.reverse, on ? 1 : 0)) return *this;
    return Append({0x1D, 0x42, uint8_t(on ? 1 : 0)});  // GS B n: white on black
}

EscCommand& EscCommand::SetHriBelow() {
    if (InForce(modes_.hriBelow, 1)) return *this;
    return Append({0x1D, 0x48, 0x02});  // GS H 2: HRI below the bars
}

EscCommand& EscCommand::SetModuleWidth(uint8_t n) {
    if (InForce(modes_.moduleWidth, n)) return *this;
    return Append({0x1D, 0x77, n});  // GS w n: module width
}

EscCommand& EscCommand::PrintBarcode(int /*type*/, const char* p_byteIn) {
    const char* data = p_byteIn != nullptr ? p_byteIn : "";
    const size_t length = std::strlen(data);
    if (length == 0) Record(kPrintBarcode, kBarcodeLengthError);
    for (size_t i = 0; i < length; ++i)
        if (!IsCode39Byte(data[i]))
            Record(kPrintBarcode, kBarcodeByteErrorOpen + std::to_string(i) + kBarcodeByteErrorClose);
    Append({0x1D, 0x6B, 0x04});  // GS k 4 d1..dk NUL: CODE39
    AppendBytes(reinterpret_cast<const uint8_t*>(data), length);
    return Append({0x00});
}

EscCommand& EscCommand::PrintBarcode(Symbology symbology, const std::string& data) {
    if (symbology == Symbology::kCode39) {
        // GS k 4 d1..dk NUL: the checked data holds no NUL
        Append({0x1D, 0x6B, kCode39System});
        AppendBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        return Append({0x00});
    }
    uint8_t m = 0;
    for (const BarcodeSystem& system : kBarcodeSystems)
        if (system.symbology == symbology) m = system.m;
    const std::string field = symbology == Symbology::kCode128 ? Code128Field(data) : data;
    // GS k m n d1..dn: one length byte; CheckBarcodeData keeps the data well within it.
    const size_t length = std::min<size_t>(field.size(), 255);
    if (length < field.size()) Record(kPrintBarcode, kBarcodeFieldTooLong);
    Append({0x1D, 0x6B, m, uint8_t(length)});
    return AppendBytes(reinterpret_cast<const uint8_t*>(field.data()), length);
}

EscCommand& EscCommand::Feed(uint8_t lines) { return Append({0x1B, 0x64, lines}); }  // ESC d n: print, feed n lines

EscCommand& EscCommand::Cut(CutMode mode) {
    return Append({0x1D, 0x56, mode == CutMode::kFull ? kCutFull : kCutPartial, kCutFeed});  // GS V m n
}

EscCommand& EscCommand::KickDrawer(DrawerPin pin, uint8_t onUnits, uint8_t offUnits) {
    // ESC p m t1 t2: m 0 is connector pin 2, m 1 pin 5
    return Append({0x1B, 0x70, uint8_t(pin == DrawerPin::kPin5 ? 1 : 0), onUnits, offUnits});
}

EscCommand& EscCommand::PrintQrCode(const std::string& data) {
    const size_t stored = data.size() + 3;
    Append({0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00});  // GS ( k fn 65: model 2
    Append({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x08});        // GS ( k fn 67: module 8 dots
    Append({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x31});        // GS ( k fn 69: error correction M
    // GS ( k fn 80: store the symbol data
    Append({0x1D, 0x28, 0x6B, uint8_t(stored % 256), uint8_t(stored / 256), 0x31, 0x50, 0x30});
    AppendBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return Append({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});  // GS ( k fn 81: print the symbol
}

EscCommand& EscCommand::AppendBytes(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length == 0) return *this;
    EnsureCommandRoom(buffer_.size(), length, "EscCommand::AppendBytes");
    buffer_.insert(buffer_.end(), bytes, bytes + length);
    return *this;
}

EscCommand& EscCommand::PrintImage(const uint8_t* pixels, int columns, int rows, int widthMm, int heightMm) {
    if (pixels == nullptr || columns <= 0 || rows <= 0) throw PictureError(std::string(kPrintImage) + "no pixels");
    if (widthMm <= 0 || heightMm <= 0)
        throw PictureError(kPrintImage + std::string("no printed size: ") + SizeText(widthMm, heightMm));
    const int64_t bytesPerRow = 2 * (kDotsPerMm * widthMm / 8);
    const int64_t dotRows = kDotsPerMm * heightMm;
    if (bytesPerRow > kMaxRasterField || dotRows > kMaxRasterField || bytesPerRow * dotRows > kMaxRasterDataBytes)
        throw PictureError(kPrintImage + SizeText(widthMm, heightMm) + " is larger than a raster picture takes");

    const cv::Mat picture(rows, columns, CV_8UC3, const_cast<uint8_t*>(pixels));
    ColorLayers layers = SplitColorLayers(picture);
    BinarizeLayer(layers.black);
    BinarizeLayer(layers.red);
    const ColorLayers dots = ResizeLayers(layers, cv::Size(int(kDotsPerMm * widthMm), int(dotRows)));

    rasterHeader_[3] = 0;  // m: normal density
    rasterHeader_[4] = uint8_t(bytesPerRow % 256);
    rasterHeader_[5] = uint8_t(bytesPerRow / 256);
    rasterHeader_[6] = uint8_t(dots.black.rows % 256);
    rasterHeader_[7] = uint8_t(dots.black.rows / 256);
    const size_t start = buffer_.size();
    EnsureCommandRoom(start, rasterHeader_.size() + size_t(bytesPerRow * dotRows), "EscCommand::PrintImage");
    buffer_.resize(start + rasterHeader_.size() + size_t(bytesPerRow * dotRows));
    uint8_t* out = std::copy(rasterHeader_.begin(), rasterHeader_.end(), buffer_.data() + start);
    for (int row = 0; row < dots.black.rows; ++row)
        out = PackRasterRow(dots.black.ptr<uint8_t>(row), dots.red.ptr<uint8_t>(row), dots.black.cols, out);
    return *this;
}

EscCommand& EscCommand::SetPainter(PainterPtr painter, DrawnLines* kept) {
    drawer_.reset();
    rasterText_ = false;
    if (!encoder_ || painter == nullptr || painter->Empty() || !profile_->Takes(PictureCommand::kRaster)) return *this;
    drawer_.emplace(std::move(painter), GetPrintWidthDots(), kept, kLinePicture);
    rasterText_ = profile_->text == TextOutput::kRaster;
    return *this;
}

bool EscCommand::Draws(const std::string& text) const { return drawer_ && IsDrawn(text, rasterText_, *encoder_); }

PaintStyle EscCommand::ModeStyle() const {
    PaintStyle style;
    const int size = modes_.size < 0 ? 0 : modes_.size;
    style.widthFactor = ((size >> 4) & 7) + 1;
    style.heightFactor = (size & 7) + 1;
    style.bold = modes_.bold == 1;
    style.reverse = modes_.reverse == 1;
    return style;
}

void EscCommand::AppendDrawn(const Bytes& drawn) {
    EnsureCommandRoom(buffer_.size(), drawn.size(), "EscCommand::PrintText");
    buffer_.insert(buffer_.end(), drawn.begin(), drawn.end());
    drawnEnd_ = buffer_.size();
}

// The line spacing ESC 2 leaves, in dots, as a drawn line's height where no ESC 3 n is in force.
constexpr int kDefaultSpacingDots = 30;

void EscCommand::DrawText(const std::string& text) {
    const int align = modes_.align == 1 || modes_.align == 2 ? modes_.align : 0;
    const int height = modes_.lineSpacing >= 0 ? modes_.lineSpacing : kDefaultSpacingDots;
    Bytes drawn;
    drawer_->Paragraphs(text, ModeStyle(), align, height, kMaxCommandBytes - std::min(buffer_.size(), kMaxCommandBytes),
                        drawn);
    AppendDrawn(drawn);
}

void EscCommand::DrawColumns(const std::vector<ColumnCell>& cells, const std::vector<int>& widths) {
    const int height = modes_.lineSpacing >= 0 ? modes_.lineSpacing : kDefaultSpacingDots;
    Bytes bytes;
    drawer_->Row(DrawnCells(cells, widths), height, kMaxRowLines,
                 kMaxCommandBytes - std::min(buffer_.size(), kMaxCommandBytes), bytes);
    AppendDrawn(bytes);
}

EscCommand& EscCommand::PrintText(const std::string& text) {
    if (!encoder_) return AppendBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (Draws(text)) {
        DrawText(text);
        return *this;
    }
    Bytes encoded;
    encoded.reserve(text.size() + 8);
    encoder_->Encode(text, textState_, encoded);
    EnsureCommandRoom(buffer_.size(), encoded.size(), "EscCommand::PrintText");
    buffer_.insert(buffer_.end(), encoded.begin(), encoded.end());
    return *this;
}

int EscCommand::Columns(const std::string& text) const {
    if (!encoder_) return int(std::min<size_t>(text.size(), INT_MAX));
    if (Draws(text)) return drawer_->Columns(text);
    return encoder_->Columns(text);
}

std::string EscCommand::QrData(const std::string& text) const {
    return encoder_ ? encoder_->QrData(text) : text;
}

EscCommand& EscCommand::PrintPicture(const uint8_t* pixels, int columns, int rows, int widthDots, int heightDots,
                                     RedOutcome* red) {
    if (red != nullptr) *red = RedOutcome::kNone;
    if (!profile_) throw PictureError(std::string(kPrintImage) + "a picture in dots needs a printer profile");
    if (pixels == nullptr || columns <= 0 || rows <= 0) throw PictureError(std::string(kPrintImage) + "no pixels");
    widthDots -= widthDots % 8;  // both raster commands count whole bytes of 8 dots
    if (widthDots <= 0 || heightDots <= 0)
        throw PictureError(kPrintImage + std::string("no printed size: ") + std::to_string(widthDots) + " x " +
                           std::to_string(heightDots) + " dots");
    const bool twoColour = profile_->red && profile_->Takes(PictureCommand::kTwoColour);
    if (!twoColour && !profile_->Takes(PictureCommand::kRaster))
        throw PictureError(kPrintImage + std::string("the printer profile \"") + profile_->id +
                           "\" takes neither GS v 0 nor GS u 0 raster pictures");
    const int64_t bytesPerRow = (twoColour ? 2 : 1) * int64_t(widthDots / 8);
    if (bytesPerRow > kMaxRasterField || heightDots > kMaxRasterField || bytesPerRow * heightDots > kMaxRasterDataBytes)
        throw PictureError(kPrintImage + std::to_string(widthDots) + " x " + std::to_string(heightDots) +
                           " dots is larger than a raster picture takes");

    const ColorLayers dots = ReceiptPictureDots(pixels, columns, rows, widthDots, heightDots);

    const size_t start = buffer_.size();
    const size_t size = 8 + size_t(bytesPerRow * heightDots);
    EnsureCommandRoom(start, size, "EscCommand::PrintImage");
    buffer_.resize(start + size);
    uint8_t* out = buffer_.data() + start;
    // GS u 0 m xL xH yL yH (two colours) or GS v 0 m xL xH yL yH (one), m 0: normal density.
    const uint8_t head[8] = {0x1D, uint8_t(twoColour ? 0x75 : 0x76), 0x30, 0x00, uint8_t(bytesPerRow % 256),
                             uint8_t(bytesPerRow / 256), uint8_t(heightDots % 256), uint8_t(heightDots / 256)};
    out = std::copy(std::begin(head), std::end(head), out);
    bool anyRed = false;
    const bool redAsBlack = profile_->redDots == RedDots::kBlack;
    for (int row = 0; row < heightDots; ++row) {
        const uint8_t* black = dots.black.ptr<uint8_t>(row);
        const uint8_t* redRow = dots.red.ptr<uint8_t>(row);
        out = twoColour ? PackRasterRow(black, redRow, widthDots, out)
                        : PackOneColourRow(black, redRow, widthDots, redAsBlack, anyRed, out);
    }
    if (red != nullptr && anyRed) *red = redAsBlack ? RedOutcome::kPrintedBlack : RedOutcome::kLeftOut;
    return *this;
}

EscCommand& EscCommand::AppendRaster(const Bytes& raster) {
    if (raster.empty()) return *this;
    EnsureCommandRoom(buffer_.size(), raster.size(), "EscCommand::PrintImage");
    buffer_.insert(buffer_.end(), raster.begin(), raster.end());
    return *this;
}

Bytes EscCommand::BytesFrom(size_t start) const {
    if (start >= buffer_.size()) return {};
    return Bytes(buffer_.begin() + std::ptrdiff_t(start), buffer_.end());
}

EscCommand& EscCommand::PrintColumns(std::vector<ColumnCell> cells) {
    if (cells.empty()) return *this;
    std::vector<int>& widths = rowWidths_;
    ColumnWidths(cells, GetCharsPerLine(), widths);
    if (drawer_ && std::any_of(cells.begin(), cells.end(), [this](const ColumnCell& cell) { return Draws(cell.text); })) {
        DrawColumns(cells, widths);
        return *this;
    }
    PrintRowLines(
        cells, widths, rowMore_, [this](ColumnCell& cell, int width) { return PrintCell(cell, width); },
        [this](const ColumnCell& cell, int width) { return !Split(cell.text, cell.size, width).head.empty(); },
        [this] { CarriageReturn().LineFeed(); });
    return *this;
}

std::string EscCommand::AlignInColumn(const std::string& text, int size, int align, double ratio) const {
    return PadTo(text, TruncWidth(double(Budget(GetCharsPerLine(), size)) * ratio), align);
}

std::string EscCommand::AlignInLine(const std::string& text, int size, int align) const {
    return PadTo(text, int(Budget(GetCharsPerLine(), size)), align);
}

TextSplit EscCommand::SplitByWidth(const std::string& text, int size, int width) {
    int64_t budget = Budget(width, size);
    if (int64_t(text.size()) <= budget) return {text, std::string(), false};
    // A single-byte character takes one column, a double-byte one two: columns
    // and bytes count alike.
    size_t cut = 0;
    while (cut < text.size()) {
        const bool pair = cut + 1 < text.size() && IsDoubleByte(uint8_t(text[cut]), uint8_t(text[cut + 1]));
        const int64_t columns = pair ? 2 : 1;
        if (budget < columns) break;
        budget -= columns;
        cut += size_t(columns);
    }
    return {text.substr(0, cut), text.substr(cut), true};
}

TextSplit EscCommand::Split(const std::string& text, int size, int width) const {
    if (!encoder_) return SplitByWidth(text, size, width);
    if (Draws(text)) {
        PaintStyle style;
        style.widthFactor = style.heightFactor = std::clamp(size, 0, 7) + 1;
        const size_t cut = width > 0 ? drawer_->Fit(text, style, width) : 0;
        if (cut >= text.size()) return {text, std::string(), false};
        return {text.substr(0, cut), text.substr(cut), true};
    }
    const int64_t budget = Budget(width, size);
    if (int64_t(encoder_->Columns(text)) <= budget) return {text, std::string(), false};
    const size_t cut = encoder_->FitBytes(text, budget);
    return {text.substr(0, cut), text.substr(cut), true};
}

EscCommand& EscCommand::Append(std::initializer_list<uint8_t> bytes) {
    EnsureCommandRoom(buffer_.size(), bytes.size(), "EscCommand::Append");
    // A command is two to four bytes: pushed one by one, without the general range insertion.
    for (uint8_t byte : bytes) buffer_.push_back(byte);
    return *this;
}

EscCommand& EscCommand::AppendSpaces(int64_t count) {
    if (count <= 0) return *this;
    EnsureCommandRoom(buffer_.size(), uint64_t(count), "EscCommand::AppendSpaces");
    buffer_.insert(buffer_.end(), size_t(count), kSpace);
    return *this;
}

void EscCommand::Record(const char* where, const std::string& what) {
    lastDiagnostic_ = where + what;
    diagnostics_ += lastDiagnostic_;
}

bool EscCommand::PrintCell(ColumnCell& cell, int width) {
    // A text that fits, as most do, is printed from the cell without a copy.
    CellLine line = LineOfCell(*this, cell, width);
    const std::string& printed = line.Printed(cell);
    SetCharSize(0).SetReverse(0).AppendSpaces(line.margins.left);
    if (!printed.empty()) {
        SetColor(cell.color).SetReverse(cell.reverse).SetCharSize(SizeByteSum(cell.size)).SetBold(cell.bold);
        PrintText(printed);
    }
    SetCharSize(0).SetReverse(0).AppendSpaces(line.margins.right);
    cell.text = std::move(line.rest);
    return line.more;
}

std::string EscCommand::PadTo(const std::string& text, int width, int align) const {
    const int64_t length = encoder_ ? int64_t(encoder_->Columns(text)) : int64_t(text.size());
    return PadText(text, length, width, align, "EscCommand::PadTo");
}

}  // namespace orva
