// The element types the renderers print and the members each reads, for the
// designer's forms. Taken from the renderers themselves: the required
// members are those the element checks demand (src/model/template_model.cpp
// for receipts, src/render/label/label_model.cpp for labels; an element or
// style entry that lacks one is left out), the others are those the element
// handlers read (src/render/receipt/*.cpp, src/render/label/elements.cpp).
// Keep it in step with them when a renderer learns a member.
//
// A member: name, kind ("text", "number", "choice", "flag": 0 or 1, shown as
// a checkbox, "json": an object written as JSON), the value a new element
// gets, required, choices, and a hint in words. A type's own member of a name
// the common members have takes that one's place. ORVA_MEMBER_WORDS below
// names the members in the forms; the record keeps the names the renderers read.
"use strict";

const ORVA_ELEMENTS = (() => {
  const m = (name, kind, initial, required, hint, choices) => ({ name, kind, initial, required, hint, choices });
  const actions = ["default", "placeholder"];
  const symbologies = ["CODE39", "CODE128", "EAN13", "EAN8", "UPCA", "ITF", "CODABAR"];

  // Receipts (command "ESC"): every element needs these, and a style entry.
  const escElement = [
    m("id", "number", 0, true, "a number of its own"),
    m("key", "text", "", true, "names the style entry, and the data member of a placeholder"),
    m("title", "text", "", true, "shown in designers only"),
    m("type", "text", "Text", true, "the element type"),
    m("action", "choice", "default", true, "default prints value; placeholder prints the data member named key", actions),
  ];
  const escStyle = [
    m("bold", "flag", 0, true, "emphasised"),
    m("row_height", "text", "1.2", true, "line height: a factor (\"1.2\") or dots"),
    m("scale", "number", 1, true, "kept by the designer"),
    m("color", "flag", 0, true, "the second colour (red ink)"),
    m("backgroundColor", "text", "#ffffff", true, "kept by the designer"),
    m("align", "choice", 0, true, "0 left, 1 centre, 2 right", [0, 1, 2]),
    m("fontFamily", "text", "SimSun", true, "kept by the designer"),
    m("width", "number", 1, true, "pictures: the share of the paper width (0-1)"),
    m("reverse", "flag", 0, true, "white on black"),
    m("fontSize", "number", 0, false, "0 normal, 1 double height and width"),
    m("fontColor", "text", "#000000", false, "kept by the designer"),
    m("numbers", "json", "", false,
      "amounts as the shop writes them, for the rules: {\"decimal\": \",\", \"grouping\": \".\", \"strip\": \"€ \"}"),
  ];
  const value = m("value", "text", "", false, "the text printed for action default");
  const field = [
    m("isField", "flag", 0, false, "its value holds its parts [{key, value}, ...]: a label and the data member"),
    m("exist", "flag", 1, false, "fields: printed only when ticked"),
    m("isFieldShow", "flag", 1, false, "fields: printed only when ticked"),
    m("innerField_unique", "text", "", false, "fields: the data member that holds the field's value"),
  ];
  // The parts of a row: Table header and column cells, Grid cells.
  const cell = [
    m("key", "text", "", true, "names the cell's style entry (with its ratio), and the data member of a placeholder"),
    m("type", "text", "Text", true, "Text, or Null for an empty cell"),
    m("action", "choice", "default", false, "", actions),
    m("value", "text", "", false, "the text of a default cell"),
    m("isNull", "flag", 0, false, "Grid: an empty cell"),
    m("formula", "text", "", false,
      "Table rows: computed for each row from its members (#{qty}*#{price}), rounded by the style entry's sets"),
  ];
  const cellStyle = [
    m("ratio", "number", 0.25, true, "the cell's share of the line (0-1)"),
    m("row_height", "text", "1", false, ""),
    m("fontSize", "number", 0, false, ""),
    m("align", "choice", 0, false, "0 left, 1 centre, 2 right", [0, 1, 2]),
    m("bold", "flag", 0, false, ""),
  ];
  const esc = {
    elementMembers: escElement,
    styleMembers: escStyle,
    cellMembers: cell,
    cellStyleMembers: cellStyle,
    types: {
      Text: { members: [value, ...field], style: [m("isWhole", "flag", 0, false, "aligned within the whole line")] },
      // A time prints in rows of row_height dots: the factor every other text takes would squeeze it.
      Time: {
        members: [
          m("format", "text", "%Y-%m-%d %H:%M:%S", false,
            "the time of printing: %Y year, %y year in its century, %m month, %d day, %e day padded " +
            "with a space, %j day of the year, %H hour 00-23, %I hour 01-12, %p AM or PM, %M minute, %S second, " +
            "%z offset from UTC (+hhmm), %F = %Y-%m-%d, %T = %H:%M:%S, %R = %H:%M, %% a %; names of days and " +
            "months are not known; without a format: value"),
          m("value", "text", "", false, "without a format: printed as it is, the same on every receipt"),
        ],
        style: [m("row_height", "number", 60, true, "the row's height in dots (about 60 for one line)")],
      },
      Line: { members: [], style: [] },
      Empty: { members: [], style: [] },
      Barcode: {
        members: [value],
        style: [
          m("symbology", "choice", "CODE128", false, "without it: CODE39 of the content as it is", symbologies),
          m("displayValue", "flag", 1, false, "the digits printed under the bars"),
        ],
      },
      Qrcode: { members: [value], style: [] },
      Table: {
        members: [m("tableName", "text", "", true, "the data member holding the rows (an array)")],
        style: [],
        rows: "table",
      },
      Grid: { members: [], style: [], rows: "grid" },
      Image: { members: [m("value", "text", "", false, "the picture: data:image/png;base64,...")], style: [], picture: true },
      Controller: { members: [m("value", "text", "", false, "the picture: data:image/png;base64,...")], style: [], picture: true },
      Feed: { members: [], style: [m("lines", "number", 3, false, "lines to feed, 0-255")] },
      Cut: { members: [], style: [m("mode", "choice", "partial", false, "the cut", ["partial", "full"])] },
      Drawer: {
        members: [],
        style: [
          m("pin", "choice", 2, false, "the drawer connector pin", [2, 5]),
          m("pulseOn", "number", 100, false, "ms, 0-510"),
          m("pulseOff", "number", 500, false, "ms, 0-510"),
        ],
      },
    },
  };

  // Labels (command "TSC"): every element needs these, and a style entry;
  // texts, times, barcodes, QR codes and pictures print only when isField is
  // 0, or 1 with exist 1.
  const tscElement = [
    m("id", "number", 0, true, "a number of its own"),
    m("key", "text", "", true, "names the style entry"),
    m("title", "text", "", true, "shown in designers only"),
    m("type", "text", "Text", true, "the element type"),
    m("action", "choice", "default", true, "default prints value; placeholder prints the data member innerField_unique", actions),
    m("value", "text", "", true, "the text printed for action default"),
    m("isField", "flag", 0, false, "ticked: printed only when \"printed\" is ticked too"),
    m("exist", "flag", 1, false, "fields with a label: printed only when ticked"),
    m("innerField_unique", "text", "", false, "placeholders: the data member printed"),
  ];
  const tscStyle = [
    m("bold", "flag", 0, true, "kept by the designer"),
    m("scale", "number", 1, true, "kept by the designer"),
    m("backgroundColor", "text", "#ffffff", true, "kept by the designer"),
    m("fontFamily", "text", "SimHei", true, "kept by the designer"),
    m("fontSize", "number", 0, true, "0 normal; n: n+1 times as large"),
    m("color", "flag", 0, true, "the second colour"),
    m("width", "number", 200, true, "units of 1/10 mm"),
    m("height", "number", 30, true, "units of 1/10 mm (barcodes: dots)"),
    m("reverse", "flag", 0, true, "white on black"),
    m("x", "number", 20, true, "from the left edge, 1/10 mm"),
    m("y", "number", 20, true, "from the top edge, 1/10 mm"),
    m("fontColor", "text", "#000000", false, "kept by the designer"),
  ];
  const tsc = {
    elementMembers: tscElement,
    styleMembers: tscStyle,
    types: {
      Text: { members: [], style: [] },
      Time: { members: [], style: [] },
      Line: { members: [], style: [] },
      Barcode: {
        members: [],
        style: [m("symbology", "choice", "CODE128", false, "without it: Code 128 of the content as it is", symbologies)],
      },
      Qrcode: { members: [], style: [] },
      Image: { members: [], style: [], picture: true },
    },
  };
  return { ESC: esc, TSC: tsc };
})();

// The forms' words for the members whose names say little, by member name;
// a member not here is shown by its own name.
const ORVA_MEMBER_WORDS = {
  isField: "field with a label",
  exist: "printed",
  isFieldShow: "shown",
  innerField_unique: "data member",
  tableName: "rows from data member",
  isWhole: "aligned in the whole line",
  isNull: "empty cell",
  bold: "bold",
  color: "red ink",
  reverse: "white on black",
  displayValue: "human-readable line",
  row_height: "line height",
  fontSize: "font size",
};

// The members whose value names a data member, and which of the data's
// members the form offers for it: "members" (those of the data's top level
// that are no rows), "tables" (those holding rows). A key names a data member
// only for a placeholder, and a Table cell's names a member of the rows.
const ORVA_DATA_MEMBERS = {
  innerField_unique: "members",
  key: "members",
  tableName: "tables",
};

// "Fill in what the layout binds": the sample value of a barcode's data
// member by its symbology (the digits without the check digit, which the
// printer adds), and of a member whose name says it is an amount or a
// quantity. Anything else gets its own name, so each place shows what fills it.
const ORVA_SAMPLES = {
  barcodes: {
    EAN13: "590123412345",
    EAN8: "9638507",
    UPCA: "03600029145",
    ITF: "12345678",
    CODABAR: "A123456A",
    CODE39: "ORVA-123",
    CODE128: "ORVA-123",
  },
  qrcode: "https://orva.example/sample",
  amount: { pattern: /price|amount|total|sum|subtotal|tax|discount|paid|change|cost|fee/i, value: "12.50" },
  quantity: { pattern: /qty|quantity|count|pieces|number_of/i, value: "2" },
};
