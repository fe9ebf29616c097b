// Plain receipt elements: texts, times, lines and blank lines.
#include <string>
#include <utility>

#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"
#include "render/element_findings.h"
#include "render/quoted_input.h"
#include "render/receipt/printed_text.h"
#include "render/receipt/receipt.h"
#include "render/receipt/time_text.h"

namespace orva::receipt {

namespace {

void AppendText(ReceiptCommand& esc, const std::string& text) { esc.PrintText(text); }

// Settings stay in force on the printer until changed, so each one the text depends on is sent
// before the text itself. The values come from the memo's entry for this style instead of being
// read from the JSON again.
LineEnd PrintPlainText(Receipt& receipt, const Element& element) {
    const StyleValues& style = receipt.memo.Style(element.style);
    const int size = style.sizeIndex;
    const int align = style.alignCode;
    receipt.esc.SetBold(style.bold)
        .SetColor(style.color)
        .SetAlign(uint8_t(align))
        .SetReverse(style.reverse)
        .SetCharSize(model::SizeByteOr(size))
        .SetLineSpacing(model::TextLineSpacing(size, style.lineFactor));
    // The check gets the spacing as an unrounded double: size index 1 with line factor 1.5 gives
    // 32 * 3 * 1.5 = 144.
    CheckLineSpacing(receipt, 32.0 * (double(size) + 2.0) * style.lineFactor, TextHeight(size), element.style);

    const model::BindingKind kind = model::KindOf(model::Text(element.node, "action"));
    const std::string& key = receipt.key;  // the element's "key"
    // The member is looked up once, for the findings and the binding alike.
    const cJSON* member = kind == model::BindingKind::kPlaceholder ? receipt.dataIndex.Find(key) : nullptr;
    // For kinds other than a placeholder the member is null because it was never looked up, so the
    // kind goes along to tell that from a key the data lacks.
    CheckPlaceholderMember(receipt.context, kind, member, key, key, receipt.place);
    std::string text =
        model::BindFound(kind, member, /*expandTabs=*/true, element.node, receipt.context.utf8ToAnsi).text;
    text = PrintedText(receipt, std::move(text));
    // Alignment inside the line works on the text as PrintedText leaves it, so this step has to
    // stay after that call.
    if (style.isWhole == 1) text = receipt.esc.AlignInLine(text, size, align);
    AppendText(receipt.esc, text);
    return LineEnd::kYes;
}

// The text a "Time" prints: its "format" written with the rendering's clock
// in the printer's local time, or without one its "value" as it is.
std::string TimeOf(Receipt& receipt, const cJSON* node) {
    // A missing, null or non-string "format" falls back to "value"; an empty string still counts
    // as a format.
    const cJSON* format = model::Member(node, "format");
    if (!cJSON_IsString(format)) {
        const std::string value = model::Text(node, "value");
        ReportOnce(receipt, kFindingNote, "time.fixed",
                   "the Time prints its \"value\" " + Quoted(value) +
                       " as it is, the same on every receipt, not the time of printing; give it a \"format\", "
                       "as in \"%Y-%m-%d %H:%M\", to print the time each receipt is printed");
        return value;
    }
    // The clock was read once for the whole rendering, so all Time elements of a receipt show the
    // same instant; without a host clock it is 0.
    const int64_t now = receipt.rules.nowSeconds;
    // The offset is asked for at this instant because it can change over the year; without the
    // callback the time is written in UTC.
    const int64_t offset = receipt.context.utcOffsetSeconds ? receipt.context.utcOffsetSeconds(now) : 0;
    TimeText written = WriteTime(format->valuestring, now, offset);
    if (!written.unknown.empty()) {
        // Builds a quoted list: %A and %B become "%A", "%B".
        std::string named;
        for (const std::string& conversion : written.unknown)
            named += (named.empty() ? "\"" : ", \"") + conversion + "\"";
        ReportOnce(receipt, kFindingWarning, "time.format_unknown",
                   "the Time's \"format\" " + Quoted(std::string(format->valuestring)) + " holds " + named +
                       ", which print as written: the receipt knows %Y %y %m %d %e %j %H %I %p %M %S %z %F %T %R "
                       "and %% (no names of days or months, which need a language); write the name as text or use "
                       "a number");
    }
    // A member of a local is not moved implicitly on return, so without std::move the text would
    // be copied.
    return std::move(written.text);
}

}  // namespace

LineEnd PrintText(Receipt& receipt, const Element& element) {
    if (model::IsField(element.node)) return PrintFieldText(receipt, element);
    return PrintPlainText(receipt, element);
}

LineEnd PrintTime(Receipt& receipt, const Element& element) {
    const cJSON* style = element.style;
    // The designer's row height in dots, converted to the printer's spacing units.
    const int rowHeight = model::Int(style, "row_height");
    // A row_height of 60 gives 38.5 / 0.5625 = 68.4, which is sent as 68. The check sees the value
    // before it is truncated and narrowed to a byte, so both expressions must change together.
    CheckLineSpacing(receipt, (double(rowHeight) - 18 - 3.5) / 0.5625, TextHeight(0), style, RowHeight::kInDots);
    receipt.esc.SetBold(model::Int(style, "bold"))
        .SetColor(model::Int(style, "color"))
        .SetLineSpacing(uint8_t(model::TruncToInt((double(rowHeight) - 18 - 3.5) / 0.5625)))
        .SetAlign(uint8_t(model::AlignCode(style)))
        .SetReverse(model::Int(style, "reverse"));
    // A time prints its own text, whatever its binding kind, or with a
    // "format" the time of the rendering; the size stays as it was.
    AppendText(receipt.esc, PrintedText(receipt, receipt.context.utf8ToAnsi(TimeOf(receipt, element.node))));
    return LineEnd::kYes;
}

LineEnd PrintLine(Receipt& receipt, const Element& element) {
    const cJSON* style = element.style;
    // Size 0 is set explicitly because a larger size left by an earlier element would carry over
    // to the dashes. A line factor of 1.5 gives a spacing of 48.
    receipt.esc.SetAlign(uint8_t(model::AlignCode(style)))
        .SetCharSize(0)
        .SetColor(model::Int(style, "color"))
        .SetReverse(model::Int(style, "reverse"))
        .SetLineSpacing(uint8_t(model::TruncToInt(model::LineFactor(style) * 32)));
    CheckLineSpacing(receipt, model::LineFactor(style) * 32, TextHeight(0), style);
    AppendText(receipt.esc, std::string(size_t(receipt.esc.GetCharsPerLine()), '-'));
    return LineEnd::kYes;
}

// Reverse is cleared so that the space does not print as a dark block. Bold, alignment and line
// spacing are left alone, so the blank row takes its spacing from what was set before.
LineEnd PrintEmpty(Receipt& receipt, const Element&) {
    receipt.esc.SetColor(0).SetCharSize(0).SetReverse(0);
    AppendText(receipt.esc, " ");
    return LineEnd::kYes;
}

// Stands in for a handler when the type is not in the table; as it sends no settings, the ended
// line keeps the spacing already in force.
LineEnd PrintNothing(Receipt&, const Element&) { return LineEnd::kYes; }

}  // namespace orva::receipt
