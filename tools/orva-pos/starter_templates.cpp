/*
 * Builds a pair of JSON texts for each of two starting layouts, an ESC receipt and a TSC label:
 * the record and ticket data to fill it. Nothing is parsed or checked here; paperMm is the one
 * input and goes into the record's "width" as a quoted number. A key ties an element of innerJson
 * to its entry in innerStyleJson, if it has one, and a placeholder's key also names the member of
 * the data it reads. A key must therefore be renamed in all these places together.
 */
#include "starter_templates.h"

namespace orva::cli {

// Style entries give only what differs from the neutral values that packing
// fills in (bold 0, align 0, ...); the table's cells give their share of the line.
StarterTemplate StarterReceipt(int paperMm) {
    // The first text becomes record and the second data, by the order of StarterTemplate's
    // members. The rows under "items" supply name, qty and amount. A column's heading and its cell
    // have separate style entries, which need the same ratio to line up; the ratios across a line
    // add up to 1 (0.5 + 0.2 + 0.3). The total is plain text, so a change to the sample amounts
    // (5.00 + 2.50) needs its 7.50 changed by hand.
    return {
        "{\n"
        "\t\"command\": \"ESC\",\n"
        "\t\"width\": \"" + std::to_string(paperMm) + "\",\n"
        "\t\"innerJson\": [\n"
        "\t\t{\"id\": 1, \"key\": \"shopName\", \"title\": \"Shop name\", \"type\": \"Text\", \"action\": \"placeholder\"},\n"
        "\t\t{\"id\": 2, \"key\": \"orderNo\", \"title\": \"Order number\", \"type\": \"Text\", \"action\": \"placeholder\"},\n"
        "\t\t{\"id\": 3, \"key\": \"rule1\", \"title\": \"Line\", \"type\": \"Line\", \"action\": \"default\"},\n"
        "\t\t{\"id\": 4, \"key\": \"items\", \"title\": \"Items\", \"type\": \"Table\", \"action\": \"placeholder\",\n"
        "\t\t \"tableName\": \"items\", \"layout\": {\n"
        "\t\t\t\"title\": [{\"key\": \"hName\", \"type\": \"Text\", \"value\": \"Item\"},\n"
        "\t\t\t          {\"key\": \"hQty\", \"type\": \"Text\", \"value\": \"Qty\"},\n"
        "\t\t\t          {\"key\": \"hAmount\", \"type\": \"Text\", \"value\": \"Amount\"}],\n"
        "\t\t\t\"columns\": [[{\"key\": \"name\", \"type\": \"Text\", \"action\": \"placeholder\"},\n"
        "\t\t\t             {\"key\": \"qty\", \"type\": \"Text\", \"action\": \"placeholder\"},\n"
        "\t\t\t             {\"key\": \"amount\", \"type\": \"Text\", \"action\": \"placeholder\"}]]}},\n"
        "\t\t{\"id\": 5, \"key\": \"rule2\", \"title\": \"Line\", \"type\": \"Line\", \"action\": \"default\"},\n"
        "\t\t{\"id\": 6, \"key\": \"total\", \"title\": \"Total\", \"type\": \"Text\", \"action\": \"placeholder\"},\n"
        "\t\t{\"id\": 7, \"key\": \"thanks\", \"title\": \"Closing line\", \"type\": \"Text\", \"action\": \"default\",\n"
        "\t\t \"value\": \"Thank you!\"},\n"
        "\t\t{\"id\": 8, \"key\": \"cut\", \"title\": \"Cut\", \"type\": \"Cut\", \"action\": \"default\"}\n"
        "\t],\n"
        "\t\"innerStyleJson\": {\n"
        "\t\t\"shopName\": {\"bold\": 1, \"align\": 1, \"fontSize\": 1},\n"
        "\t\t\"hName\": {\"ratio\": 0.5, \"bold\": 1},\n"
        "\t\t\"hQty\": {\"ratio\": 0.2, \"align\": 2, \"bold\": 1},\n"
        "\t\t\"hAmount\": {\"ratio\": 0.3, \"align\": 2, \"bold\": 1},\n"
        "\t\t\"name\": {\"ratio\": 0.5},\n"
        "\t\t\"qty\": {\"ratio\": 0.2, \"align\": 2},\n"
        "\t\t\"amount\": {\"ratio\": 0.3, \"align\": 2},\n"
        "\t\t\"total\": {\"bold\": 1, \"align\": 2},\n"
        "\t\t\"thanks\": {\"align\": 1},\n"
        "\t\t\"cut\": {\"mode\": \"partial\"}\n"
        "\t}\n"
        "}\n",
        "{\n"
        "\t\"shopName\": \"Corner Cafe\",\n"
        "\t\"orderNo\": \"Order 1001\",\n"
        "\t\"items\": [\n"
        "\t\t{\"name\": \"Coffee\", \"qty\": \"2\", \"amount\": \"5.00\"},\n"
        "\t\t{\"name\": \"Croissant\", \"qty\": \"1\", \"amount\": \"2.50\"}\n"
        "\t],\n"
        "\t\"total\": \"Total 7.50\"\n"
        "}\n",
    };
}

// Places and sizes in tenths of a millimetre from the top left corner; every
// element fits on a label 58 mm wide.
StarterTemplate StarterLabel(int paperMm) {
    // The height is 40 mm whatever the width, so the places must stay within 400 tenths downwards.
    // The product name ends at x 20 + 520 = 540 and y 20 + 60 = 80, the price starts at y 100, and
    // the barcode ends at y 160 + 80 = 240. The sample barcode has twelve digits; the thirteenth
    // of an EAN-13 is a check digit that follows from them (17 + 3 * 22 = 83, so 7).
    return {
        "{\n"
        "\t\"command\": \"TSC\",\n"
        "\t\"width\": \"" + std::to_string(paperMm) + "\",\n"
        "\t\"height\": \"40\",\n"
        "\t\"innerJson\": [\n"
        "\t\t{\"id\": 1, \"key\": \"productName\", \"title\": \"Product name\", \"type\": \"Text\", \"action\": \"placeholder\",\n"
        "\t\t \"value\": \"\", \"isField\": 0, \"exist\": 1, \"innerField_unique\": \"productName\"},\n"
        "\t\t{\"id\": 2, \"key\": \"price\", \"title\": \"Price\", \"type\": \"Text\", \"action\": \"placeholder\",\n"
        "\t\t \"value\": \"\", \"isField\": 0, \"exist\": 1, \"innerField_unique\": \"price\"},\n"
        "\t\t{\"id\": 3, \"key\": \"barcode\", \"title\": \"Article number\", \"type\": \"Barcode\", \"action\": \"placeholder\",\n"
        "\t\t \"value\": \"\", \"isField\": 0, \"exist\": 1, \"innerField_unique\": \"barcode\"}\n"
        "\t],\n"
        "\t\"innerStyleJson\": {\n"
        "\t\t\"productName\": {\"fontSize\": 1, \"bold\": 1, \"width\": 520, \"height\": 60, \"x\": 20, \"y\": 20},\n"
        "\t\t\"price\": {\"width\": 300, \"height\": 30, \"x\": 20, \"y\": 100},\n"
        "\t\t\"barcode\": {\"symbology\": \"EAN13\", \"width\": 320, \"height\": 80, \"x\": 20, \"y\": 160}\n"
        "\t}\n"
        "}\n",
        "{\n"
        "\t\"productName\": \"Apples\",\n"
        "\t\"price\": \"2.40 / kg\",\n"
        "\t\"barcode\": \"590123412345\"\n"
        "}\n",
    };
}

}  // namespace orva::cli
