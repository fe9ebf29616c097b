#include "command/line_drawer.h"

#include "command/command_limits.h"
#include "command/complex_text.h"

#include <algorithm>
#include <utility>

namespace orva {

namespace {

// The dots of a style's text: the height of its cell.
int TextHeight(const PaintStyle& style) { return style.cellHeight * std::max(style.heightFactor, 1); }

// text without the spaces at its end (and, for head, at its start).
std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}
std::string_view TrimStart(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

void AddNumber(std::string& key, int value) {
    key += std::to_string(value);
    key += ',';
}

// What a drawn line depends on: the painter (its fonts), the line's size,
// and each run's text, box and style.
std::string LineKey(uint64_t painter, int width, int height, const std::vector<PaintedRun>& runs) {
    std::string key;
    key.reserve(32 + runs.size() * 24);
    key += std::to_string(painter);
    key += ':';
    AddNumber(key, width);
    AddNumber(key, height);
    for (const PaintedRun& run : runs) {
        AddNumber(key, run.x);
        AddNumber(key, run.width);
        AddNumber(key, run.align);
        AddNumber(key, run.style.cellWidth);
        AddNumber(key, run.style.cellHeight);
        AddNumber(key, run.style.widthFactor);
        AddNumber(key, run.style.heightFactor);
        AddNumber(key, int(run.style.bold) | int(run.style.reverse) << 1);
        AddNumber(key, int(run.text.size()));
        key += run.text;
    }
    return key;
}

}  // namespace

bool IsDrawn(std::string_view text, bool rasterText, const TextEncoder& encoder) {
    if (rasterText) return true;
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    return NeedsShaping(text) || !encoder.Unprintable(text).empty();
}

LineDrawer::LineDrawer(PainterPtr painter, int lineDots, DrawnLines* kept, LinePicture picture)
    : painter_(std::move(painter)), lineDots_(lineDots - lineDots % 8), kept_(kept), picture_(picture) {}

int LineDrawer::Columns(std::string_view text) const {
    const int dots = painter_->Advance(text, PaintStyle{});
    return (dots + kColumnDots - 1) / kColumnDots;
}

size_t LineDrawer::Fit(std::string_view text, const PaintStyle& style, int columns) const {
    const int dots = columns * kColumnDots;
    if (painter_->Advance(text, style) <= dots) return text.size();
    return painter_->Fit(text, style, dots);
}

void LineDrawer::AppendLine(const std::vector<PaintedRun>& runs, int height, size_t room, Bytes& out) const {
    // A line's command is known before it is drawn: a text past the bound fails before the work.
    const size_t size = size_t(picture_.headBytes) + size_t((lineDots_ + 7) / 8) * size_t(std::max(height, 1));
    if (out.size() > room || size > room - out.size())
        throw CommandTooLarge("EscCommand::PrintText: the drawn lines would exceed " +
                              std::to_string(kMaxCommandBytes) + " bytes");
    std::string key;
    if (kept_ != nullptr) {
        key = picture_.kind + LineKey(painter_->Serial(), lineDots_, height, runs);
        if (const std::shared_ptr<const Bytes> command = kept_->Find(key)) {
            out.insert(out.end(), command->begin(), command->end());
            return;
        }
    }
    // The text stands at the top of its line and the rest of the line's
    // spacing is fed below it (ESC J on ESC/POS), as the printer prints its own text
    // (reversed text black in its cell only): a third of the bytes of a
    // raster as high as the line.
    const PaintedLine line = painter_->Draw(runs, lineDots_, 0);
    Bytes command;
    picture_.append(line, std::clamp(height - line.height, 0, 255), command);
    out.insert(out.end(), command.begin(), command.end());
    if (kept_ != nullptr) kept_->Keep(key, std::move(command));
}

void LineDrawer::Paragraphs(std::string_view text, const PaintStyle& style, int align, int lineHeight,
                            size_t room, Bytes& out) const {
    const int height = std::max(lineHeight, TextHeight(style));
    std::vector<PaintedRun> runs(1);
    runs[0].style = style;
    runs[0].x = 0;
    runs[0].width = lineDots_;
    runs[0].align = align;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string paragraph(text.substr(start, end - start));
        paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), '\r'), paragraph.end());
        std::string_view rest = paragraph;
        do {
            const size_t cut = rest.empty() ? 0 : painter_->Fit(rest, style, lineDots_);
            runs[0].text = std::string(TrimEnd(rest.substr(0, cut)));
            rest = TrimStart(rest.substr(cut));
            AppendLine(runs, height, room, out);
        } while (!rest.empty());
        if (end == text.size()) break;
        start = end + 1;
    }
}

void LineDrawer::Row(std::vector<DrawnCell> cells, int lineHeight, int maxLines, size_t room, Bytes& out) const {
    int height = lineHeight;
    for (const DrawnCell& cell : cells) height = std::max(height, TextHeight(cell.style));
    std::vector<PaintedRun> runs;
    for (int line = 1;; ++line) {
        runs.clear();
        bool more = false;
        for (DrawnCell& cell : cells) {
            if (cell.columns <= 0 || cell.text.empty()) continue;
            const size_t cut = Fit(cell.text, cell.style, cell.columns);
            PaintedRun run;
            run.text = cell.text.substr(0, cut);
            run.style = cell.style;
            run.x = cell.column * kColumnDots;
            run.width = cell.columns * kColumnDots;
            run.align = cell.align;
            std::string rest = cut < cell.text.size() && cell.wrap ? std::string(TrimStart(cell.text.substr(cut))) : "";
            if (!rest.empty()) run.text = std::string(TrimEnd(run.text));
            runs.push_back(std::move(run));
            cell.text = std::move(rest);
            more = more || !cell.text.empty();
        }
        AppendLine(runs, height, room, out);
        if (!more || line == maxLines) break;
    }
}

}  // namespace orva
