// Plain receipt elements: texts, times, lines and blank lines.
#include <string>

#include "render/receipt/printed_text.h"
#include "render/receipt/receipt.h"
#include "render/element_findings.h"
#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"

namespace orva::receipt {

namespace {

void AppendText(EscCommand& esc, const std::string& text) { esc.PrintText(text); }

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
    CheckLineSpacing(receipt, 32.0 * (double(size) + 2.0) * style.lineFactor, TextHeight(size), element.style);

    const model::BindingKind kind = model::KindOf(model::Text(element.node, "action"));
    const std::string& key = receipt.key;  // the element's "key"
    // The member is looked up once, for the findings and the binding alike.
    const cJSON* member = kind == model::BindingKind::kPlaceholder ? receipt.dataIndex.Find(key) : nullptr;
    CheckPlaceholderMember(receipt.context, kind, member, key, key, receipt.place);
    std::string text =
        model::BindFound(kind, member, /*expandTabs=*/true, element.node, receipt.context.utf8ToAnsi).text;
    text = PrintedText(receipt, std::move(text));
    if (style.isWhole == 1) text = receipt.esc.AlignInLine(text, size, align);
    AppendText(receipt.esc, text);
    return LineEnd::kYes;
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
    CheckLineSpacing(receipt, (double(rowHeight) - 18 - 3.5) / 0.5625, TextHeight(0), style, RowHeight::kInDots);
    receipt.esc.SetBold(model::Int(style, "bold"))
        .SetColor(model::Int(style, "color"))
        .SetLineSpacing(uint8_t(model::TruncToInt((double(rowHeight) - 18 - 3.5) / 0.5625)))
        .SetAlign(uint8_t(model::AlignCode(style)))
        .SetReverse(model::Int(style, "reverse"));
    // A time prints its own text, whatever its binding kind; the size stays as it was.
    AppendText(receipt.esc, PrintedText(receipt, receipt.context.utf8ToAnsi(model::Text(element.node, "value"))));
    return LineEnd::kYes;
}

LineEnd PrintLine(Receipt& receipt, const Element& element) {
    const cJSON* style = element.style;
    receipt.esc.SetAlign(uint8_t(model::AlignCode(style)))
        .SetCharSize(0)
        .SetColor(model::Int(style, "color"))
        .SetReverse(model::Int(style, "reverse"))
        .SetLineSpacing(uint8_t(model::TruncToInt(model::LineFactor(style) * 32)));
    CheckLineSpacing(receipt, model::LineFactor(style) * 32, TextHeight(0), style);
    AppendText(receipt.esc, std::string(size_t(receipt.esc.GetCharsPerLine()), '-'));
    return LineEnd::kYes;
}

LineEnd PrintEmpty(Receipt& receipt, const Element&) {
    receipt.esc.SetColor(0).SetCharSize(0).SetReverse(0);
    AppendText(receipt.esc, " ");
    return LineEnd::kYes;
}

LineEnd PrintNothing(Receipt&, const Element&) { return LineEnd::kYes; }

}  // namespace orva::receipt
