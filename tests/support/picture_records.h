// Pictures in receipt and label documents for tests: solid and striped PNG
// data, the picture elements and their style entries, the raster commands.
#pragma once

#include <cstdint>
#include <string>

#include <cjson/cJSON.h>

#include "fixtures/base64_text.h"
#include "fixtures/tiny_png.h"
#include "support/receipt_records.h"

namespace orva::testing {

inline const Rgba kBlack = {0, 0, 0, 255};
inline const Rgba kRed = {255, 0, 0, 255};
inline const Rgba kMidGray = {128, 128, 128, 255};
inline const Rgba kPaleGray = {200, 200, 200, 255};
inline const Rgba kClear = {0, 0, 0, 0};       // transparent
inline const Rgba kClearRed = {255, 0, 0, 0};  // transparent, whatever its colour
inline const Rgba kWhite = {255, 255, 255, 255};

inline std::string Picture(int width, int height, Rgba fill) {
    return PngDataUrl(EncodePng(RgbaPicture(width, height, fill)));
}

// A picture with every kind of pixel in it: stripes of black, red, gray, pale and clear.
inline std::string Striped(int width, int height) {
    const Rgba stripes[] = {kBlack, kRed, kMidGray, kPaleGray, kClear, kWhite};
    RgbaPicture picture(width, height, kWhite);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.at(x, y) = stripes[size_t((x / 3 + y / 2) % 6)];
    return PngDataUrl(EncodePng(picture));
}

inline std::string Quoted(const std::string& text) {
    return PrintedAndFreed(cJSON_CreateString(text.c_str()));
}

// A receipt picture element keyed "p".
inline std::string ReceiptPicture(const std::string& value, const std::string& type = "Image",
                                  const std::string& action = "default") {
    return Element("p", type, action, "\"value\":" + Quoted(value));
}

// Receipt style documents with the one entry "p": "width" as JSON text.
inline std::string ReceiptStyles(const std::string& width, int align = 0) {
    return "{\"p\":{\"bold\":0,\"row_height\":\"1.2\",\"scale\":1,\"color\":0,\"backgroundColor\":\"#fff\","
           "\"align\":" + std::to_string(align) + ",\"fontFamily\":\"SimSun\",\"width\":" + width + ",\"reverse\":0}}";
}

// The raster command's head for bytes per row and rows.
inline ByteList RasterHead(int bytesPerRow, int rows) {
    return {0x1D, 0x75, 0x30, 0x00, uint8_t(bytesPerRow % 256), uint8_t(bytesPerRow / 256), uint8_t(rows % 256),
            uint8_t(rows / 256)};
}

// A stored record of an 80 x 30 mm label.
inline std::string PictureLabelRecord(const std::string& layout, const std::string& styles) {
    return Record("TSC", "80", layout, styles, "30");
}

// A visible label picture element keyed "p".
inline std::string LabelPicture(const std::string& value, const std::string& action = "default") {
    return "{\"id\":1,\"key\":\"p\",\"title\":\"t\",\"type\":\"Image\",\"action\":\"" + action +
           "\",\"value\":" + Quoted(value) + ",\"isField\":0}";
}

// Label style documents with the one entry "p", placed and sized in template units.
inline std::string LabelStyles(int x, int y, int width, int height, int color = 0) {
    auto member = [](const char* key, int value) { return ",\"" + std::string(key) + "\":" + std::to_string(value); };
    return "{\"p\":{\"bold\":0,\"scale\":1,\"fontColor\":\"#000\",\"backgroundColor\":\"#fff\","
           "\"fontFamily\":\"SimHei\",\"fontSize\":0,\"reverse\":0" +
           member("color", color) + member("width", width) + member("height", height) + member("x", x) +
           member("y", y) + "}}";
}

// The two layer commands of a label picture.
inline std::string Bitmaps(const std::string& header, const std::string& black, const std::string& red) {
    return "COLOR 0\r\n" + header + black + "\r\nCOLOR 1\r\n" + header + red + "\r\n";
}

}  // namespace orva::testing
