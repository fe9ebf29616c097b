// The printer-text conversion of a rendering that keeps findings: the same
// bytes, and a warning for each text with characters the code page cannot
// print. Receipts and labels alike convert their printed texts through it.
#pragma once

#include <string>

#include "model/text_converter.h"
#include "render/render_context.h"

namespace orva {

// A converter giving context.utf8ToAnsi's bytes that reports, as a warning
// "text.unprintable", the characters printed as "?" in a text of the element
// whose key and place are, at the time of the conversion, in key and place
// (both must outlive the converter; the walk updates them element by
// element); once per place, key and characters. context.utf8ToAnsi itself
// when the context keeps no findings or has no checkedUtf8ToAnsi.
// printer, when given, is the profile whose tables lack the characters (its
// replacement prints for them), named in the message.
model::TextConverter ReportingConverter(const RenderContext& context, const std::string& key, const std::string& place,
                                        const PrinterProfile* printer = nullptr);

}  // namespace orva
