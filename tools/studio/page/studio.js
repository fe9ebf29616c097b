// The designer's page: one record (its layout, style and other members) and
// the data of one ticket, edited through forms or as JSON, rendered by the
// server as you type.
//
// The record as the page holds it: `record` has every member of the record
// file but the layout and style documents, which live parsed in `layout`
// (an array of elements) and `style` (an object of entries by key). The
// record text sent to render, save, store and print is built from these
// three by RecordText, so what is previewed is what is saved. The printer
// chosen beside the paper goes with every rendering (preview, download,
// print), so what is previewed is what is printed; a record names no printer.
"use strict";

const token = document.querySelector('meta[name="orva-token"]').content;
const $ = (id) => document.getElementById(id);

const state = {
  record: {},
  layout: [],
  style: {},
  data: "{}",
  selected: -1,
  findings: [],
};

// ---- Requests -----------------------------------------------------------

async function Request(path, body) {
  const options = { headers: { "X-Orva-Token": token } };
  if (body !== undefined) {
    options.method = "POST";
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  const response = await fetch(path, options);
  const type = response.headers.get("Content-Type") || "";
  if (!type.startsWith("application/json")) {
    if (!response.ok) throw new Error(`${response.status}: ${await response.text()}`);
    return response;
  }
  const json = await response.json();
  if (!response.ok) throw new Error(json.error || `${response.status}`);
  return json;
}

function Say(text, isError) {
  const message = $("message");
  message.textContent = text;
  message.classList.toggle("error", !!isError);
}

// ---- The record ---------------------------------------------------------

function Kind() {
  return state.record.command === "TSC" ? ORVA_ELEMENTS.TSC : ORVA_ELEMENTS.ESC;
}

function RecordText() {
  const record = Object.assign({}, state.record);
  record.innerJson = JSON.stringify(state.layout);
  record.innerStyleJson = JSON.stringify(state.style);
  return JSON.stringify(record, null, "\t");
}

// A document member of the record: itself in a readable record (an array or
// an object), the parse of its text in a stored one, or fallback.
function Document(member, fallback) {
  if (member !== null && typeof member === "object") return member;
  if (typeof member !== "string" || member.trim() === "") return fallback;
  return JSON.parse(member);
}

// The style members a readable record may leave out, their value changing
// nothing printed; filled with the values new elements get, as orva-pos pack
// and the engine fill them (src/model/template_record_packing.cpp). A receipt
// element without a style entry gets one; a label element's holds its place.
const NEUTRAL_STYLE = {
  ESC: ["bold", "row_height", "scale", "color", "backgroundColor", "align", "fontFamily", "width", "reverse"],
  TSC: ["bold", "scale", "backgroundColor", "fontFamily", "fontSize", "color", "reverse"],
};

function FillNeutralStyle() {
  const names = NEUTRAL_STYLE[state.record.command];
  if (!names || !Array.isArray(state.layout) || state.style === null || typeof state.style !== "object") return;
  const kind = Kind();
  for (const element of state.layout) {
    if (element === null || typeof element !== "object" || typeof element.key !== "string") continue;
    const type = kind.types[element.type] || { style: [] };
    if (state.style[element.key] === undefined && state.record.command === "ESC") state.style[element.key] = {};
    const entry = state.style[element.key];
    if (entry === null || typeof entry !== "object" || Array.isArray(entry)) continue;
    // A type's own member first: a Time's row_height is in dots.
    for (const about of [...type.style, ...kind.styleMembers])
      if (names.includes(about.name) && !(about.name in entry)) entry[about.name] = about.initial;
  }
}

function LoadRecord(text) {
  const record = JSON.parse(text);
  if (record === null || typeof record !== "object" || Array.isArray(record))
    throw new Error("a record is a JSON object");
  const readable = typeof record.innerJson !== "string" || typeof record.innerStyleJson !== "string";
  const layout = Document(record.innerJson, []);
  const style = Document(record.innerStyleJson, {});
  delete record.innerJson;
  delete record.innerStyleJson;
  state.record = record;
  state.layout = layout;
  state.style = style;
  if (readable) FillNeutralStyle();
  state.selected = Array.isArray(layout) && layout.length > 0 ? 0 : -1;
  ShowAll();
}

function Elements() {
  return Array.isArray(state.layout) ? state.layout : [];
}

function Selected() {
  return Elements()[state.selected];
}

// ---- Showing it ---------------------------------------------------------

function ShowAll() {
  ShowRecordFields();
  ShowTypes();
  ShowList();
  ShowForms();
  ShowEditors();
  SchedulePreview();
}

function ShowRecordFields() {
  $("record-command").value = state.record.command === "TSC" ? "TSC" : "ESC";
  $("record-width").value = state.record.width ?? "";
  $("record-height").value = state.record.height ?? "";
  $("record-height-label").hidden = state.record.command !== "TSC";
}

function ShowTypes() {
  const select = $("new-type");
  const current = select.value;
  select.replaceChildren(...Object.keys(Kind().types).map((type) => new Option(type, type)));
  if (Kind().types[current]) select.value = current;
}

function Faulty(index) {
  return state.findings.some((finding) => finding.severity === 2 && LayoutIndex(finding.location) === index);
}

function ShowList() {
  const list = $("element-list");
  list.replaceChildren(
    ...Elements().map((element, index) => {
      const item = document.createElement("li");
      const type = element && element.type !== undefined ? element.type : "?";
      item.textContent = `${type}: ${element && element.key !== undefined ? element.key : "(no key)"}`;
      item.dataset.index = index;
      item.classList.toggle("selected", index === state.selected);
      item.classList.toggle("faulty", Faulty(index));
      item.addEventListener("click", () => { if (!listDragEnded) Select(index); });
      item.addEventListener("pointerdown", (event) => ListPointerDown(event, index));
      return item;
    })
  );
}

// ---- Dragging ------------------------------------------------------------

// An element picked up in the list goes, when let go, before or after the
// element under the pointer (by which half of it the pointer is over). A
// press that moves less than kDragPixels is a click, which selects.
const kDragPixels = 4;
let listDrag = null;  // {from, startY, moved, to, after}
let listDragEnded = false;  // the click that follows a drop selects nothing

function ListPointerDown(event, index) {
  if (event.button !== 0) return;
  listDrag = { from: index, startY: event.clientY, moved: false, to: -1, after: false };
  window.addEventListener("pointermove", ListPointerMove);
  window.addEventListener("pointerup", ListPointerUp, { once: true });
}

function ListPointerMove(event) {
  if (!listDrag) return;
  if (!listDrag.moved && Math.abs(event.clientY - listDrag.startY) < kDragPixels) return;
  listDrag.moved = true;
  const items = [...$("element-list").children];
  items.forEach((item) => item.classList.remove("drop-before", "drop-after"));
  items[listDrag.from]?.classList.add("dragged");
  const over = document.elementFromPoint(event.clientX, event.clientY)?.closest("#element-list li");
  if (!over) { listDrag.to = -1; return; }
  const box = over.getBoundingClientRect();
  listDrag.to = Number(over.dataset.index);
  listDrag.after = event.clientY > box.top + box.height / 2;
  over.classList.add(listDrag.after ? "drop-after" : "drop-before");
}

function ListPointerUp() {
  window.removeEventListener("pointermove", ListPointerMove);
  const drag = listDrag;
  listDrag = null;
  if (!drag || !drag.moved) return;
  listDragEnded = true;
  setTimeout(() => { listDragEnded = false; }, 0);
  let at = drag.to + (drag.after ? 1 : 0);
  if (drag.to < 0 || !Array.isArray(state.layout)) { ShowList(); return; }
  if (drag.from < at) --at;
  const [element] = state.layout.splice(drag.from, 1);
  state.layout.splice(at, 0, element);
  state.selected = at;
  ShowForms();
  Edited();
}

// A label element picked up on the preview follows the pointer: its x and y
// (1/10 mm, as the style entry keeps them) change by the dots moved over the
// picture (one pixel of it a dot) times kDotTenths, and the form shows them
// as they change. The preview follows when it is let go.
let labelDrag = null;

// The place a label element takes, in 1/10 mm: its x and y, its width (at
// least a small box, for a barcode whose width its content makes) and
// height.
function LabelBox(element, entry) {
  const number = (value) => (Number.isFinite(Number(value)) ? Number(value) : 0);
  return {
    x: number(entry.x), y: number(entry.y), width: Math.max(number(entry.width), 40),
    height: Math.max(LabelHeight(element, entry), number(entry.height)),
  };
}

// The index of the smallest label element whose place holds the point (1/10 mm); -1 for none.
function LabelElementAt(x, y) {
  let found = -1;
  let smallest = Infinity;
  Elements().forEach((element, index) => {
    const entry = element && typeof element.key === "string" ? state.style[element.key] : undefined;
    if (!entry || typeof entry !== "object") return;
    const box = LabelBox(element, entry);
    const area = box.width * box.height;
    if (x >= box.x && x <= box.x + box.width && y >= box.y && y <= box.y + box.height && area < smallest) {
      found = index;
      smallest = area;
    }
  });
  return found;
}

function LabelPointerDown(event) {
  const image = $("preview-image");
  if (state.record.command !== "TSC" || event.button !== 0 || !image.naturalWidth) return;
  const rect = image.getBoundingClientRect();
  const dotsPerPixel = image.naturalWidth / rect.width;
  const index = LabelElementAt((event.clientX - rect.left) * dotsPerPixel * kDotTenths,
                               (event.clientY - rect.top) * dotsPerPixel * kDotTenths);
  if (index < 0) return;
  event.preventDefault();
  Select(index);
  const element = Elements()[index];
  const entry = state.style[element.key];
  const box = LabelBox(element, entry);
  labelDrag = {
    element, entry, dotsPerPixel, startX: event.clientX, startY: event.clientY, x: box.x, y: box.y, moved: false,
  };
  ShowDragBox();
  window.addEventListener("pointermove", LabelPointerMove);
  window.addEventListener("pointerup", LabelPointerUp, { once: true });
}

function LabelPointerMove(event) {
  if (!labelDrag) return;
  const drag = labelDrag;
  const units = (pixels) => pixels * drag.dotsPerPixel * kDotTenths;
  const x = Math.max(0, Math.round(drag.x + units(event.clientX - drag.startX)));
  const y = Math.max(0, Math.round(drag.y + units(event.clientY - drag.startY)));
  if (x === drag.entry.x && y === drag.entry.y) return;
  drag.moved = true;
  drag.entry.x = x;
  drag.entry.y = y;
  for (const [name, value] of [["x", x], ["y", y]]) {
    const input = document.querySelector(`#style-form input[data-member="${name}"]`);
    if (input) input.value = String(value);
  }
  ShowDragBox();
}

function LabelPointerUp() {
  window.removeEventListener("pointermove", LabelPointerMove);
  const drag = labelDrag;
  labelDrag = null;
  $("drag-box").hidden = true;
  if (drag && drag.moved) Edited();
}

// The outline of the element being dragged, over the preview.
function ShowDragBox() {
  const image = $("preview-image");
  const outline = $("drag-box");
  const box = LabelBox(labelDrag.element, labelDrag.entry);
  const pixels = (units) => units / kDotTenths / labelDrag.dotsPerPixel;
  outline.style.left = `${image.offsetLeft + pixels(box.x)}px`;
  outline.style.top = `${image.offsetTop + pixels(box.y)}px`;
  outline.style.width = `${pixels(box.width)}px`;
  outline.style.height = `${pixels(box.height)}px`;
  outline.hidden = false;
}

function ShowEditors(except) {
  if (except !== "layout") SetEditor("layout-editor", JSON.stringify(state.layout, null, 2));
  if (except !== "style") SetEditor("style-editor", JSON.stringify(state.style, null, 2));
  if (except !== "data") SetEditor("data-editor", state.data);
}

function SetEditor(id, text) {
  const editor = $(id);
  editor.value = text;
  editor.classList.remove("invalid");
}

function Select(index) {
  state.selected = index;
  ShowList();
  ShowForms();
}

// ---- Forms --------------------------------------------------------------

// One input for the member described by about, of object; changed(value or
// undefined) when edited. Its label is the member in words (the member's own
// name on hovering); a flag holding 0 or 1 is a checkbox; suggestions (the
// data members it may name) are offered in a list while any text may still
// be typed.
function MemberInput(object, about, changed, suggestions) {
  const row = document.createElement("div");
  row.className = "member";
  const label = document.createElement("label");
  label.textContent = ORVA_MEMBER_WORDS[about.name] || about.name;
  label.title = about.name;
  if (about.required) {
    const star = document.createElement("span");
    star.className = "required";
    star.textContent = " *";
    label.append(star);
  }
  const id = `member-${Math.random().toString(36).slice(2)}`;
  label.htmlFor = id;
  let input;
  const present = object[about.name] !== undefined;
  const current = present ? object[about.name] : undefined;
  // A flag holding anything but 0 or 1 keeps the list, which can show it.
  const isCheckbox = about.kind === "flag" && !about.choices && (!present || [0, 1, "0", "1"].includes(current));
  if (isCheckbox) {
    input = document.createElement("input");
    input.type = "checkbox";
    input.checked = String(present ? current : about.initial) === "1";
  } else if (about.choices || about.kind === "flag") {
    input = document.createElement("select");
    input.append(new Option("(none)", ""));
    for (const choice of about.choices || [0, 1]) input.append(new Option(String(choice), String(choice)));
    if (present && ![...input.options].some((option) => option.value === String(current)))
      input.append(new Option(String(current), String(current)));
    input.value = present ? String(current) : "";
  } else {
    input = document.createElement("input");
    input.value = !present ? "" : typeof current === "object" ? JSON.stringify(current) : String(current);
  }
  input.id = id;
  input.name = about.name;
  input.dataset.member = about.name;
  const text = () => (isCheckbox ? (input.checked ? "1" : "0") : input.value);
  input.addEventListener(input.tagName === "SELECT" || isCheckbox ? "change" : "input", () => {
    changed(ParseInput(text(), about, current, present));
  });
  row.append(label, input);
  if (input.tagName === "INPUT" && !isCheckbox && suggestions && suggestions.length > 0) {
    const list = document.createElement("datalist");
    list.id = `${id}-members`;
    list.append(...suggestions.map((name) => new Option(name, name)));
    input.setAttribute("list", list.id);
    row.append(list);
  }
  if (about.hint) {
    const hint = document.createElement("span");
    hint.className = "hint";
    hint.textContent = about.hint;
    row.append(hint);
  }
  return row;
}

// The data's members a member of part may name (see ORVA_DATA_MEMBERS); with
// rows (the tableName of a Table's row cells), the members of the first of
// those rows; none when the data is no JSON object or the member names none.
function DataSuggestions(about, part, rows) {
  const which = ORVA_DATA_MEMBERS[about.name];
  if (!which) return [];
  // Labels and fields with a label bind their innerField_unique, not their key.
  if (about.name === "key" && (part.action !== "placeholder" || part.isField || state.record.command === "TSC"))
    return [];
  let data;
  try {
    data = JSON.parse(state.data);
  } catch (error) {
    return [];
  }
  if (data === null || typeof data !== "object" || Array.isArray(data)) return [];
  if (rows !== undefined) {
    const first = Array.isArray(data[rows]) ? data[rows].find((row) => row && typeof row === "object") : undefined;
    return first && which === "members" ? Object.keys(first) : [];
  }
  return Object.keys(data).filter((name) => Array.isArray(data[name]) === (which === "tables"));
}

// The value an input's text stands for: a member that was a number (or is
// one by kind) stays a number when the text is one; an empty optional
// member goes away.
function ParseInput(text, about, current, present) {
  if (text === "" && !about.required) return undefined;
  if (about.kind === "json" || (present && typeof current === "object" && current !== null)) {
    try {
      return JSON.parse(text);
    } catch (error) {
      return text;
    }
  }
  const wantsNumber = present ? typeof current === "number" : about.kind === "number" || about.kind === "flag" ||
    (about.choices && typeof about.choices[0] === "number");
  if (wantsNumber && text.trim() !== "" && !Number.isNaN(Number(text))) return Number(text);
  return text;
}

function SetMember(object, name, value) {
  if (value === undefined) {
    delete object[name];
  } else {
    object[name] = value;
  }
}

// The described of an element's members (a type's own taking the place of a
// common one of its name), then any other member it holds.
function Described(required, typed, object) {
  const described = required.map((about) => typed.find((own) => own.name === about.name) || about);
  for (const own of typed) if (!described.includes(own)) described.push(own);
  for (const name of Object.keys(object || {}))
    if (!described.some((about) => about.name === name) && !["layout"].includes(name))
      described.push({ name, kind: "text", required: false, hint: "not read by the renderer" });
  return described;
}

function ShowForms() {
  const element = Selected();
  const elementForm = $("element-form");
  const styleForm = $("style-form");
  const rowsForm = $("rows-form");
  elementForm.replaceChildren();
  styleForm.replaceChildren();
  rowsForm.replaceChildren();
  $("form-title").textContent = element ? `${state.selected + 1}` : "(none selected)";
  if (!element || typeof element !== "object") return;
  const kind = Kind();
  const type = kind.types[element.type] || { members: [], style: [] };

  for (const about of Described(kind.elementMembers, type.members, element)) {
    elementForm.append(
      MemberInput(element, about, (value) => {
        const oldKey = element.key;
        SetMember(element, about.name, value);
        if (about.name === "key") FollowKey(oldKey, value);
        // A new type has other members; a placeholder is offered the data's members.
        if (about.name === "type" || about.name === "action") ShowForms();
        Edited();
      }, DataSuggestions(about, element))
    );
  }
  if (type.picture) elementForm.append(PictureInput(element));

  const key = element.key;
  if (typeof key !== "string") {
    styleForm.textContent = "The element has no key, so no style entry.";
  } else if (!state.style[key]) {
    const add = document.createElement("button");
    add.type = "button";
    add.textContent = `Add a style entry "${key}"`;
    add.addEventListener("click", () => {
      state.style[key] = Defaults([...kind.styleMembers, ...type.style]);
      ShowForms();
      Edited();
    });
    styleForm.append(add);
  } else {
    const entry = state.style[key];
    for (const about of Described(kind.styleMembers, type.style, entry))
      styleForm.append(MemberInput(entry, about, (value) => { SetMember(entry, about.name, value); Edited(); }));
  }
  if (type.rows) rowsForm.append(RowsForm(element, type.rows, kind));
}

// The style entry follows its element or cell to a new key (one that no
// entry has yet), so renaming a key keeps its style.
function FollowKey(oldKey, newKey) {
  if (typeof oldKey !== "string" || typeof newKey !== "string" || !state.style[oldKey] ||
      state.style[newKey] !== undefined)
    return;
  state.style[newKey] = state.style[oldKey];
  delete state.style[oldKey];
}

// The members a new element or entry gets: the required ones and the type's own.
function Defaults(described) {
  const object = {};
  for (const about of described) if (about.required || about.initial !== "") object[about.name] = about.initial;
  return object;
}

// A picture chosen from a file, kept as the template keeps it: a data URL
// (data:image/png;base64,...) in the element's value. Receipts and labels
// print a picture only from there (a placeholder picture prints nothing), so
// choosing one makes the element's action default.
function PictureInput(element) {
  const row = document.createElement("div");
  row.className = "member";
  const label = document.createElement("label");
  label.textContent = "picture file";
  const input = document.createElement("input");
  input.type = "file";
  input.accept = "image/png,image/jpeg,image/webp";
  input.id = "picture-file";
  label.htmlFor = input.id;
  input.addEventListener("change", () => {
    const file = input.files[0];
    if (!file) return;
    const reader = new FileReader();
    reader.onload = () => {
      element.value = reader.result;
      if (element.action !== "default") {
        element.action = "default";
        Say("the picture is the element's own: a picture prints only from its \"value\", so \"action\" is now default");
      }
      ShowForms();
      Edited();
    };
    reader.readAsDataURL(file);
  });
  row.append(label, input);
  return row;
}

// The cells of a Table (a header row and column rows in layout.title and
// layout.columns) or of a Grid (one row in layout), each with its style entry.
function RowsForm(element, rows, kind) {
  const box = document.createElement("div");
  const heading = document.createElement("h2");
  heading.textContent = rows === "table" ? "Table columns" : "Grid cells";
  box.append(heading);
  const layout = element.layout;
  if (rows === "table" && layout && typeof layout === "object" && Array.isArray(layout.title) &&
      Array.isArray(layout.columns)) {
    box.append(TableButtons(layout, kind));
    box.append(CellsForm("Header", layout.title, kind));
    layout.columns.forEach((row, index) => {
      if (Array.isArray(row)) box.append(CellsForm(`Row cells ${index + 1}`, row, kind, element.tableName));
    });
  } else if (rows === "grid" && Array.isArray(layout)) {
    box.append(CellsForm("Cells", layout, kind));
  } else {
    const note = document.createElement("p");
    note.className = "hint";
    note.textContent = rows === "table"
      ? "The element's \"layout\" is not {\"title\": [...], \"columns\": [[...]]}: edit it in the layout editor."
      : "The element's \"layout\" is not an array of cells: edit it in the layout editor.";
    box.append(note);
  }
  return box;
}

// A column at once (its header cell and its cell on the first row line,
// bound to the row member named by its key), and a further line for every
// row.
function TableButtons(layout, kind) {
  const buttons = document.createElement("div");
  buttons.className = "buttons";
  const column = document.createElement("button");
  column.type = "button";
  column.id = "add-column";
  column.textContent = "Add column";
  column.addEventListener("click", () => {
    const n = layout.title.length + 1;
    const head = UniqueKey("head");
    layout.title.push({ key: head, type: "Text", action: "default", value: `Column ${n}` });
    state.style[head] = Defaults(kind.cellStyleMembers);
    if (!Array.isArray(layout.columns[0])) layout.columns.unshift([]);
    const key = UniqueKey("column");
    layout.columns[0].push({ key, type: "Text", action: "placeholder" });
    state.style[key] = Defaults(kind.cellStyleMembers);
    ShowForms();
    Edited();
  });
  const line = document.createElement("button");
  line.type = "button";
  line.id = "add-row-line";
  line.textContent = "Add row line";
  line.addEventListener("click", () => { layout.columns.push([]); ShowForms(); Edited(); });
  buttons.append(column, line);
  return buttons;
}

// rows: the data member holding a Table's rows, for its row cells; undefined
// for cells bound to the data's top level.
function CellsForm(title, cells, kind, rows) {
  const box = document.createElement("div");
  box.className = "cells";
  box.dataset.part = title;
  const heading = document.createElement("strong");
  heading.textContent = title;
  box.append(heading);
  cells.forEach((cell, index) => {
    const part = document.createElement("div");
    part.className = "cell";
    for (const about of Described(kind.cellMembers, [], cell))
      part.append(MemberInput(cell, about, (value) => {
        const oldKey = cell.key;
        SetMember(cell, about.name, value);
        if (about.name === "key") FollowKey(oldKey, value);
        if (about.name === "action") ShowForms();
        Edited();
      }, DataSuggestions(about, cell, rows)));
    const key = cell.key;
    if (typeof key === "string" && key !== "" && state.style[key]) {
      const entry = state.style[key];
      for (const about of Described(kind.cellStyleMembers, [], entry))
        part.append(MemberInput(entry, about, (value) => { SetMember(entry, about.name, value); Edited(); }));
    } else if (typeof key === "string" && key !== "") {
      const add = document.createElement("button");
      add.type = "button";
      add.textContent = `Add a style entry "${key}"`;
      add.addEventListener("click", () => { state.style[key] = Defaults(kind.cellStyleMembers); ShowForms(); Edited(); });
      part.append(add);
    }
    const remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "Remove cell";
    remove.addEventListener("click", () => { cells.splice(index, 1); ShowForms(); Edited(); });
    part.append(remove);
    box.append(part);
  });
  const add = document.createElement("button");
  add.type = "button";
  add.textContent = "Add cell";
  add.addEventListener("click", () => {
    const key = UniqueKey("cell");
    cells.push({ key, type: "Text", action: "default", value: "" });
    state.style[key] = Defaults(kind.cellStyleMembers);
    ShowForms();
    Edited();
  });
  box.append(add);
  return box;
}

// ---- Editing ------------------------------------------------------------

// After a change through the forms or the list: the JSON editors and the preview follow.
function Edited() {
  ShowList();
  ShowEditors();
  SchedulePreview();
}

function KeysInUse() {
  const keys = new Set(Object.keys(state.style));
  const walk = (value) => {
    if (Array.isArray(value)) value.forEach(walk);
    else if (value && typeof value === "object") {
      if (typeof value.key === "string") keys.add(value.key);
      Object.values(value).forEach(walk);
    }
  };
  walk(state.layout);
  return keys;
}

function UniqueKey(stem) {
  const keys = KeysInUse();
  for (let n = 1; ; ++n) if (!keys.has(`${stem}${n}`)) return `${stem}${n}`;
}

function NextId() {
  return Elements().reduce((most, element) => Math.max(most, Number(element && element.id) || 0), 0) + 1;
}

// A label element's height in 1/10 mm, as the printer draws it: texts in
// lines of 24 dots per size step, barcodes their height in dots with the
// human-readable line, QR codes about as large as a short text makes them,
// lines and pictures their height.
const kDotTenths = 1.25;
const kLabelGap = 10;
function LabelHeight(element, entry) {
  const number = (value) => (Number.isFinite(Number(value)) ? Number(value) : 0);
  switch (element.type) {
    case "Text":
    case "Time":
      return 24 * (number(entry.fontSize) + 1) * kDotTenths;
    case "Barcode":
      return (number(entry.height) + 24) * kDotTenths;
    case "Qrcode":
      return 160;
    default:
      return number(entry.height);
  }
}

// The lowest edge of the label's elements, in 1/10 mm from the top.
function LabelBottom() {
  let bottom = 0;
  for (const element of Elements()) {
    const entry = element && typeof element.key === "string" ? state.style[element.key] : undefined;
    if (!entry || typeof entry !== "object") continue;
    const y = Number.isFinite(Number(entry.y)) ? Number(entry.y) : 0;
    bottom = Math.max(bottom, y + LabelHeight(element, entry));
  }
  return Math.ceil(bottom);
}

// This machine's time as a receipt prints it: "2026-12-22 12:30:00".
function Now() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())} ` +
    `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())}`;
}

function AddElement() {
  if (!Array.isArray(state.layout)) state.layout = [];
  const kind = Kind();
  const type = $("new-type").value;
  const typeInfo = kind.types[type];
  const element = Defaults([...kind.elementMembers, ...typeInfo.members]);
  element.id = NextId();
  element.key = UniqueKey(type.charAt(0).toLowerCase() + type.slice(1));
  element.title = type;
  element.type = type;
  // A receipt's Time prints the time of printing by its format (Defaults gave it one); a label's prints its value.
  if (type === "Time" && kind !== ORVA_ELEMENTS.ESC) element.value = Now();
  if (typeInfo.rows === "table") {
    element.tableName = NewTableName();
    element.layout = { title: [], columns: [[]] };
    AddSampleRows(element.tableName);
  }
  if (typeInfo.rows === "grid") element.layout = [];
  state.style[element.key] = Defaults([...kind.styleMembers, ...typeInfo.style]);
  // On a label every element has its place: a new one goes below the others, not onto them.
  if (kind === ORVA_ELEMENTS.TSC && Elements().length > 0) state.style[element.key].y = LabelBottom() + kLabelGap;
  const at = state.selected >= 0 ? state.selected + 1 : state.layout.length;
  state.layout.splice(at, 0, element);
  state.selected = at;
  ShowForms();
  Edited();
}

function DuplicateElement() {
  const element = Selected();
  if (!element) return;
  const copy = JSON.parse(JSON.stringify(element));
  copy.id = NextId();
  copy.key = UniqueKey(`${element.key}_copy`);
  if (state.style[element.key]) state.style[copy.key] = JSON.parse(JSON.stringify(state.style[element.key]));
  state.layout.splice(state.selected + 1, 0, copy);
  state.selected += 1;
  ShowForms();
  Edited();
}

function RemoveElement() {
  const element = Selected();
  if (!element) return;
  state.layout.splice(state.selected, 1);
  // Its style entry goes too unless another element shares it.
  if (typeof element.key === "string" && !KeysInUse().has(element.key)) delete state.style[element.key];
  state.selected = Math.min(state.selected, state.layout.length - 1);
  ShowForms();
  Edited();
}

function MoveElement(step) {
  const to = state.selected + step;
  if (!Selected() || to < 0 || to >= state.layout.length) return;
  const [element] = state.layout.splice(state.selected, 1);
  state.layout.splice(to, 0, element);
  state.selected = to;
  ShowForms();
  Edited();
}

// A JSON editor typed in: taken when it parses, marked while it does not.
function EditorTyped(which) {
  const editor = $(`${which}-editor`);
  if (which === "data") {
    state.data = editor.value;
    SchedulePreview();
    return;
  }
  let value;
  try {
    value = JSON.parse(editor.value);
  } catch (error) {
    editor.classList.add("invalid");
    return;
  }
  editor.classList.remove("invalid");
  if (which === "layout") {
    state.layout = value;
    if (state.selected >= Elements().length) state.selected = Elements().length - 1;
  } else {
    state.style = value;
  }
  ShowList();
  ShowForms();
  ShowEditors(which);
  SchedulePreview();
}

function RecordFieldChanged() {
  state.record.command = $("record-command").value;
  const width = $("record-width").value;
  const height = $("record-height").value;
  SetMember(state.record, "width", width === "" ? undefined : width);
  // Only labels have a height; a receipt keeps whatever its record holds.
  if (state.record.command === "TSC") SetMember(state.record, "height", height === "" ? undefined : height);
  ShowRecordFields();
  ShowTypes();
  ShowForms();
  SchedulePreview();
}

// The data members the layout binds, as the renderers look them up, each
// with the sample value that fits the element it is bound to: a
// placeholder's (the key on receipts, the innerField_unique of fields and of
// every label element), a Grid's placeholder cells, and a Table's rows under
// its tableName with the members its placeholder row cells name and its
// formulas compute with. Pictures are left out: their data is chosen from a
// file.
function BoundMembers() {
  const label = state.record.command === "TSC";
  const named = (part) => (label || part.isField ? part.innerField_unique : part.key);
  const top = new Map();
  const tables = new Map();
  const Add = (names, part, type) => {
    const name = named(part);
    if (part.action === "placeholder" && typeof name === "string" && name !== "" && !names.has(name))
      names.set(name, SampleValue(name, type, StyleOf(part)));
  };
  for (const element of Elements()) {
    if (!element || typeof element !== "object") continue;
    const layout = element.layout;
    if (element.type === "Table" && !label) {
      if (typeof element.tableName !== "string" || element.tableName === "") continue;
      const names = tables.get(element.tableName) || new Map();
      if (layout && Array.isArray(layout.columns))
        for (const line of layout.columns) {
          if (!Array.isArray(line)) continue;
          for (const cell of line) if (cell) Add(names, cell, "Text");
          for (const cell of line) if (cell) for (const name of FormulaMembers(cell.formula))
            if (!names.has(name)) names.set(name, ORVA_SAMPLES.quantity.pattern.test(name) ? ORVA_SAMPLES.quantity.value : ORVA_SAMPLES.amount.value);
        }
      tables.set(element.tableName, names);
    } else if (element.type === "Grid" && !label) {
      if (Array.isArray(layout)) for (const cell of layout) if (cell) Add(top, cell, "Text");
    } else if (!["Image", "Controller"].includes(element.type)) {
      Add(top, element, element.type);
    }
  }
  return { top, tables };
}

function StyleOf(part) {
  const entry = typeof part.key === "string" ? state.style[part.key] : undefined;
  return entry && typeof entry === "object" ? entry : {};
}

// The row members a Table cell's formula computes with: "#{qty}*#{price}" -> qty, price.
function FormulaMembers(formula) {
  return typeof formula === "string" ? [...formula.matchAll(/#\{([^}]+)\}/g)].map((match) => match[1]) : [];
}

// A data member's sample value for an element of type with style entry
// entry: what the barcode's symbology encodes, a link for a QR code, a
// number for an amount (by its name, or its entry's "numbers") or a
// quantity, else the member's own name.
function SampleValue(name, type, entry) {
  if (type === "Barcode") return ORVA_SAMPLES.barcodes[entry.symbology] || ORVA_SAMPLES.barcodes.CODE39;
  if (type === "Qrcode") return ORVA_SAMPLES.qrcode;
  if (ORVA_SAMPLES.quantity.pattern.test(name)) return ORVA_SAMPLES.quantity.value;
  if (entry.numbers !== undefined || ORVA_SAMPLES.amount.pattern.test(name)) return ORVA_SAMPLES.amount.value;
  return name;
}

// The data as an object, or null (said on the page) when it is none.
function DataObject(doing) {
  let data;
  try {
    data = JSON.parse(state.data);
  } catch (error) {
    Say(`the data is not JSON: fix it before ${doing}`, true);
    return null;
  }
  if (data === null || typeof data !== "object" || Array.isArray(data)) {
    Say(`the data is not a JSON object: fix it before ${doing}`, true);
    return null;
  }
  return data;
}

// Fills in every data member the layout binds and the data lacks with a
// sample value fitting its element, so a new layout previews with something
// in each place; what the data holds stays as it is.
function FillBoundData() {
  const data = DataObject("filling it in");
  if (!data) return;
  const { top, tables } = BoundMembers();
  let added = 0;
  for (const [name, sample] of top) if (data[name] === undefined) { data[name] = sample; ++added; }
  for (const [table, names] of tables) {
    if (!Array.isArray(data[table])) { data[table] = [{}]; ++added; }
    for (const row of data[table])
      if (row && typeof row === "object")
        for (const [name, sample] of names) if (row[name] === undefined) { row[name] = sample; ++added; }
  }
  state.data = JSON.stringify(data, null, 2);
  ShowEditors();
  SchedulePreview();
  Say(added === 0 ? "the data holds every member the layout binds" : `filled in ${added} data member${added === 1 ? "" : "s"}`);
}

// The name a new Table's rows get: "items", or "items2", ... when another
// Table or a data member that holds no rows has it.
function NewTableName() {
  let data = {};
  try {
    data = JSON.parse(state.data) || {};
  } catch (error) {
    // Data that does not parse names nothing.
  }
  const taken = (name) => Elements().some((element) => element && element.type === "Table" && element.tableName === name) ||
    (data[name] !== undefined && !Array.isArray(data[name]));
  for (let n = 1; ; ++n) {
    const name = n === 1 ? "items" : `items${n}`;
    if (!taken(name)) return name;
  }
}

// A new Table's rows in the data: one sample row, which "Fill in what the
// layout binds" fills as cells are bound. Data that is no JSON object is left
// as it is.
function AddSampleRows(name) {
  let data;
  try {
    data = JSON.parse(state.data);
  } catch (error) {
    return;
  }
  if (data === null || typeof data !== "object" || Array.isArray(data) || Array.isArray(data[name])) return;
  data[name] = [{}];
  state.data = JSON.stringify(data, null, 2);
}

// ---- Preview and findings -----------------------------------------------

let previewTimer = 0;
let previewSerial = 0;

function SchedulePreview() {
  clearTimeout(previewTimer);
  // An answer to a request sent before this edit is out of date: not shown.
  ++previewSerial;
  $("preview-state").textContent = "rendering…";
  previewTimer = setTimeout(Preview, 250);
}

// "innerJson[3]..." -> 3; -1 for a place outside the layout.
function LayoutIndex(location) {
  const match = /^innerJson\[(\d+)\]/.exec(location || "");
  return match ? Number(match[1]) : -1;
}

async function Preview() {
  const serial = ++previewSerial;
  const record = RecordText();
  let result;
  try {
    result = await Request("/api/render", {
      record, data: state.data, paper: Number($("paper").value), printer: $("printer").value,
    });
  } catch (error) {
    if (serial === previewSerial) $("preview-state").textContent = `not rendered: ${error.message}`;
    return;
  }
  // An answer to an older edit is not shown over a newer one.
  if (serial !== previewSerial) return;
  const image = $("preview-image");
  if (result.png) {
    image.src = `data:image/png;base64,${result.png}`;
  } else {
    image.removeAttribute("src");
  }
  // What was previewed, for whoever checks that a saved record prints the same.
  image.dataset.bytes = result.bytes;
  image.dataset.record = record;
  image.dataset.serial = String(serial);
  $("paper-view").classList.toggle("label", !!result.label);
  $("drag-hint").hidden = !result.label;
  const bytes = atob(result.bytes).length;
  $("preview-state").textContent = result.status === 0
    ? `${bytes} bytes${result.label ? " (label)" : ""}${result.warnings.length ? `; preview skipped: ${result.warnings.join("; ")}` : ""}`
    : `status ${result.status}: ${result.reason}`;
  state.findings = result.findings;
  ShowFindings();
  ShowList();
}

const kSeverities = ["note", "warning", "error"];

// What to do about a finding on this page, where the library's words speak
// of the record's text.
const kPageHints = {
  "picture.not_base64": "choose the picture with the element's \"picture file\"",
  "picture.placeholder": "choosing the picture with the element's \"picture file\" sets action to default",
  "data.member_missing": "\"Fill in what the layout binds\" beside the data adds it",
  "table.rows_missing": "\"Fill in what the layout binds\" beside the data adds a row",
  "member.unknown": "the button renames the member to the one meant, keeping its value",
  "rule.not_applied": "move the rule in the style editor to the entry of the field's value part",
};

// The object a finding's place names: "innerJson[3]", "innerJson[3].layout.columns[0][1]",
// "innerJson[3].value[1]", "innerStyleJson.name"; null when the documents hold none there.
function ObjectAt(location) {
  const style = "innerStyleJson.";
  if (location.startsWith(style)) return (state.style || {})[location.slice(style.length)] || null;
  if (!location.startsWith("innerJson")) return null;
  let object = state.layout;
  for (const step of location.slice("innerJson".length).matchAll(/\.(\w+)|\[(\d+)\]/g)) {
    if (object === null || typeof object !== "object") return null;
    object = object[step[1] !== undefined ? step[1] : Number(step[2])];
  }
  return object !== null && typeof object === "object" && !Array.isArray(object) ? object : null;
}

// A member.unknown finding's misspelt member and the one meant; null without a "did you mean".
function MisspeltMember(finding) {
  const named = /a member "([^"]*)"/.exec(finding.message || "");
  const meant = /did you mean "([^"]*)"\?/.exec(finding.message || "");
  return finding.code === "member.unknown" && named && meant ? { from: named[1], to: meant[1] } : null;
}

// Renames the misspelt member where the finding places it, in its place among the members.
function MendMember(finding, misspelt) {
  const object = ObjectAt(finding.location || "");
  if (!object || !(misspelt.from in object)) {
    Say(`no member "${misspelt.from}" at ${finding.location}`, true);
    return;
  }
  const members = Object.entries(object);
  for (const [name] of members) delete object[name];
  for (const [name, value] of members) {
    if (name === misspelt.to && name !== misspelt.from) continue;  // the one meant, written over
    object[name === misspelt.from ? misspelt.to : name] = value;
  }
  Say(`"${misspelt.from}" renamed "${misspelt.to}" at ${finding.location}`);
  Edited();
}

function ShowFindings() {
  const list = $("findings");
  if (state.findings.length === 0) {
    const none = document.createElement("li");
    none.className = "none";
    none.textContent = "no findings";
    list.replaceChildren(none);
    return;
  }
  list.replaceChildren(
    ...state.findings.map((finding) => {
      const item = document.createElement("li");
      item.className = kSeverities[finding.severity] || "note";
      item.dataset.code = finding.code;
      item.dataset.key = finding.key;
      item.textContent = `${kSeverities[finding.severity] || "note"} ${finding.code} ${finding.key || "-"} at ${finding.location || "-"}: ${finding.message}`;
      if (kPageHints[finding.code]) {
        const hint = document.createElement("span");
        hint.className = "page-hint";
        hint.textContent = ` (here: ${kPageHints[finding.code]})`;
        item.append(hint);
      }
      const misspelt = MisspeltMember(finding);
      if (misspelt) {
        const mend = document.createElement("button");
        mend.className = "mend";
        mend.textContent = `rename to "${misspelt.to}"`;
        mend.addEventListener("click", (event) => {
          event.stopPropagation();
          MendMember(finding, misspelt);
        });
        item.append(" ", mend);
      }
      item.addEventListener("click", () => {
        let index = LayoutIndex(finding.location);
        if (index < 0 && finding.key) index = Elements().findIndex((element) => element && element.key === finding.key);
        if (index >= 0) Select(index);
      });
      return item;
    })
  );
}

// ---- Files and printing -------------------------------------------------

async function OpenRecord() {
  try {
    const path = $("record-path").value;
    const opened = await Request("/api/open", { path });
    LoadRecord(opened.text);
    Say(`opened ${path}`);
  } catch (error) {
    Say(`not opened: ${error.message}`, true);
  }
}

async function OpenData() {
  try {
    const path = $("data-path").value;
    const opened = await Request("/api/open", { path });
    state.data = opened.text;
    ShowEditors();
    SchedulePreview();
    Say(`opened ${path}`);
  } catch (error) {
    Say(`not opened: ${error.message}`, true);
  }
}

async function SaveRecord() {
  try {
    const saved = await Request("/api/save", { path: $("record-path").value, record: RecordText() });
    Say(`saved ${saved.path}`);
  } catch (error) {
    Say(`not saved: ${error.message}`, true);
  }
}

// The data saved as it stands in its editor, to the data file named: through
// the same request (token, path and atomic writing) as the record's Save.
async function SaveData() {
  const path = $("data-path").value;
  if (path === "") {
    Say("not saved: give the file to save the data in", true);
    return;
  }
  if (!DataObject("saving it")) return;
  try {
    const saved = await Request("/api/save", { path, record: state.data });
    Say(`saved ${saved.path}`);
  } catch (error) {
    Say(`not saved: ${error.message}`, true);
  }
}

async function StoreRecord() {
  try {
    const stored = await Request("/api/store", {
      group: $("store-group").value, name: $("store-name").value, record: RecordText(),
    });
    Say(`stored ${stored.path}`);
  } catch (error) {
    Say(`not stored: ${error.message}`, true);
  }
}

async function Download() {
  try {
    const response = await Request("/api/download", {
      record: RecordText(), data: state.data, printer: $("printer").value,
    });
    const url = URL.createObjectURL(await response.blob());
    const link = document.createElement("a");
    link.href = url;
    link.download = state.record.command === "TSC" ? "label.tspl" : "receipt.bin";
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
    Say("downloaded the printer commands");
  } catch (error) {
    Say(`not downloaded: ${error.message}`, true);
  }
}

async function Print() {
  const queue = $("queue").value;
  try {
    const outcome = await Request("/api/print", {
      queue, record: RecordText(), data: state.data, printer: $("printer").value,
    });
    if (outcome.status === 0) {
      Say(`sent to ${queue}`);
    } else {
      Say(`not printed (status ${outcome.status}): ${outcome.reason}`, true);
    }
  } catch (error) {
    Say(`not printed: ${error.message}`, true);
  }
}

async function ListPrinters() {
  try {
    const { printers } = await Request("/api/printers");
    $("queues").replaceChildren(...printers.map((name) => new Option(name, name)));
    if (!$("queue").value && printers.length > 0) $("queue").value = printers[0];
  } catch (error) {
    Say(`no printer list: ${error.message}`, true);
  }
}

// The printers the commands can be made for, after the library's own bytes
// (the first option, ""). The choice is the page's, never the record's.
async function ListProfiles() {
  try {
    const { profiles } = await Request("/api/profiles");
    const none = $("printer").options[0];
    $("printer").replaceChildren(
      none, ...profiles.map((profile) => new Option(`${profile.vendor} ${profile.model} (${profile.id})`, profile.id))
    );
  } catch (error) {
    Say(`no printer profile list: ${error.message}`, true);
  }
}

// ---- Start --------------------------------------------------------------

async function Start() {
  const on = (id, event, handler) => $(id).addEventListener(event, handler);
  on("add-element", "click", AddElement);
  on("duplicate-element", "click", DuplicateElement);
  on("remove-element", "click", RemoveElement);
  on("move-up", "click", () => MoveElement(-1));
  on("move-down", "click", () => MoveElement(1));
  for (const which of ["layout", "style", "data"]) on(`${which}-editor`, "input", () => EditorTyped(which));
  on("record-command", "change", RecordFieldChanged);
  // The size is taken as it is typed, as every other field is.
  for (const id of ["record-width", "record-height"]) on(id, "input", RecordFieldChanged);
  on("paper", "change", SchedulePreview);
  on("printer", "change", SchedulePreview);
  on("sample-data", "click", FillBoundData);
  on("open-record", "click", OpenRecord);
  on("open-data", "click", OpenData);
  on("save-record", "click", SaveRecord);
  on("save-data", "click", SaveData);
  on("store-record", "click", StoreRecord);
  on("preview-image", "pointerdown", LabelPointerDown);
  on("download", "click", Download);
  on("print", "click", Print);

  try {
    const start = await Request("/api/start");
    state.data = start.data;
    $("record-path").value = start.recordPath;
    $("data-path").value = start.dataPath;
    LoadRecord(start.record);
  } catch (error) {
    Say(`the record could not be read: ${error.message}`, true);
  }
  ListPrinters();
  ListProfiles();
}

Start();
