#include "render/receipt/parse_esc.h"

#include <cstring>
#include <ostream>

#include "log/log_level.h"
#include "log/source_location.h"
#include "render/receipt/receipt.h"
#include "model/json.h"
#include "model/members.h"
#include "model/template_model.h"
#include "rules/field_lookup.h"

namespace orva {

namespace {

using receipt::Element;
using receipt::LineEnd;
using receipt::Receipt;

using Handler = LineEnd (*)(Receipt&, const Element&);

struct ElementType {
    const char* type;  // compared exactly
    Handler print;
};

// The element types of a receipt. "Text" covers plain texts and labelled fields.
constexpr ElementType kElementTypes[] = {
    {"Text", receipt::PrintText},
    {"Time", receipt::PrintTime},
    {"Line", receipt::PrintLine},
    {"Empty", receipt::PrintEmpty},
    {"Barcode", receipt::PrintBarcode},
    {"Qrcode", receipt::PrintQrcode},
    {"Table", receipt::PrintTable},
    {"Grid", receipt::PrintGrid},
    {"Image", receipt::PrintImage},
    {"Controller", receipt::PrintImage},
};

Handler HandlerFor(const std::string& type) {
    for (const ElementType& entry : kElementTypes)
        if (type == entry.type) return entry.print;
    return receipt::PrintNothing;  // unknown types print nothing but still end their line
}


// Swallows the rules' diagnostic lines when the host gives no console.
class NullStream : public std::ostream {
public:
    NullStream() : std::ostream(nullptr) {}
};

}  // namespace

Bytes parseEsc(const std::string& layoutText, const std::string& styleText, const std::string& dataText, int width,
               const RenderContext& context) {
    const model::Json layout = model::Parse(layoutText);
    const model::Json styles = layout ? model::Parse(styleText) : nullptr;
    return parseEsc(layout.get(), styles.get(), dataText, width, context);
}

Bytes parseEsc(const cJSON* layoutRoot, const cJSON* stylesRoot, const std::string& dataText, int width,
               const RenderContext& context) {
    auto trace = [&context](int line) { context.log(kLogDebug, SourceLocation("parse", "parseEsc", line)); };
    trace(__LINE__);
    trace(__LINE__);  // the layout document
    if (layoutRoot == nullptr) return {};
    trace(__LINE__);  // the style document
    if (stylesRoot == nullptr) return {};
    const model::Json data = model::Parse(dataText);
    trace(__LINE__);
    if (!data) return {};
    // The walk only reads the documents.
    const cJSON* const layout = layoutRoot;
    const cJSON* const styles = stylesRoot;

    RuleOutcomeMap outcomes;
    EscCommand esc(width);
    const model::MemberIndex styleIndex(styles);
    const model::MemberIndex dataIndex(data.get());
    const FieldLookup fields(layout, data.get(), context.utf8ToAnsi);
    const RuleLookups lookups = MakeRuleLookups(styleIndex, fields);
    NullStream silent;
    const RuleEnvironment rules{context.epochSeconds ? context.epochSeconds() : 0, context.utf8ToAnsi,
                                context.console != nullptr ? *context.console : silent};
    receipt::TemplateMemo memo(styleIndex);
    Receipt receipt{layout, styleIndex, data.get(), dataIndex, esc, context, outcomes, lookups, rules, memo};
    trace(__LINE__);
    const bool walk = cJSON_IsArray(layout);
    trace(__LINE__);

    if (walk) {
        const cJSON* node = nullptr;
        cJSON_ArrayForEach(node, layout) {
            if (!model::HasRequiredMembers(node)) continue;
            const cJSON* style = model::StyleEntry(styleIndex, node);
            if (style == nullptr || !model::HasRequiredStyle(style)) continue;
            Handler print = HandlerFor(model::Text(node, "type"));
            if (print(receipt, Element{node, style}) == LineEnd::kYes) esc.CarriageReturn().LineFeed();
        }
    }
    esc.CarriageReturn();
    return esc.GetCommand();
}

}  // namespace orva
