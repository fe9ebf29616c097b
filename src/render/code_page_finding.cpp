/*
 * Words the error finding for an unknown code page: it quotes the rejected name and names the
 * default the caller passes in, but neither looks up a code page nor converts text itself.
 */
#include "render/code_page_finding.h"

#include "render/quoted_input.h"

namespace orva {

Finding UnknownCodePageFinding(const std::string& codePage, const std::string& location,
                               const std::string& defaultCodePage) {
    return Finding{kFindingError, "code_page.unknown", "", location,
                   "the code page " + Quoted(codePage) +
                       " is not one the library knows, so printer text is written in " +
                       defaultCodePage + " instead; name an ICU converter such as \"windows-936-2000\" (GBK), " +
                       "\"windows-1252\" or \"ibm-437\""};
}

}  // namespace orva
