// Receipt elements printed as rows of cells: labelled fields, grids and item tables.
#include "model/members.h"
#include "model/template_model.h"
#include "render/element_findings.h"
#include "render/quoted_input.h"
#include "render/receipt/cells.h"
#include "render/receipt/printed_text.h"
#include "rules/row_formula.h"

namespace orva::receipt {

namespace {

// A plain cell bound by its own "action" from source (the data or a table row).
model::BoundText PlainCellText(const Receipt& receipt, const cJSON* cell, const CellFacts& facts,
                               const model::Source& source) {
    const cJSON* member = facts.kind == model::BindingKind::kPlaceholder ? source.Find(facts.key) : nullptr;
    CheckPlaceholderMember(receipt.context, facts.kind, member, facts.key, facts.key, receipt.place,
                           MissingMember::kFine);
    return model::BindFound(facts.kind, member, /*expandTabs=*/true, cell, receipt.context.utf8ToAnsi);
}

// The header line of a table: printed whatever its cells hold.
void PrintTableHeader(Receipt& receipt, const cJSON* title, model::BindingKind kind) {
    CellRow row(receipt, size_t(cJSON_GetArraySize(title)));
    const cJSON* cell = nullptr;
    cJSON_ArrayForEach(cell, title) {
        const CellFacts& facts = receipt.memo.Cell(cell);
        const cJSON* style = facts.style;
        // A header cell needs its key, its type and a style entry with a share.
        if (!model::Has(cell, "key") || !facts.hasType || !model::Has(style, "ratio")) continue;
        const double ratio = receipt.memo.Style(style).ratio;
        if (facts.nullType) {
            row.AddEmpty(ratio);
        } else if (facts.isField) {
            row.AddField(FieldPlace::kTableHeader, cell, nullptr, kind, receipt.dataIndex, ratio);
        } else {
            // A plain header cell always prints its own text.
            row.AddPlain(receipt.context.utf8ToAnsi(model::Text(cell, "value")), style, ratio);
        }
    }
    row.Print();
    receipt.esc.CarriageReturn().LineFeed();
}

// One line of a table row; false when nothing of it was printable.
bool PrintTableLine(Receipt& receipt, const cJSON* line, const cJSON* rowData, model::BindingKind kind,
                    bool lastLine) {
    CellRow row(receipt, size_t(cJSON_GetArraySize(line)));
    const cJSON* cell = nullptr;
    cJSON_ArrayForEach(cell, line) {
        const CellFacts& facts = receipt.memo.Cell(cell);
        if (!facts.hasType) continue;  // cells without a type are not part of the table
        const cJSON* style = facts.style;
        const double ratio = receipt.memo.Style(style).ratio;
        if (facts.nullType) {
            row.AddEmpty(ratio);
            row.NotPrintable();
        } else if (facts.isField) {
            row.AddField(FieldPlace::kTableRow, cell, nullptr, kind, rowData, ratio);
        } else if (const char* formula = RowFormulaOf(cell)) {
            // A computed cell prints its row's result, whatever its "action".
            row.AddPlain(RowFormulaText(formula, rowData, RowRoundingOf(style), NumberFormatOf(style, receipt.styles)),
                         style, ratio);
        } else {
            model::BoundText text = PlainCellText(receipt, cell, facts, rowData);
            if (facts.kind == model::BindingKind::kPlaceholder && !text.bound) row.NotPrintable();
            row.AddPlain(std::move(text.text), style, ratio);
        }
    }
    if (!row.AnyPrintable()) return false;
    row.Print();
    // The lines of a row are joined by CR LF; the row's last line is not ended here.
    if (!lastLine) receipt.esc.CarriageReturn().LineFeed();
    return true;
}

}  // namespace

LineEnd PrintFieldText(Receipt& receipt, const Element& element) {
    if (!model::FieldVisible(element.node)) return LineEnd::kNo;
    const cJSON* style = element.style;
    receipt.esc.SetLineSpacing(model::TextLineSpacing(model::SizeIndex(style), model::LineFactor(style)));
    CheckLineSpacing(receipt, 32.0 * (double(model::SizeIndex(style)) + 2.0) * model::LineFactor(style),
                     TextHeight(model::SizeIndex(style)), style);
    CellRow row(receipt, 0);
    bool labelAdded = false;
    bool bound = false;
    const FieldResult result =
        row.AddField(FieldPlace::kTextElement, element.node, style, model::KindOf(model::Text(element.node, "action")),
                     receipt.dataIndex, 1.0, &labelAdded, &bound);
    if (result == FieldResult::kMalformed) return LineEnd::kYes;  // an empty line
    // Without a label and without data for the value, there is nothing to print.
    if (!labelAdded && !bound) return LineEnd::kNo;
    row.PrintCells();
    return LineEnd::kYes;
}

LineEnd PrintGrid(Receipt& receipt, const Element& element) {
    const cJSON* cells = model::Member(element.node, "layout");
    if (!cJSON_IsArray(cells)) return LineEnd::kYes;
    CellRow row(receipt, size_t(cJSON_GetArraySize(cells)));
    const cJSON* cell = nullptr;
    cJSON_ArrayForEach(cell, cells) {
        const CellFacts& facts = receipt.memo.Cell(cell);
        const cJSON* style = facts.style;
        const double ratio = receipt.memo.Style(style).ratio;
        if (model::Int(cell, "isNull") == 1) {
            row.AddEmpty(ratio);
            row.NotPrintable();
        } else if (facts.isField) {
            row.AddField(FieldPlace::kGridCell, cell, nullptr, facts.kind, receipt.dataIndex, ratio);
        } else {
            row.AddPlain(PlainCellText(receipt, cell, facts, receipt.dataIndex).text, style, ratio);
        }
    }
    if (!row.AnyPrintable()) return LineEnd::kNo;
    row.Print();
    return LineEnd::kYes;
}

LineEnd PrintTable(Receipt& receipt, const Element& element) {
    const cJSON* layout = model::Member(element.node, "layout");
    const cJSON* title = model::Member(layout, "title");
    const cJSON* columns = model::Member(layout, "columns");
    if (!cJSON_IsObject(layout) || title == nullptr || columns == nullptr) return LineEnd::kNo;
    if (!cJSON_IsArray(title) || !cJSON_IsArray(columns)) return LineEnd::kYes;

    // Field cells of the header and the rows bind by the table's own action.
    const model::BindingKind kind = model::KindOf(model::Text(element.node, "action"));
    if (cJSON_GetArraySize(title) > 0) PrintTableHeader(receipt, title, kind);

    const std::string tableName = model::Text(element.node, "tableName");
    const cJSON* rows = receipt.dataIndex.Find(tableName);
    if (rows == nullptr) {
        ReportOnce(receipt, kFindingWarning, "table.rows_missing",
                   "the data has no member " + Quoted(tableName) + " (the table's \"tableName\"), so the table prints "
                   "no rows; send the rows as an array under that name");
        return LineEnd::kNo;
    }
    if (!cJSON_IsArray(rows)) {
        ReportOnce(receipt, kFindingError, "table.rows_not_array",
                   "the data member " + Quoted(tableName) + " holding the table's rows is " + JsonKindName(rows) +
                       ", not an array, so the table prints no rows; send the rows as an array of objects");
        return LineEnd::kYes;
    }
    if (cJSON_GetArraySize(rows) == 0) return LineEnd::kNo;

    LineEnd end = LineEnd::kYes;
    model::ForEachTableLine(rows, columns, [&](const cJSON* rowData, const cJSON* line) {
        if (!PrintTableLine(receipt, line, rowData, kind, line->next == nullptr)) end = LineEnd::kNo;
    });
    return end;
}

}  // namespace orva::receipt
