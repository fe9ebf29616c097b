// Templates and data for the benchmarks: a typical 80 mm restaurant receipt
// with an item table of R rows, optionally with rules, and a ten-element label.
#pragma once

#include <string>

#include <cjson/cJSON.h>

namespace orva::bench {

// A style entry with every member an element needs, plus extra members (JSON without braces).
inline std::string Style(const std::string& extra = "") {
    // The object stays open here so that extra members can follow; the brace comes with the
    // return.
    std::string style =
        R"({"bold":0,"row_height":"1.2","fontSize":0,"scale":1,"color":0,"fontColor":"#000","backgroundColor":"#fff",)"
        R"("align":0,"fontFamily":"SimSun","width":1,"reverse":0)";
    // Extra members go after the defaults and replace none of them: Style("\"align\":2") holds
    // "align":0 and then "align":2, so a repeated name stands twice in the text.
    if (!extra.empty()) style += "," + extra;
    return style + "}";
}

// One layout element as JSON text, its key used as its title too. The arguments are pasted in
// unescaped, so none may hold a bare quote or backslash; extra is a run of complete members
// without a leading comma.
inline std::string Element(int id, const std::string& key, const std::string& type, const std::string& action,
                           const std::string& extra = "") {
    std::string element = "{\"id\":" + std::to_string(id) + ",\"key\":\"" + key + "\",\"title\":\"" + key +
                          "\",\"type\":\"" + type + "\",\"action\":\"" + action + "\"";
    if (!extra.empty()) element += "," + extra;
    return element + "}";
}

// Wraps the two inner documents into one record. Layout and styles are added as strings, so cJSON
// escapes their quotes, and a reader has to parse the record first and then each inner document
// again. Width and height are strings as well.
inline std::string Record(const std::string& command, const std::string& width, const std::string& height,
                          const std::string& layout, const std::string& styles) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "command", command.c_str());
    cJSON_AddStringToObject(root, "width", width.c_str());
    cJSON_AddStringToObject(root, "height", height.c_str());
    cJSON_AddStringToObject(root, "innerJson", layout.c_str());
    cJSON_AddStringToObject(root, "innerStyleJson", styles.c_str());
    cJSON_AddStringToObject(root, "outerJson", "{}");
    // The printed text begins with the opening brace. The new-record benchmarks rely on that: they
    // drop the first character and put a "variant" member in its place. The buffer belongs to the
    // caller, so it is copied before cJSON_free.
    char* printed = cJSON_Print(root);
    std::string text = printed;
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

// The two inputs of a rendering: the template record built by Record, and the JSON document with
// the values that the elements' keys refer to.
struct Receipt {
    std::string record;
    std::string data;
};

// The receipt: centred double-size header, six info lines (three Chinese), a
// rule, the item table, three total lines, a bold total, a CODE39 barcode, a
// QR code of a 60-character link, a closing line. With rules, the bold total
// is a field whose value is the sum of the table's amounts and a condition on
// the member level prints it reversed.
//
// first, when given, is one more element (JSON) placed before all others,
// with its style entry: a picture, or a large value that prints nothing.
struct FirstElement {
    std::string element;  // keyed "first"
    std::string style;
};

// The texts of the receipt in one language or several.
struct ReceiptTexts {
    // The struct only points at its strings, so they must live until MakeReceipt has copied them
    // into its result. They enter the JSON unescaped.
    const char* headers[4];  // name, quantity, price, amount
    const char* names[10];   // the dishes, one of them long enough to wrap
    const char* shop;
    const char* table;
    const char* customer;
    const char* address;
    const char* totalLabel;
    const char* memberLabel;
    const char* thanks;
};
// Chinese with some English: what the library's printers print every day.
inline const ReceiptTexts kChineseTexts = {
    {"品名", "数量", "单价", "金额"},
    {"宫保鸡丁", "麻婆豆腐", "鱼香肉丝", "回锅肉", "水煮鱼", "招牌秘制红烧肉配时令蔬菜与手工米饭及例汤套餐", "清炒时蔬",
     "酸辣汤", "扬州炒饭", "可乐"},
    "Orva 小馆 Bistro", "桌号: 12", "顾客: 王女士", "地址: 中山路 88 号", "合计 Total:", "会员:",
    "谢谢惠顾，欢迎再次光临！"};
// German and French: one code page holds nearly all of it, € needs a second.
inline const ReceiptTexts kEuropeanTexts = {
    {"Artikel", "Menge", "Preis €", "Summe €"},
    {"Käsespätzle", "Crème brûlée", "Apfelstrudel", "Flammkuchen", "Bœuf bourguignon",
     "Schweinebraten mit Knödeln, Rotkohl und Soße nach Art des Hauses", "Salat", "Soupe à l'oignon", "Café au lait",
     "Apfelschorle"},
    "Café Müller", "Tisch: 12", "Gast: Frau Weiß", "Adresse: Hauptstraße 88", "Gesamt / Total €:", "Kunde:",
    "Vielen Dank! Merci, à bientôt !"};
// Russian, Japanese and Chinese on one receipt.
inline const ReceiptTexts kMixedTexts = {
    {"Блюдо / 品名", "Кол.", "Цена", "Сумма"},
    {"Борщ", "Пельмени", "寿司", "天ぷら", "餃子", "Жаркое по-домашнему с картофелем и грибами 特製", "緑茶", "Чай",
     "炒飯", "北京ダック"},
    "Orva 東京 Москва", "Стол: 12", "Гость: 田中", "Адрес: Тверская 8", "Итого / 合計:", "Клиент:",
    "Спасибо! ありがとうございました"};

// Builds the layout array and the style object side by side as text, then the data document, and
// packs the first two into the record. Ids count up from 1 at the shop name: the table is 9, and
// the closing line is 16 without rules or 17 with them, as the rules split the total into two
// elements.
inline Receipt MakeReceipt(int rows, bool withRules, const FirstElement* first = nullptr,
                           const ReceiptTexts& texts = kChineseTexts) {
    std::string layout = "[";
    std::string styles = "{";
    int id = 0;
    // Keeps the two documents in step: one element and its style entry per call. A size of 1 means
    // only the opening bracket is there, so no comma is due. The key must be the one inside the
    // element text, as it is what ties the style to it.
    auto add = [&](const std::string& element, const std::string& key, const std::string& style) {
        if (layout.size() > 1) layout += ",";
        layout += element;
        if (styles.size() > 1) styles += ",";
        styles += "\"" + key + "\":" + style;
    };
    // The caller's element brings its own id and leaves the counter alone, so the other ids are
    // the same with or without it.
    if (first != nullptr) add(first->element, "first", first->style);
    ++id;
    add(Element(id, "shop", "Text", "placeholder"), "shop", Style("\"fontSize\":1,\"align\":1,\"bold\":1"));
    const char* info[] = {"orderNo", "table", "customer", "address", "cashier", "note"};
    for (const char* key : info) {
        ++id;
        add(Element(id, key, "Text", "placeholder"), key, Style());
    }
    ++id;
    add(Element(id, "rule1", "Line", "default"), "rule1", Style());
    ++id;
    // A body cell holds no value, only the key of a member of each data row; a header cell below
    // carries its text in the layout itself.
    auto cellOf = [](const std::string& key) {
        return "{\"key\":\"" + key + "\",\"type\":\"Text\",\"action\":\"placeholder\"}";
    };
    auto headerOf = [](const std::string& key, const std::string& text) {
        return "{\"key\":\"" + key + "\",\"type\":\"Text\",\"value\":\"" + text + "\"}";
    };
    // The amount cell is a field of two parts, an empty label and the amount. Its own key,
    // amountCell, is no member of a row; the inner key amount is, and the total's formula names
    // that one.
    const std::string amountCell =
        R"({"key":"amountCell","type":"Text","action":"placeholder","isField":1,"exist":1,"isFieldShow":1,)"
        R"("innerField_unique":"amount","value":[{"key":"amountLabel","value":""},{"key":"amount","value":""}]})";
    // The titles and the cells of the single inner columns array must stand in the same order. The
    // tableName matches the data member that holds the rows.
    add(Element(id, "items", "Table", "placeholder",
                "\"tableName\":\"items\",\"layout\":{\"title\":[" + headerOf("hName", texts.headers[0]) + "," +
                    headerOf("hQty", texts.headers[1]) + "," + headerOf("hPrice", texts.headers[2]) + "," +
                    headerOf("hAmount", texts.headers[3]) +
                    "],\"columns\":[[" + cellOf("name") + "," + cellOf("qty") + "," + cellOf("price") + "," +
                    amountCell + "]]}"),
        "items", Style());
    // Cells have styles but no layout element of their own, so their entries bypass add. The
    // leading comma is right because styles already has entries by now. A header and its column
    // share a ratio, and the four ratios add up to 1 (0.5 + 0.15 + 0.175 + 0.175).
    styles += R"(,"hName":{"ratio":0.5,"row_height":"1"},"hQty":{"ratio":0.15,"row_height":"1","align":2},)"
              R"("hPrice":{"ratio":0.175,"row_height":"1","align":2},"hAmount":{"ratio":0.175,"row_height":"1","align":2},)"
              R"("name":{"ratio":0.5,"row_height":"1"},"qty":{"ratio":0.15,"row_height":"1","align":2},)"
              R"("price":{"ratio":0.175,"row_height":"1","align":2},"amountCell":{"ratio":0.175,"row_height":"1",)"
              R"("align":2},"amountLabel":{"displayValue":1},"amount":{"row_height":"1","align":2})";
    const char* totals[] = {"subtotal", "discount", "service"};
    for (const char* key : totals) {
        ++id;
        add(Element(id, key, "Text", "placeholder"), key, Style("\"align\":2"));
    }
    ++id;
    if (withRules) {
        // The style's raw string needs the delimiter j, because the formula text contains a
        // closing parenthesis followed by a quote, which would end a plain raw string. The
        // condition compares member with VIP, the value the data below always gives, so it holds
        // in every receipt with rules.
        add(Element(id, "totalLine", "Text", "default",
                    R"("isField":1,"exist":1,"isFieldShow":1,"value":[{"key":"totalLabel","value":")" +
                        std::string(texts.totalLabel) + R"("},)"
                    R"({"key":"total","value":""}])"),
            "totalLine",
            Style(R"("bold":1,"align":2,"rule":{"key":"total","priority":"calcRule","condRule":[{"judge":1,)"
                  R"("detail":[{"when":"member","cond":"==","value":"VIP"}],"action":{"reverse":1,"bold":1}}],)"
                  R"j("calcRule":{"formula":"sum(#{amount})","sets":{"dot":-2,"way":"roud"}}})j"));
        // The label is a part of the field, not an element, so its style is appended by hand, as
        // for the table cells.
        styles += R"(,"totalLabel":{"displayValue":0,"bold":1})";
        ++id;
        add(Element(id, "memberField", "Text", "placeholder",
                    R"("isField":1,"exist":1,"isFieldShow":1,"innerField_unique":"member",)"
                    R"("value":[{"key":"memberLabel","value":")" + std::string(texts.memberLabel) +
                        R"("},{"key":"member","value":""}])"),
            "memberField", Style());
        styles += R"(,"memberLabel":{"displayValue":0})";
    } else {
        add(Element(id, "total", "Text", "placeholder"), "total", Style("\"bold\":1,\"align\":2,\"fontSize\":1"));
    }
    ++id;
    add(Element(id, "code", "Barcode", "placeholder"), "code", Style("\"align\":1"));
    ++id;
    add(Element(id, "link", "Qrcode", "placeholder"), "link", Style("\"align\":1"));
    ++id;
    // The closing text sits in the layout as a value; the data document has no member for it.
    add(Element(id, "thanks", "Text", "default", "\"value\":\"" + std::string(texts.thanks) + "\""), "thanks",
        Style("\"align\":1"));
    layout += "]";
    styles += "}";

    const char* const* names = texts.names;
    std::string items = "[";
    for (int i = 0; i < rows; ++i) {
        if (i > 0) items += ",";
        // Dishes repeat every ten rows and quantities run 1, 2, 3. Row i = 5 is the long dish name
        // with quantity 3 and amount 54.00. Ten rows have 19 pieces in all, so their amounts sum
        // to 342.00. With no rows the array is empty.
        items += std::string("{\"name\":\"") + names[i % 10] + "\",\"qty\":\"" + std::to_string(1 + i % 3) +
                 "\",\"price\":\"18.00\",\"amount\":\"" + std::to_string(18 * (1 + i % 3)) + ".00\"}";
    }
    items += "]";
    // The same members are written with and without rules. The subtotal and total texts are fixed
    // and do not follow the number of rows.
    std::string data = std::string("{\"shop\":\"") + texts.shop + "\",\"orderNo\":\"Order No: A-10086\"," +
                       "\"table\":\"" + texts.table + "\",\"customer\":\"" + texts.customer + "\",\"address\":\"" +
                       texts.address + "\"," +
                       "\"cashier\":\"Cashier: Li\",\"note\":\"Note: less spicy\",\"subtotal\":\"Subtotal: 128.50\"," +
                       "\"discount\":\"Discount: 0.00\",\"service\":\"Service: 0.00\",\"total\":\"Total: 128.50\"," +
                       "\"member\":\"VIP\",\"code\":\"A10086\"," +
                       "\"link\":\"https://orva.example/orders/2026/12/22/A10086?shop=orva-bistro\"," +
                       "\"items\":" + items + "}";
    return {Record("ESC", "80", "30", layout, styles), data};
}

// A 60 x 40 mm label of ten elements.
inline Receipt MakeLabel() {
    std::string layout = "[";
    std::string styles = "{";
    // The first call must have id 1, since the id decides whether a comma is needed. Key, title
    // and innerField_unique are all "e" plus the id, which is also the member name in the data.
    auto add = [&](int id, const std::string& type, const std::string& style) {
        const std::string key = "e" + std::to_string(id);
        if (id > 1) {
            layout += ",";
            styles += ",";
        }
        layout += "{\"id\":" + std::to_string(id) + ",\"key\":\"" + key + "\",\"title\":\"" + key +
                  "\",\"type\":\"" + type + "\",\"action\":\"placeholder\",\"isField\":1,\"exist\":1,"
                  "\"innerField_unique\":\"" + key + "\",\"value\":\"\"}";
        styles += "\"" + key + "\":" + style;
    };
    // Ends in a comma on purpose: each element below adds its x and y and the closing brace.
    const std::string box = R"("fontSize":0,"color":0,"reverse":0,"bold":0,"row_height":"1","scale":1,)"
                            R"("fontFamily":"","backgroundColor":"","align":0,"width":200,"height":30,)";
    // Six texts at the same y, with x running 20, 40 and so on to 120.
    for (int i = 1; i <= 6; ++i) add(i, "Text", "{" + box + "\"x\":" + std::to_string(20 * i) + ",\"y\":40}");
    add(7, "Line", "{" + box + "\"x\":0,\"y\":150}");
    add(8, "Time", "{" + box + "\"x\":10,\"y\":200}");
    add(9, "Barcode", "{" + box + "\"x\":10,\"y\":230}");
    add(10, "Qrcode", "{" + box + "\"x\":300,\"y\":200}");
    layout += "]";
    styles += "}";
    // The line e7 has no member here, as it has no text to show.
    const std::string data = R"({"e1":"有机苹果","e2":"产地: 烟台","e3":"规格: 500g","e4":"¥12.80","e5":"会员价 ¥9.90",)"
                             R"("e6":"Best before 2027-01-05","e8":"2026-12-22","e9":"6901234567892",)"
                             R"("e10":"https://orva.example/p/6901234567892"})";
    return {Record("TSC", "60", "40", layout, styles), data};
}

}  // namespace orva::bench
