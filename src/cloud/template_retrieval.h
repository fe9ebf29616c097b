// Retrieval of the templates that match a selection of types and codes: the
// query, the parallel download of each template's three documents, the stored
// records that get_command renders, and the list handed to the host.
#pragma once

#include <functional>
#include <string>

#include "cloud/service_text.h"

namespace orva::cloud {

// The three downloaded documents of one template (UTF-8, each empty when it
// had no URL), or why they are not usable.
struct TemplateDocuments {
    std::string layout;   // "innerJson"
    std::string style;    // "innerStyleJson"
    std::string outer;    // "outerJson"
    std::string failure;  // empty when every document came whole; else which one failed, where and why
};

// Downloads the documents at the three URLs; a null URL downloads nothing.
using DocumentFetcher =
    std::function<TemplateDocuments(const char* layoutUrl, const char* styleUrl, const char* outerUrl)>;

// The query body {"template_types":TYPES,"template_codes":CODES}, each text
// inserted verbatim (the host passes JSON arrays), "[]" for a null or empty one.
std::string buildConditionBody(const char* types, const char* codes);

// Downloads the three documents on three threads, started and joined in the
// order layout, style, outer; a null or empty URL downloads nothing. A
// document is usable only when its transfer succeeded with a 2xx status and
// it holds at most kMaxRecordBytes (the transfer is aborted beyond): else
// failure names the first document that is not, its URL without the query,
// and the reason, and the texts are empty. Throws std::system_error when a
// thread cannot be started (after joining those already running).
TemplateDocuments fetchTemplateDocuments(const char* layoutUrl, const char* styleUrl, const char* outerUrl);

// Stores one template record under name (replacing a record of that name
// whole, through recordToFile): the three documents as JSON strings, and
// command, width and height as strings, or JSON null for a null text. False
// when it was not written (logged); a record of that name stays as it was.
bool writeTemplateRecord(const std::string& name, const std::string& layout, const std::string& style,
                         const std::string& outer, const char* command, const char* width, const char* height);

// Walks a query reply: stores every complete template (top-level ones as
// "ID#", those in "items" as "ID#CODE" in the ANSI code page), changes each
// stored entry for the host (no "innerJson" or "innerStyleJson", the outer
// document text in place of its URL) and sets out to the changed "result"
// list as compact JSON. An entry whose name would leave the working directory
// is logged and handed over unchanged; so is one whose documents are not
// usable (a failed download, or more than kMaxRecordBytes together), whose
// stored record stays as it was. Status: 0; 1 when the reply is not JSON,
// has no "code", no non-empty "result" array, or its last top-level entry has
// no "items" array; 999 when the documents of any template were not usable or
// its record could not be written (whatever the last entry holds; the list is
// set all the same); the reply's "code" as ReplyFailure reports it when that
// is neither 200 nor 0 (then the last service status). Throws what fetch or
// an allocation throws.
int parseConditionReply(const std::string& reply, std::string& out, const DocumentFetcher& fetch);

// parseConditionReply on the reply: its status with its list (empty text when
// the walk set none). A standard exception on the way is written to the
// run-time log and gives 999 without a text.
ServiceText HandOverConditionReply(const std::string& reply, const DocumentFetcher& fetch);

// The whole operation behind get_template_by_condition: the query with the
// access token in use (either text may be null), the raw reply recorded as
// "template_by_types", then HandOverConditionReply with the real downloads;
// 999 in place of a success when the reply file could not be written whole.
ServiceText getTemplateByCondition(const char* types, const char* codes);

}  // namespace orva::cloud
