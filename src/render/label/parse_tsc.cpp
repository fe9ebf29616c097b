#include "render/label/parse_tsc.h"

#include <memory>

#include "command/printer_text.h"
#include "command/zpl_command.h"
#include "render/label/tspl_label.h"
#include "render/label/label.h"
#include "render/label/label_model.h"
#include "model/json.h"
#include "model/members.h"
#include "model/template_model.h"
#include "render/element_findings.h"
#include "render/reporting_converter.h"
#include "render/template_findings.h"

namespace orva::label {

namespace {

using Handler = void (*)(Label&, const Element&);

// Whether an element of the type prints only when visible.
enum class Gate { kVisible, kAlways };
// Whether the element's COLOR line precedes its commands.
enum class ColorLine { kYes, kNo };

struct ElementType {
    const char* type;  // compared exactly
    Gate gate;
    ColorLine color;
    Handler print;
};

// The element types of a label; any other type prints nothing.
constexpr ElementType kElementTypes[] = {
    {"Time", Gate::kVisible, ColorLine::kYes, PrintTime},
    {"Line", Gate::kAlways, ColorLine::kYes, PrintLine},
    {"Image", Gate::kVisible, ColorLine::kNo, PrintImage},  // pictures set their own colours
    {"Text", Gate::kVisible, ColorLine::kYes, PrintText},
    {"Barcode", Gate::kVisible, ColorLine::kNo, PrintBarcode},  // no colour for a refused barcode
    {"Qrcode", Gate::kVisible, ColorLine::kYes, PrintQrcode},
};

const ElementType* TypeOf(const std::string& type) {
    for (const ElementType& entry : kElementTypes)
        if (type == entry.type) return &entry;
    return nullptr;
}

// Prints the elements of the layout (an array; anything else holds none)
// that pass their checks, in layout order.
void PrintElements(Label& label, const cJSON* layout, const model::MemberIndex& styles) {
    if (!cJSON_IsArray(layout)) return;
    const RenderContext& context = label.context;
    const cJSON* node = nullptr;
    size_t index = 0;
    cJSON_ArrayForEach(node, layout) {
        const size_t place = index++;
        if (!HasRequiredMembers(node)) {
            if (context.findings) ReportLackingMembers(context, node, place, LackingMembers(node), false);
            continue;
        }
        const ElementType* type = TypeOf(model::Text(node, "type"));
        if (type == nullptr) {
            if (context.findings)
                ReportUnknownType(context, node, place, TypeNames(kElementTypes), "label");
            continue;
        }
        if (type->gate == Gate::kVisible && !Visible(node)) continue;
        const cJSON* style = model::StyleEntry(styles, node);
        if (style == nullptr) {
            if (context.findings) ReportNoStyleEntry(context, node, place);
            continue;
        }
        if (!HasRequiredStyle(style)) {
            if (context.findings) ReportLackingMembers(context, node, place, LackingStyle(style), true);
            continue;
        }
        label.place = LayoutPlace(place);
        label.key = model::Text(node, "key");
        if (type->color == ColorLine::kYes) label.command.SetColor(model::Int(style, "color"));
        type->print(label, Element{node, style});
    }
}

// One copy of every label.
constexpr int kCopies = 1;

}  // namespace

}  // namespace orva::label

namespace orva {

Bytes parseTsc(const cJSON* layoutRoot, const cJSON* styles, const cJSON* data, int width, int height,
               const RenderContext& context) {
    if (layoutRoot == nullptr || styles == nullptr || data == nullptr) return {};
    // The walk only reads the documents.
    const cJSON* const layout = layoutRoot;

    // A label profile chooses the language and the dots; a receipt one (which
    // parse_template reports) and none leave today's TSPL at 8 dots a millimetre.
    const PrinterProfile* printer = context.printer.get();
    const bool zpl = printer != nullptr && printer->language == PrinterLanguage::kZpl;
    std::unique_ptr<LabelCommand> command;
    if (zpl) command = std::make_unique<ZplCommand>(LabelDotsPerMm(printer->dpi), printer->label);
    else command = std::make_unique<label::TsplLabel>();
    command->Begin(width, height);

    // ZPL takes its field data in UTF-8 (^CI28); what the resident font lacks
    // is drawn, unless the printer has a downloaded font in its place.
    RenderContext base = context;
    if (zpl) {
        base.utf8ToAnsi = [](const std::string& utf8) { return ProfileText(utf8); };
        const bool downloaded = !printer->label.downloadedFont.empty();
        base.checkedUtf8ToAnsi = [downloaded](const std::string& utf8, std::string& lacking) {
            const std::string text = ProfileText(utf8);
            for (size_t at = 0; at < text.size() && !downloaded;) {
                const Utf8Char next = NextChar(text, at);
                const std::string character = text.substr(at, next.length);
                if (!ZplCommand::ResidentFontHas(next.code) && lacking.find(character) == std::string::npos)
                    lacking += character;
                at += next.length;
            }
            return text;
        };
    }

    const model::MemberIndex dataIndex(data);
    // Printed texts are converted through a copy of the context that names the
    // element whose text the code page cannot print.
    RenderContext printing = base;
    label::Label label{dataIndex, *command, printing, {}, {}, width, height};
    if (printer != nullptr && printer->PrintsLabels()) label.dotsPerMm = LabelDotsPerMm(printer->dpi);
    label.utf8 = zpl;
    printing.utf8ToAnsi = ReportingConverter(base, label.key, label.place);
    const model::MemberIndex styleIndex(styles);
    if (context.findings) {
        CheckMembers(context, layout, styles, TypeNames(label::kElementTypes));
        CheckRulePlaces(context, layout, styleIndex, RulesApplied::kNever);
    }
    label::PrintElements(label, layout, styleIndex);

    command->End(label::kCopies);
    return command->GetCommand();
}

std::vector<const char*> LabelElementTypes() { return TypeNames(label::kElementTypes); }

}  // namespace orva
