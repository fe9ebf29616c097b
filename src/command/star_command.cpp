#include "command/star_command.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "command/barcode_width.h"
#include "command/cell_grid.h"
#include "command/command_limits.h"
#include "command/complex_text.h"
#include "command/esc_command.h"
#include "command/picture_error.h"
#include "command/raster_image.h"

namespace orva {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kGs = 0x1D;
constexpr uint8_t kRs = 0x1E;

// The line pitches Star's thermal printers select by name, in dots at 8 a
// millimetre: ESC 0 is 3 mm, ESC z 1 is 4 mm. Any other spacing ends each
// line with ESC I n, a feed of n/8 mm, which prints the line first.
constexpr int kThreeMmDots = 24;
constexpr int kFourMmDots = 32;

// ESC b n1 of each symbology.
struct StarBarcode {
    Symbology symbology;
    uint8_t n1;
};
constexpr StarBarcode kStarBarcodes[] = {
    {Symbology::kUpcA, 1}, {Symbology::kEan8, 2}, {Symbology::kEan13, 3},   {Symbology::kCode39, 4},
    {Symbology::kItf, 5},  {Symbology::kCode128, 6}, {Symbology::kCodabar, 8},
};
// ESC b n2: 3 no text below the bars, 4 the text below; neither feeds a line.
constexpr uint8_t kBarsOnly = 3;
constexpr uint8_t kBarsAndText = 4;
// ESC b n4: the bars' height in dots, as GS h's 162 after ESC @ on ESC/POS.
constexpr uint8_t kBarHeight = 162;

// ESC d n: feed to the cutter, then a full (2) or partial (3) cut.
constexpr uint8_t kStarCutFull = 2;
constexpr uint8_t kStarCutPartial = 3;

// ESC GS y D 1 takes at most this many bytes of QR data.
constexpr size_t kMaxQrBytes = 7089;
constexpr uint8_t kQrCellDots = 8;  // ESC GS y S 2 n: 1-8 dots, EscCommand's 8

constexpr char kPrintImage[] = "StarCommand::PrintPicture: ";

constexpr size_t kFirstBufferBytes = 4096;

// Alignment modes ESC GS a takes: 0/1/2 and their ASCII digits.
bool IsAlignMode(uint8_t mode) { return mode <= 2 || (mode >= 0x30 && mode <= 0x32); }

// ESC GS S 1 xL xH yL yH 0 and the dots of a drawn line (one colour, 8 dots
// a byte), then ESC I n for the rest of its height.
void AppendStarLinePicture(const PaintedLine& line, int feedDots, Bytes& out) {
    const int bytesPerRow = (line.width + 7) / 8;
    out.insert(out.end(), {kEsc, kGs, 'S', 0x01, uint8_t(bytesPerRow % 256), uint8_t(bytesPerRow / 256),
                           uint8_t(line.height % 256), uint8_t(line.height / 256), 0x00});
    out.insert(out.end(), line.bits.begin(), line.bits.end());
    if (feedDots > 0) out.insert(out.end(), {kEsc, 'I', uint8_t(feedDots)});  // ESC I n: feed n/8 mm
}
constexpr LinePicture kStarLinePicture = {'S', 9, AppendStarLinePicture};

}  // namespace

StarCommand::StarCommand(int paperWidthMm, ProfilePtr printer)
    : paperWidthMm_(paperWidthMm), profile_(std::move(printer)), encoder_(*profile_), buffer_{kEsc, 0x40} {
    buffer_.reserve(kFirstBufferBytes);
    textState_ = StartState(*profile_);
    // The page after ESC @ is the one the printer's memory switch holds: the
    // first character beyond ASCII switches to its page in any case.
    textState_.table = -1;
}

Bytes StarCommand::GetCommand() const& { return buffer_; }

Bytes StarCommand::GetCommand() && { return std::move(buffer_); }

int StarCommand::GetCharsPerLine() const { return profile_->LayoutPaper(paperWidthMm_).columnsFontA; }

int StarCommand::GetPrintWidthMm() const {
    const double dots = profile_->LayoutPaper(paperWidthMm_).dots;
    return int(dots * 25.4 / double(profile_->dpi > 0 ? profile_->dpi : 203) + 0.5);
}

int StarCommand::GetPrintWidthDots() const { return profile_->LayoutPaper(paperWidthMm_).dots; }

Bytes StarCommand::BytesFrom(size_t start) const {
    if (start >= buffer_.size()) return {};
    return Bytes(buffer_.begin() + std::ptrdiff_t(start), buffer_.end());
}

bool StarCommand::InForce(int& mode, int value) {
    const bool same = mode == value;
    mode = value;
    return same;
}

StarCommand& StarCommand::Append(std::initializer_list<uint8_t> bytes) {
    EnsureCommandRoom(buffer_.size(), bytes.size(), "StarCommand::Append");
    for (uint8_t byte : bytes) buffer_.push_back(byte);
    return *this;
}

StarCommand& StarCommand::AppendBytes(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length == 0) return *this;
    EnsureCommandRoom(buffer_.size(), length, "StarCommand::AppendBytes");
    buffer_.insert(buffer_.end(), bytes, bytes + length);
    return *this;
}

bool StarCommand::FeedsSpacing() const {
    return modes_.lineSpacing != kThreeMmDots && modes_.lineSpacing != kFourMmDots;
}

void StarCommand::Printed(int64_t columns) {
    lineColumns_ += columns * (((modes_.size >> 4) & 7) + 1);
    if (lineColumns_ >= GetCharsPerLine()) {
        lineFull_ = true;
        lineColumns_ = 0;
    }
}

void StarCommand::EndFullLine() {
    if (lineFull_ && FeedsSpacing()) Append({kEsc, 'I', uint8_t(std::max(modes_.lineSpacing, 1))});  // ESC I n
    lineFull_ = false;
}

void StarCommand::AppendSpaces(int64_t count) {
    if (count <= 0) return;
    EndFullLine();
    Printed(count);
    EnsureCommandRoom(buffer_.size(), uint64_t(count), "StarCommand::AppendSpaces");
    buffer_.insert(buffer_.end(), size_t(count), ' ');
}

StarCommand& StarCommand::LineFeed() {
    lineColumns_ = 0;
    lineFull_ = false;
    if (EndsDrawnLine()) {
        drawnEnd_ = SIZE_MAX;
        return *this;
    }
    if (!FeedsSpacing()) return Append({0x0A});                            // LF
    return Append({kEsc, 'I', uint8_t(std::max(modes_.lineSpacing, 1))});  // ESC I n: print, feed n/8 mm
}

StarCommand& StarCommand::CarriageReturn() {
    if (EndsDrawnLine()) return *this;
    return Append({0x0D});  // CR
}

StarCommand& StarCommand::SetLineSpacing(uint8_t n) {
    if (InForce(modes_.lineSpacing, n)) return *this;
    if (n == kThreeMmDots) return Append({kEsc, '0'});      // ESC 0: 3 mm
    if (n == kFourMmDots) return Append({kEsc, 'z', 1});    // ESC z 1: 4 mm
    return *this;  // each line end feeds n dots itself
}

StarCommand& StarCommand::SetBold(int on) {
    if (InForce(modes_.bold, on ? 1 : 0)) return *this;
    return Append({kEsc, uint8_t(on ? 'E' : 'F')});  // ESC E: emphasis on, ESC F: off
}

StarCommand& StarCommand::SetAlign(uint8_t mode) {
    if (!IsAlignMode(mode)) {
        diagnostics_ += "StarCommand::SetAlign: para 1 mode error\n";
        modes_.align = -1;
        return Append({kEsc, kGs, 'a', mode});
    }
    if (InForce(modes_.align, mode >= 0x30 ? mode - 0x30 : mode)) return *this;
    return Append({kEsc, kGs, 'a', uint8_t(modes_.align)});  // ESC GS a n: alignment
}

StarCommand& StarCommand::SetColor(int red) {
    if (!profile_->red) return *this;
    if (InForce(modes_.color, red ? 1 : 0)) return *this;
    // ESC RS C 1: two-colour mode, which ESC @ leaves as the memory switch set it; once, before the first colour.
    if (!twoColour_) Append({kEsc, kRs, 'C', 1});
    twoColour_ = true;
    return Append({kEsc, kRs, 'c', uint8_t(red ? 1 : 0)});  // ESC RS c n: print colour, 0 black, 1 red
}

StarCommand& StarCommand::SetCharSize(uint8_t n) {
    const int width = std::min((n >> 4) & 7, 5);
    const int height = std::min(n & 7, 5);
    if (InForce(modes_.size, width << 4 | height)) return *this;
    return Append({kEsc, 'i', uint8_t(height), uint8_t(width)});  // ESC i n1 n2: height, width expansion
}

StarCommand& StarCommand::SetReverse(int on) {
    if (InForce(modes_.reverse, on ? 1 : 0)) return *this;
    return Append({kEsc, uint8_t(on ? '4' : '5')});  // ESC 4: white on black, ESC 5: off
}

StarCommand& StarCommand::SetUnderline(uint8_t n) {
    if (InForce(modes_.underline, n)) return *this;
    return Append({kEsc, '-', n});  // ESC - n: underline
}

StarCommand& StarCommand::SetHriBelow() {
    modes_.hriBelow = 1;
    return *this;
}

StarCommand& StarCommand::SetModuleWidth(uint8_t n) {
    modes_.moduleWidth = n;
    return *this;
}

StarCommand& StarCommand::PrintBarcode(int /*type*/, const char* p_byteIn) {
    const char* data = p_byteIn != nullptr ? p_byteIn : "";
    return PrintBarcode(Symbology::kCode39, std::string(data));
}

StarCommand& StarCommand::PrintBarcode(Symbology symbology, const std::string& data) {
    uint8_t n1 = 4;
    for (const StarBarcode& code : kStarBarcodes)
        if (code.symbology == symbology) n1 = code.n1;
    // n3: 1, 2, 3 for modules of 2, 3, 4 dots (narrow to wide 1:3 for CODE39, ITF, CODABAR).
    const uint8_t n3 = uint8_t(std::clamp(modes_.moduleWidth - 1, 1, 3));
    Append({kEsc, 'b', n1, modes_.hriBelow ? kBarsAndText : kBarsOnly, n3, kBarHeight});
    // The data ends at RS: a byte of it that is RS would end it early.
    std::string field = data;
    field.erase(std::remove(field.begin(), field.end(), char(kRs)), field.end());
    AppendBytes(reinterpret_cast<const uint8_t*>(field.data()), field.size());
    return Append({kRs});
}

StarCommand& StarCommand::Feed(uint8_t lines) { return Append({kEsc, 'a', lines}); }  // ESC a n: feed n lines

StarCommand& StarCommand::Cut(CutMode mode) {
    return Append({kEsc, 'd', mode == CutMode::kFull ? kStarCutFull : kStarCutPartial});  // ESC d n
}

StarCommand& StarCommand::KickDrawer(DrawerPin pin, uint8_t onUnits, uint8_t offUnits) {
    if (pin == DrawerPin::kPin5) return Append({0x1A});  // SUB: the second drawer
    // 2 ms units to ESC BEL's 10 ms, to the nearest, within 1-127.
    const auto tens = [](uint8_t units) { return uint8_t(std::clamp((int(units) * 2 + 5) / 10, 1, 127)); };
    Append({kEsc, 0x07, tens(onUnits), tens(offUnits)});  // ESC BEL n1 n2: the first drawer's pulse
    return Append({0x07});                                 // BEL: pulse the first drawer
}

StarCommand& StarCommand::PrintQrCode(const std::string& data) {
    if (data.size() > kMaxQrBytes)
        throw CommandTooLarge("StarCommand::PrintQrCode: QR data of " + std::to_string(data.size()) +
                              " bytes is over the 7089 a code takes");
    Append({kEsc, kGs, 'y', 'S', '0', 2});            // ESC GS y S 0 n: model 2
    Append({kEsc, kGs, 'y', 'S', '1', 1});            // ESC GS y S 1 n: error correction M
    Append({kEsc, kGs, 'y', 'S', '2', kQrCellDots});  // ESC GS y S 2 n: cell size in dots
    // ESC GS y D 1 m nL nH d...: the data, m 0 its modes chosen by the printer
    Append({kEsc, kGs, 'y', 'D', '1', 0, uint8_t(data.size() % 256), uint8_t(data.size() / 256)});
    AppendBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return Append({kEsc, kGs, 'y', 'P'});  // ESC GS y P: print the code
}

StarCommand& StarCommand::SetPainter(PainterPtr painter, DrawnLines* kept) {
    drawer_.reset();
    rasterText_ = false;
    if (painter == nullptr || painter->Empty() || !profile_->TakesLineRaster()) return *this;
    drawer_.emplace(std::move(painter), GetPrintWidthDots(), kept, kStarLinePicture);
    rasterText_ = profile_->text == TextOutput::kRaster;
    return *this;
}

bool StarCommand::Draws(const std::string& text) const { return drawer_ && IsDrawn(text, rasterText_, encoder_); }

int StarCommand::LineHeight() const { return modes_.lineSpacing; }

void StarCommand::AppendDrawn(const Bytes& drawn) {
    lineColumns_ = 0;
    lineFull_ = false;
    EnsureCommandRoom(buffer_.size(), drawn.size(), "StarCommand::PrintText");
    buffer_.insert(buffer_.end(), drawn.begin(), drawn.end());
    drawnEnd_ = buffer_.size();
}

StarCommand& StarCommand::PrintText(const std::string& text) {
    if (!text.empty()) EndFullLine();
    if (Draws(text)) {
        PaintStyle style;
        style.widthFactor = ((modes_.size >> 4) & 7) + 1;
        style.heightFactor = (modes_.size & 7) + 1;
        style.bold = modes_.bold == 1;
        style.reverse = modes_.reverse == 1;
        const int align = modes_.align == 1 || modes_.align == 2 ? modes_.align : 0;
        Bytes drawn;
        drawer_->Paragraphs(text, style, align, LineHeight(),
                            kMaxCommandBytes - std::min(buffer_.size(), kMaxCommandBytes), drawn);
        AppendDrawn(drawn);
        return *this;
    }
    // A LF in the text ends its line at the spacing in force, as on ESC/POS,
    // rather than at the memory switch's pitch.
    const size_t feed = FeedsSpacing() ? text.find('\n') : std::string::npos;
    if (feed != std::string::npos) {
        PrintText(text.substr(0, feed));
        LineFeed();
        return PrintText(text.substr(feed + 1));
    }
    Bytes encoded;
    encoded.reserve(text.size() + 8);
    encoder_.Encode(text, textState_, encoded);
    EnsureCommandRoom(buffer_.size(), encoded.size(), "StarCommand::PrintText");
    buffer_.insert(buffer_.end(), encoded.begin(), encoded.end());
    const size_t lineStart = text.rfind('\n');
    if (lineStart != std::string::npos) {
        lineColumns_ = 0;
        lineFull_ = false;
    }
    Printed(encoder_.Columns(lineStart == std::string::npos ? std::string_view(text)
                                                            : std::string_view(text).substr(lineStart + 1)));
    return *this;
}

int StarCommand::Columns(const std::string& text) const {
    if (Draws(text)) return drawer_->Columns(text);
    return encoder_.Columns(text);
}

std::string StarCommand::QrData(const std::string& text) const { return encoder_.QrData(text); }

StarCommand& StarCommand::PrintPicture(const uint8_t* pixels, int columns, int rows, int widthDots, int heightDots,
                                       RedOutcome* red) {
    if (red != nullptr) *red = RedOutcome::kNone;
    if (pixels == nullptr || columns <= 0 || rows <= 0) throw PictureError(std::string(kPrintImage) + "no pixels");
    widthDots -= widthDots % 8;
    if (widthDots <= 0 || heightDots <= 0)
        throw PictureError(kPrintImage + std::string("no printed size: ") + std::to_string(widthDots) + " x " +
                           std::to_string(heightDots) + " dots");
    const int64_t bytesPerRow = widthDots / 8;
    if (bytesPerRow > kMaxRasterField || heightDots > kMaxRasterField || bytesPerRow * heightDots > kMaxRasterDataBytes)
        throw PictureError(kPrintImage + std::to_string(widthDots) + " x " + std::to_string(heightDots) +
                           " dots is larger than a raster picture takes");
    const ColorLayers dots = ReceiptPictureDots(pixels, columns, rows, widthDots, heightDots);

    const size_t start = buffer_.size();
    const size_t size = 9 + size_t(bytesPerRow * heightDots);
    EnsureCommandRoom(start, size, "StarCommand::PrintPicture");
    buffer_.resize(start + size);
    uint8_t* out = buffer_.data() + start;
    // ESC GS S m xL xH yL yH n: m 1, the bytes of a row, the rows, n 0 one colour
    const uint8_t head[9] = {kEsc, kGs, 'S', 0x01, uint8_t(bytesPerRow % 256), uint8_t(bytesPerRow / 256),
                             uint8_t(heightDots % 256), uint8_t(heightDots / 256), 0x00};
    out = std::copy(std::begin(head), std::end(head), out);
    bool anyRed = false;
    const bool redAsBlack = profile_->redDots == RedDots::kBlack;
    for (int row = 0; row < heightDots; ++row) {
        out = PackOneColourRow(dots.black.ptr<uint8_t>(row), dots.red.ptr<uint8_t>(row), widthDots, redAsBlack,
                               anyRed, out);
    }
    if (red != nullptr && anyRed) *red = redAsBlack ? RedOutcome::kPrintedBlack : RedOutcome::kLeftOut;
    return *this;
}

StarCommand& StarCommand::PrintImage(const uint8_t* pixels, int columns, int rows, int widthMm, int heightMm) {
    constexpr int kDotsPerMm = EscCommand::kRasterDotsPerMm;
    return PrintPicture(pixels, columns, rows, widthMm * kDotsPerMm, heightMm * kDotsPerMm);
}

StarCommand& StarCommand::AppendRaster(const Bytes& raster) {
    if (raster.empty()) return *this;
    EnsureCommandRoom(buffer_.size(), raster.size(), "StarCommand::PrintPicture");
    buffer_.insert(buffer_.end(), raster.begin(), raster.end());
    return *this;
}

StarCommand& StarCommand::PrintColumns(std::vector<ColumnCell> cells) {
    if (cells.empty()) return *this;
    std::vector<int>& widths = rowWidths_;
    ColumnWidths(cells, GetCharsPerLine(), widths);
    if (drawer_ && std::any_of(cells.begin(), cells.end(), [this](const ColumnCell& cell) { return Draws(cell.text); })) {
        Bytes bytes;
        drawer_->Row(DrawnCells(cells, widths), LineHeight(), kMaxRowLines,
                     kMaxCommandBytes - std::min(buffer_.size(), kMaxCommandBytes), bytes);
        AppendDrawn(bytes);
        return *this;
    }
    PrintRowLines(
        cells, widths, rowMore_, [this](ColumnCell& cell, int width) { return PrintCell(cell, width); },
        [this](const ColumnCell& cell, int width) { return !Split(cell.text, cell.size, width).head.empty(); },
        [this] { CarriageReturn().LineFeed(); });
    return *this;
}

bool StarCommand::PrintCell(ColumnCell& cell, int width) {
    CellLine line = LineOfCell(*this, cell, width);
    const std::string& printed = line.Printed(cell);
    SetCharSize(0).SetReverse(0).AppendSpaces(line.margins.left);
    if (!printed.empty()) {
        SetColor(cell.color).SetReverse(cell.reverse).SetCharSize(uint8_t(std::clamp(cell.size, 0, 7) * 17)).SetBold(cell.bold);
        PrintText(printed);
    }
    SetCharSize(0).SetReverse(0).AppendSpaces(line.margins.right);
    cell.text = std::move(line.rest);
    return line.more;
}

TextSplit StarCommand::Split(const std::string& text, int size, int width) const {
    if (Draws(text)) {
        PaintStyle style;
        style.widthFactor = style.heightFactor = std::clamp(size, 0, 7) + 1;
        const size_t cut = width > 0 ? drawer_->Fit(text, style, width) : 0;
        if (cut >= text.size()) return {text, std::string(), false};
        return {text.substr(0, cut), text.substr(cut), true};
    }
    const int64_t budget = Budget(width, size);
    if (int64_t(encoder_.Columns(text)) <= budget) return {text, std::string(), false};
    const size_t cut = encoder_.FitBytes(text, budget);
    return {text.substr(0, cut), text.substr(cut), true};
}

std::string StarCommand::AlignInColumn(const std::string& text, int size, int align, double ratio) const {
    return PadTo(text, TruncWidth(double(Budget(GetCharsPerLine(), size)) * ratio), align);
}

std::string StarCommand::AlignInLine(const std::string& text, int size, int align) const {
    return PadTo(text, int(Budget(GetCharsPerLine(), size)), align);
}

std::string StarCommand::PadTo(const std::string& text, int width, int align) const {
    return PadText(text, encoder_.Columns(text), width, align, "StarCommand::PadTo");
}

}  // namespace orva
