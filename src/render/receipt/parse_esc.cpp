#include "render/receipt/parse_esc.h"

#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <utility>

#include "log/log_level.h"
#include "log/source_location.h"
#include "render/receipt/receipt.h"
#include "render/receipt/receipt_plan.h"
#include "model/json.h"
#include "model/members.h"
#include "model/template_model.h"
#include "render/element_findings.h"
#include "render/reporting_converter.h"
#include "render/rule_findings.h"
#include "render/template_findings.h"
#include "rules/field_lookup.h"
#include "command/printer_text.h"
#include "command/star_command.h"

namespace orva::receipt {

namespace {

using Handler = LineEnd (*)(Receipt&, const Element&);

// Whether an element's first line is printed text, which a QR code just
// before it would have inside its quiet zone.
enum class Starts { kWithText, kOtherwise };

struct ElementType {
    const char* type;  // compared exactly
    Handler print;
    Starts starts;
};

// The element types of a receipt. "Text" covers plain texts and labelled fields.
constexpr ElementType kElementTypes[] = {
    {"Text", PrintText, Starts::kWithText},
    {"Time", PrintTime, Starts::kWithText},
    {"Line", PrintLine, Starts::kWithText},
    {"Empty", PrintEmpty, Starts::kOtherwise},
    {"Barcode", PrintBarcode, Starts::kOtherwise},
    {"Qrcode", PrintQrcode, Starts::kOtherwise},
    {"Table", PrintTable, Starts::kWithText},
    {"Grid", PrintGrid, Starts::kWithText},
    {"Image", PrintImage, Starts::kOtherwise},
    {"Controller", PrintImage, Starts::kOtherwise},
    {"Feed", PrintFeed, Starts::kOtherwise},
    {"Cut", PrintCut, Starts::kOtherwise},
    {"Drawer", PrintDrawer, Starts::kOtherwise},
};

const ElementType* TypeFor(const std::string& type) {
    for (const ElementType& entry : kElementTypes)
        if (type == entry.type) return &entry;
    return nullptr;
}

// Text printed right below a QR code, which ends without a line end, starts
// inside the code's quiet zone, where some scanners then fail; the bytes stay.
void CheckQuietZone(Receipt& receipt, const std::string& qrPlace) {
    ReportOnce(receipt, kFindingWarning, "qr.quiet_zone",
               "this element's text prints directly below the QR code at " + qrPlace +
                   ", inside the blank margin a scanner needs around the code (a QR code ends without a line end), "
                   "so some scanners cannot read it; put an \"Empty\" element or a \"Feed\" after the QR code");
}

// Swallows the rules' diagnostic lines when the host gives no console.
class NullStream : public std::ostream {
public:
    NullStream() : std::ostream(nullptr) {}
};

// Prints the elements of the plan that pass their checks, in layout order,
// each with its line end; the others report why they print nothing.
void PrintElements(Receipt& receipt, const ReceiptPlan& plan) {
    const RenderContext& context = receipt.context;
    for (const PlannedElement& element : plan.Elements()) {
        const cJSON* node = element.node;
        const size_t place = element.index;
        switch (element.check) {
        case ElementCheck::kLacksMembers:
            if (context.findings) ReportLackingMembers(context, node, place, model::LackingMembers(node), false);
            continue;
        case ElementCheck::kNoStyleEntry:
            if (context.findings) ReportNoStyleEntry(context, node, place);
            continue;
        case ElementCheck::kLacksStyle:
            if (context.findings) ReportLackingMembers(context, node, place, model::LackingStyle(element.style), true);
            continue;
        case ElementCheck::kPasses: break;
        }
        receipt.place = element.place;
        receipt.key = element.key;
        const ElementType* type = TypeFor(element.type);
        Handler print = type != nullptr ? type->print : nullptr;
        if (print == nullptr) {
            // Unknown types print nothing but still end their line.
            if (context.findings) ReportUnknownType(context, node, place, TypeNames(kElementTypes), "receipt");
            print = PrintNothing;
        }
        const std::string qrPlace = std::move(receipt.qrEndsAt);
        receipt.qrEndsAt.clear();
        if (!qrPlace.empty() && type != nullptr && type->starts == Starts::kWithText) CheckQuietZone(receipt, qrPlace);
        if (print(receipt, Element{node, element.style}) == LineEnd::kYes) receipt.esc.CarriageReturn().LineFeed();
    }
}

}  // namespace

void ReportOnce(Receipt& receipt, int severity, const std::string& code, std::string message) {
    if (!receipt.context.findings) return;
    if (!receipt.reported.insert(code + '\n' + receipt.place + '\n' + receipt.key).second) return;
    receipt.context.Report(severity, code, receipt.key, receipt.place, std::move(message));
}

}  // namespace orva::receipt

namespace orva {

namespace {

// Under a printer profile printer text stays UTF-8 up to the builder, which
// encodes it for the printer; the characters that no table of the profile
// holds are the ones the checked conversion names.
RenderContext ProfileContext(const RenderContext& context) {
    RenderContext profiled = context;
    profiled.utf8ToAnsi = ProfileText;
    auto encoder = std::make_shared<const TextEncoder>(*context.printer);
    // The encoder reads the profile: the converter keeps it alive.
    profiled.checkedUtf8ToAnsi = [encoder, printer = context.printer](const std::string& text, std::string& replaced) {
        std::string printed = ProfileText(text);
        replaced += encoder->Unprintable(printed);
        return printed;
    };
    return profiled;
}

}  // namespace

Bytes parseEsc(const cJSON* layoutRoot, const cJSON* stylesRoot, const cJSON* data, int width,
               const RenderContext& givenContext, PictureRasters* rasters, const receipt::ReceiptPlan* plan,
               DrawnLines* drawnLines) {
    const bool profiled = !IsClassic(givenContext.printer.get());
    const RenderContext profileContext = profiled ? ProfileContext(givenContext) : RenderContext{};
    const RenderContext& context = profiled ? profileContext : givenContext;
    auto trace = [&context](int line) { context.log(kLogDebug, SourceLocation("parse", "parseEsc", line)); };
    trace(__LINE__);
    trace(__LINE__);  // the layout document
    if (layoutRoot == nullptr) return {};
    trace(__LINE__);  // the style document
    if (stylesRoot == nullptr) return {};
    trace(__LINE__);  // the data document
    if (!data) return {};
    // The walk only reads the documents.
    const cJSON* const layout = layoutRoot;
    const cJSON* const styles = stylesRoot;

    RuleOutcomeMap outcomes;
    // The builder of the printer's language, on the stack: ESC/POS unless the profile speaks StarPRNT.
    std::optional<EscCommand> escPos;
    std::optional<StarCommand> starPrnt;
    const bool star = profiled && context.printer->language == PrinterLanguage::kStarPrnt;
    ReceiptCommand& esc = star ? static_cast<ReceiptCommand&>(starPrnt.emplace(width, context.printer))
                               : escPos.emplace(width, profiled ? context.printer : nullptr);
    if (profiled) esc.SetPainter(context.painter, drawnLines);
    // Without a plan kept with the record, the documents are planned for this rendering alone.
    std::unique_ptr<const receipt::ReceiptPlan> ownPlan;
    if (plan == nullptr) plan = (ownPlan = std::make_unique<const receipt::ReceiptPlan>(layout, styles)).get();
    const model::MemberIndex& styleIndex = plan->Styles();
    const model::MemberIndex dataIndex(data);
    const FieldLookup fields(layout, data, context.utf8ToAnsi, &styleIndex);
    RuleLookups lookups = MakeRuleLookups(styleIndex, fields);
    receipt::NullStream silent;
    const RuleEnvironment rules{context.epochSeconds ? context.epochSeconds() : 0, context.utf8ToAnsi,
                                context.console != nullptr ? *context.console : silent};
    receipt::TemplateMemo memo(styleIndex, plan);
    // Printed texts are converted through a copy of the context that names the
    // element whose text the code page cannot print.
    RenderContext printing = context;
    receipt::Receipt receipt{layout, styleIndex, data, dataIndex, esc, printing, outcomes, lookups, rules, memo};
    receipt.rasters = rasters;
    receipt.fields = &fields;
    printing.utf8ToAnsi =
        ReportingConverter(context, receipt.key, receipt.place, profiled ? context.printer.get() : nullptr);
    // Each formula's fields are checked once, on its first calculation.
    std::set<std::string> checkedFormulas;
    if (context.findings) {
        lookups.calculate = [&receipt, &fields, &checkedFormulas, calculate = lookups.calculate](
                                const std::string& formula, std::ostream& trace) {
            if (checkedFormulas.insert(formula).second)
                CheckFormula(receipt.context, formula, fields, receipt.key, receipt.place, receipt.reported);
            return calculate(formula, trace);
        };
    }
    if (context.findings) {
        // Found once for the record's documents, reported again with every rendering.
        const std::vector<Finding>& found = plan->TemplateFindings([&] {
            std::vector<Finding> findings;
            RenderContext collecting;
            collecting.findings = [&findings](Finding finding) { findings.push_back(std::move(finding)); };
            CheckMembers(collecting, layout, styles, TypeNames(receipt::kElementTypes));
            CheckRulePlaces(collecting, layout, styleIndex, RulesApplied::kOnFieldValues);
            return findings;
        });
        for (const Finding& finding : found) context.Report(finding);
    }
    trace(__LINE__);
    trace(__LINE__);  // the layout's walk
    receipt::PrintElements(receipt, *plan);
    esc.CarriageReturn();
    return std::move(esc).GetCommand();  // the finished bytes, not a copy
}

std::vector<const char*> ReceiptElementTypes() { return TypeNames(receipt::kElementTypes); }

}  // namespace orva
