// Print previews as the tool writes them: PNG files of printer command bytes.
#pragma once

#include <optional>
#include <string>

#include "preview/glyph_font.h"
#include "preview/preview.h"

namespace orva::cli {

// The glyph font of previews: fontFile, or the Debian font package's file.
// Throws ToolError (kExitNoInput) saying which file is missing and which
// package brings it.
preview::GlyphFont LoadPreviewFont(const std::optional<std::string>& fontFile);

// Draws the bytes and writes the picture as PNG to png ("-": standard
// output). Each warning goes to standard error after warningPrefix. Returns
// the number of warnings. Throws ToolError when the file cannot be written or
// the code page is unknown.
size_t WritePreview(const std::string& bytes, const preview::PreviewOptions& options, const preview::GlyphFont& font,
                    const std::string& png, const std::string& warningPrefix);

// The JSON text of the printer profile idOrPath, for PreviewOptions'
// printerProfile. Throws UsageError with the library's reason for an unknown
// id or a file that is not a profile.
std::string PrinterProfileText(const std::string& idOrPath);

// Preview options that decode text in the code page the library prints in:
// the ORVA_POS_CODEPAGE setting when it is given, else GBK.
preview::PreviewOptions LibraryPreviewOptions();

// The paper width, in millimetres, that a receipt record names in its
// "width" member (a number or a numeric text); 80 when it names none.
int RecordPaperMm(const std::string& record);

}  // namespace orva::cli
