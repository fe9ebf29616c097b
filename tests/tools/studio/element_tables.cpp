// Prints the renderers' own tables of element types and required members,
// and the picture types the decoders print, as JSON: what the designer's
// page (tools/studio/page/elements.js, studio.js) is checked against.
#include <cstdio>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "command/picture_decoder.h"
#include "model/template_model.h"
#include "render/label/label_model.h"
#include "render/label/parse_tsc.h"
#include "render/receipt/parse_esc.h"

namespace {

cJSON* Names(const std::vector<const char*>& names) {
    cJSON* array = cJSON_CreateArray();
    for (const char* name : names) cJSON_AddItemToArray(array, cJSON_CreateString(name));
    return array;
}

cJSON* Kind(const std::vector<const char*>& types, const std::vector<const char*>& elementMembers,
            const std::vector<const char*>& styleMembers) {
    cJSON* kind = cJSON_CreateObject();
    cJSON_AddItemToObject(kind, "types", Names(types));
    cJSON_AddItemToObject(kind, "elementMembers", Names(elementMembers));
    cJSON_AddItemToObject(kind, "styleMembers", Names(styleMembers));
    return kind;
}

}  // namespace

int main() {
    // An object lacking every member lists them all, as the checks require them.
    cJSON* empty = cJSON_CreateObject();
    cJSON* root = cJSON_CreateObject();
    cJSON_AddItemToObject(root, "ESC", Kind(orva::ReceiptElementTypes(), orva::model::LackingMembers(empty),
                                            orva::model::LackingStyle(empty)));
    cJSON_AddItemToObject(root, "TSC", Kind(orva::LabelElementTypes(), orva::label::LackingMembers(empty),
                                            orva::label::LackingStyle(empty)));
    std::vector<const char*> pictures(std::begin(orva::kPrintedPictureTypes), std::end(orva::kPrintedPictureTypes));
    cJSON_AddItemToObject(root, "pictureTypes", Names(pictures));
    char* text = cJSON_PrintUnformatted(root);
    std::puts(text);
    cJSON_free(text);
    cJSON_Delete(root);
    cJSON_Delete(empty);
    return 0;
}
