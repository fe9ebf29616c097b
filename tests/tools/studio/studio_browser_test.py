#!/usr/bin/python3
"""orva-pos studio in a real browser: Debian's headless Chromium, driven by
Selenium, on the page the real tool serves for a bundled example.

For the 80 mm receipt and for the label: a data value typed in changes the
preview; a misspelt style member shows its finding, which selects its
element; a picture chosen from a file becomes the element's data URL; a
Text element added through the form appears in the printed bytes; the record saved and stored from the page renders, through
get_command (orva-pos render --group --name) and through the saved file, to
the very bytes the page previewed. The page is photographed for the README.
For the receipt, a printer chosen beside the paper changes the bytes
previewed, and choosing none again gives the library's own bytes back. A
readable record opens with its neutral style members filled.

Run by CTest with /usr/bin/python3 (Debian's python3-selenium). Exits 77
(skipped) when Chromium or its driver is not installed, and only then.
"""
import argparse
import base64
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
SKIPPED = 77

ARGS = None

if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="the orva-pos binary")
    parser.add_argument("--examples", required=True, help="the bundled examples")
    parser.add_argument("--screenshots", required=True, help="where the pictures of the page go")
    ARGS, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    missing = [path for path in (CHROMIUM, CHROMEDRIVER) if not os.path.exists(path)]
    if missing:
        print("SKIPPED: the browser test needs Debian's chromium and chromium-driver; missing: " + ", ".join(missing)
              + " (scripts/setup installs them)")
        sys.exit(SKIPPED)

from selenium import webdriver  # noqa: E402  (after the skip: a machine without Chromium needs no Selenium)
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

# Bounds for waiting on the page (a rendering takes milliseconds); a wait
# that runs out fails the test with what it waited for.
WAIT_SECONDS = 30


def tiny_png():
    """An 8 x 8 white picture with one black dot, as PNG."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\x00" + (b"\x00" if y == 3 else b"\xff") + b"\xff" * 7 for y in range(8))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Studio:
    """orva-pos studio serving one example from a scratch directory."""

    def __init__(self, example, directory, files=None):
        """example None: an empty studio (no record, no data), or one of the files already in directory."""
        if files is None:
            # Copies, named as a user would name them: the page shows the names.
            files = [example + ".record.json", example + ".data.json"] if example else []
            for name in files:
                shutil.copy(os.path.join(ARGS.examples, name), os.path.join(directory, name))
        self.process = subprocess.Popen([ARGS.tool, "studio", *files], cwd=directory, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            self.process.kill()
            self.process.wait()
            self.process.stdout.close()
            raise RuntimeError("orva-pos studio printed no address: " + repr(self.url))

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        code = self.process.wait(timeout=WAIT_SECONDS)
        self.process.stdout.close()
        return code


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1600,1000"):
            options.add_argument(flag)
        # The page's console, for errors it logs.
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="orva-studio-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    # ---- the page ----

    def wait(self, condition, what):
        return WebDriverWait(self.driver, WAIT_SECONDS).until(lambda driver: condition(), "waited for " + what)

    def element(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def preview(self):
        """The last preview: its serial number, bytes and record text."""
        image = self.element("#preview-image")
        serial = image.get_attribute("data-serial")
        return (int(serial) if serial else 0, base64.b64decode(image.get_attribute("data-bytes") or ""),
                image.get_attribute("data-record"), image.get_attribute("src"))

    def wait_for_new_preview(self, after, what):
        """Waits for a preview newer than serial after, with the editing done (none pending)."""
        def ready():
            serial = self.preview()[0]
            return serial > after and self.element("#preview-state").text != "rendering…"
        self.wait(ready, what)
        return self.preview()

    def replace_in_editor(self, editor_id, old, new):
        """Selects the first old in the editor and types new over it, as a person would."""
        editor = self.element("#" + editor_id)
        text = editor.get_attribute("value")
        at = text.find(old)
        self.assertGreaterEqual(at, 0, f"{old!r} is not in the {editor_id}")
        # The selection is set in UTF-16 units, as the textarea counts.
        start = len(text[:at].encode("utf-16-le")) // 2
        end = start + len(old.encode("utf-16-le")) // 2
        self.driver.execute_script("arguments[0].focus(); arguments[0].setSelectionRange(arguments[1], arguments[2]);",
                                   editor, start, end)
        editor.send_keys(new)

    def findings(self):
        return [(item.get_attribute("data-code"), item.get_attribute("data-key"))
                for item in self.driver.find_elements(By.CSS_SELECTOR, "#findings li[data-code]")]

    # ---- the tool ----

    def render(self, *args):
        out = os.path.join(self.dir, "rendered.bin")
        run = subprocess.run([ARGS.tool, "render", *args, "-o", out], cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, "rb") as file:
            return file.read()

    # ---- the case ----

    def design(self, example, data_old, data_new, first_key, screenshot):
        studio = Studio(example, self.dir)
        try:
            self.driver.get(studio.url)
            serial, original, _, original_png = self.wait_for_new_preview(0, "the first preview")
            self.assertTrue(original, "the example renders to no bytes")
            self.assertTrue(original_png.startswith("data:image/png;base64,"))
            # receipt_80mm's Time keeps the time it was laid out with: a note, no fault.
            self.assertEqual([found for found in self.findings() if found != ("time.fixed", "printTime")], [])

            # A data value typed in: the preview changes with it.
            self.replace_in_editor("data-editor", data_old, data_new)
            serial, changed, _, changed_png = self.wait_for_new_preview(serial, "the preview of the new data")
            self.assertNotEqual(changed, original)
            self.assertNotEqual(changed_png, original_png)
            self.assertIn(data_new.encode("gbk"), changed)

            # A misspelt style member: its finding, which selects its element.
            self.replace_in_editor("style-editor", '"bold"', '"bld"')
            self.wait(lambda: ("element.style_member_missing", first_key) in self.findings(),
                      "the finding of the misspelt member")
            self.element("#element-list li:nth-child(3)").click()
            self.element(f'#findings li[data-key="{first_key}"]').click()
            selected = self.element("#element-list li.selected")
            self.assertTrue(selected.text.endswith(": " + first_key), selected.text)
            self.assertEqual(self.element("#form-title").text, str(int(selected.get_attribute("data-index")) + 1))
            serial = self.preview()[0]
            self.replace_in_editor("style-editor", '"bld"', '"bold"')
            serial, repaired, _, _ = self.wait_for_new_preview(serial, "the preview of the repaired style")
            self.assertEqual(repaired, changed)

            # The same misspelling mended from its finding: "did you mean" renames the member.
            self.replace_in_editor("style-editor", '"bold"', '"bodl"')
            self.wait(lambda: ("member.unknown", first_key) in self.findings(), "the finding of the unknown member")
            mend = self.element('#findings li[data-code="member.unknown"] button.mend')
            self.assertEqual(mend.text, 'rename to "bold"')
            serial = self.preview()[0]
            mend.click()
            serial, mended, _, _ = self.wait_for_new_preview(serial, "the preview of the mended style")
            self.assertEqual(mended, changed)
            self.assertNotIn('"bodl"', self.element("#style-editor").get_attribute("value"))
            self.wait(lambda: ("member.unknown", first_key) not in self.findings(), "no finding after the mend")

            # A Text element added through the form, its text typed in.
            count = len(self.driver.find_elements(By.CSS_SELECTOR, "#element-list li"))
            Select(self.element("#new-type")).select_by_value("Text")
            self.element("#add-element").click()
            self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#element-list li")), count + 1)
            self.element('#element-form input[data-member="value"]').send_keys("Studio line 42")
            serial, added, previewed_record, _ = self.wait_for_new_preview(serial, "the preview with the new element")
            self.assertIn(b"Studio line 42", added)
            layout = json.loads(self.element("#layout-editor").get_attribute("value"))
            self.assertEqual([e["value"] for e in layout if e.get("type") == "Text" and e.get("title") == "Text"],
                             ["Studio line 42"])
            self.driver.execute_script("document.getElementById('preview').scrollTop = 0;")
            self.driver.save_screenshot(os.path.join(ARGS.screenshots, screenshot))

            # Saved to a file and stored: both render to the bytes the page previewed.
            saved = os.path.join(self.dir, "designed.record.json")
            path = self.element("#record-path")
            path.clear()
            path.send_keys(saved)
            self.element("#save-record").click()
            self.wait(lambda: self.element("#message").text.startswith("saved "), "the record to be saved")
            self.element("#store-group").send_keys("studio")
            self.element("#store-name").send_keys(example)
            self.element("#store-record").click()
            self.wait(lambda: self.element("#message").text.startswith("stored "), "the record to be stored")

            with open(saved, encoding="utf-8") as file:
                self.assertEqual(file.read(), previewed_record)
            data = os.path.join(self.dir, "designed.data.json")
            with open(data, "w", encoding="utf-8") as file:
                file.write(self.element("#data-editor").get_attribute("value"))
            self.assertEqual(self.render("--group", "studio", "--name", example, data), added)
            self.assertEqual(self.render(saved, data), added)

            # A picture chosen from a file: the element keeps it as a data URL.
            picture = os.path.join(self.dir, "dot.png")
            with open(picture, "wb") as file:
                file.write(tiny_png())
            self.driver.find_element(By.XPATH, "//ol[@id='element-list']/li[starts-with(., 'Image: ')]").click()
            self.element("#picture-file").send_keys(picture)
            expected_url = "data:image/png;base64," + base64.b64encode(tiny_png()).decode()
            self.wait(lambda: expected_url in self.element("#layout-editor").get_attribute("value"),
                      "the picture in the layout")
            serial, pictured, _, _ = self.wait_for_new_preview(serial, "the preview with the new picture")
            self.assertNotEqual(pictured, added)
        finally:
            self.assertEqual(studio.stop(), 0)

    def add(self, element_type):
        Select(self.element("#new-type")).select_by_value(element_type)
        self.element("#add-element").click()

    def test_first_receipt_from_an_empty_studio(self):
        """A Time, a Table and a total bound to data, added through the form, print without a finding or a lost
        column, with the data the layout binds filled in from the page; a picture chosen from a file prints."""
        studio = Studio(None, self.dir)
        try:
            self.driver.get(studio.url)
            serial = self.wait_for_new_preview(0, "the first preview")[0]

            # A new Time: the time of printing by its "format", in rows of dots (a factor would squeeze the line).
            self.add("Time")
            time_format = self.element('#element-form input[data-member="format"]').get_attribute("value")
            self.assertEqual(time_format, "%Y-%m-%d %H:%M:%S")
            self.assertEqual(self.element('#style-form input[data-member="row_height"]').get_attribute("value"), "60")
            serial, printed, _, _ = self.wait_for_new_preview(serial, "the preview with the time")
            self.assertEqual(self.findings(), [])
            self.assertIn(b"\x1b\x33\x44", printed)  # line spacing: trunc((60 - 21.5) / 0.5625) = 68 dots
            self.assertRegex(printed, rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\r\n")

            # A Table of the data's items: it starts bound to rows of its own, a sample row in the data; a column
            # cell renamed to its data member keeps its style entry.
            self.add("Table")
            self.assertEqual(self.element('#element-form input[data-member="tableName"]').get_attribute("value"), "items")
            self.assertEqual(json.loads(self.element("#data-editor").get_attribute("value")), {"items": [{}]})
            Select(self.element('#element-form select[data-member="action"]')).select_by_value("placeholder")
            self.element('#rows-form .cells[data-part="Row cells 1"] > button').click()
            cell = '#rows-form .cells[data-part="Row cells 1"] .cell '
            Select(self.element(cell + 'select[data-member="action"]')).select_by_value("placeholder")
            key = self.element(cell + 'input[data-member="key"]')
            key.clear()
            key.send_keys("name")
            self.assertEqual(self.element(cell + 'input[data-member="ratio"]').get_attribute("value"), "0.25")
            style = json.loads(self.element("#style-editor").get_attribute("value"))
            self.assertEqual(style.get("name", {}).get("ratio"), 0.25)
            self.assertNotIn("cell1", style)

            # A total bound to data; the data the layout binds filled in from the page, what it held kept.
            self.add("Text")
            Select(self.element('#element-form select[data-member="action"]')).select_by_value("placeholder")
            key = self.element('#element-form input[data-member="key"]')
            key.clear()
            key.send_keys("total")
            self.replace_in_editor("data-editor", '"items"', '"total": "Total 7.00", "items"')
            self.element("#sample-data").click()
            self.assertEqual(json.loads(self.element("#data-editor").get_attribute("value")),
                             {"total": "Total 7.00", "items": [{"name": "name"}]})
            serial, printed, _, _ = self.wait_for_new_preview(serial, "the preview with the filled-in data")
            self.assertIn(b"name", printed)
            self.assertIn(b"Total 7.00", printed)
            self.assertEqual(self.findings(), [])

            # A picture bound to data prints nothing: its finding says what to do here, and choosing the file does it.
            self.add("Image")
            Select(self.element('#element-form select[data-member="action"]')).select_by_value("placeholder")
            self.wait(lambda: ("picture.placeholder", "image1") in self.findings(), "the finding of the bound picture")
            self.assertIn("(here: choosing the picture with the element's \"picture file\" sets action to default)",
                          self.element('#findings li[data-code="picture.placeholder"]').text)
            picture = os.path.join(self.dir, "dot.png")
            with open(picture, "wb") as file:
                file.write(tiny_png())
            self.element("#picture-file").send_keys(picture)
            self.wait(lambda: self.element('#element-form select[data-member="action"]').get_attribute("value")
                      == "default", "the picture's action to become default")
            self.wait(lambda: self.findings() == [], "no findings with the picture chosen")
            layout = json.loads(self.element("#layout-editor").get_attribute("value"))
            self.assertEqual(layout[-1]["value"], "data:image/png;base64," + base64.b64encode(tiny_png()).decode())

            # A column added to the table at once: its header cell, its row cell bound to the row, their ratios.
            self.element("#element-list li:nth-child(2)").click()
            self.element("#add-column").click()
            table = json.loads(self.element("#layout-editor").get_attribute("value"))[1]["layout"]
            self.assertEqual(table, {"title": [{"key": "head1", "type": "Text", "action": "default", "value": "Column 1"}],
                                     "columns": [[{"key": "name", "type": "Text", "action": "placeholder", "value": ""},
                                                  {"key": "column1", "type": "Text", "action": "placeholder"}]]})
            style = json.loads(self.element("#style-editor").get_attribute("value"))
            self.assertEqual((style["head1"]["ratio"], style["column1"]["ratio"]), (0.25, 0.25))
            self.element("#sample-data").click()
            self.assertEqual(json.loads(self.element("#data-editor").get_attribute("value"))["items"],
                             [{"name": "name", "column1": "column1"}])
            serial, printed, _, _ = self.wait_for_new_preview(self.preview()[0], "the preview with the new column")
            self.assertIn(b"Column 1", printed)
            self.assertIn(b"column1", printed)
            self.element("#add-row-line").click()
            table = json.loads(self.element("#layout-editor").get_attribute("value"))[1]["layout"]
            self.assertEqual(table["columns"][1], [])
            self.element('#rows-form .cells[data-part="Row cells 2"] > button').click()
            table = json.loads(self.element("#layout-editor").get_attribute("value"))[1]["layout"]
            self.assertEqual([cell["key"] for cell in table["columns"][1]], ["cell1"])
        finally:
            self.assertEqual(studio.stop(), 0)

    def test_shelf_label_from_an_empty_studio(self):
        """A 40 x 25 mm label: its size typed in, each element added through the form placed below the others."""
        studio = Studio(None, self.dir)
        try:
            self.driver.get(studio.url)
            serial = self.wait_for_new_preview(0, "the first preview")[0]
            Select(self.element("#record-command")).select_by_value("TSC")
            for field, value in (("#record-width", "40"), ("#record-height", "25")):
                size = self.element(field)
                size.send_keys(Keys.CONTROL, "a")
                size.send_keys(value)
            # The size is taken as it is typed, before the field is left.
            serial, printed, _, _ = self.wait_for_new_preview(serial, "the preview of the label's size")
            self.assertTrue(printed.startswith(b"SIZE 40 mm,25 mm\r\n"), printed)
            for element_type, value in (("Text", "Aspirin 100 mg"), ("Barcode", "6901234567892"), ("Text", "3.50")):
                self.add(element_type)
                self.element('#element-form input[data-member="value"]').send_keys(value)
            style = json.loads(self.element("#style-editor").get_attribute("value"))
            # y in 1/10 mm: 20; 20 + a text of 24 dots (30) + 10; 60 + the barcode's 30 dots and its line (67.5) + 10.
            self.assertEqual([style[key]["y"] for key in ("text1", "barcode1", "text2")], [20, 60, 138])
            serial, printed, _, _ = self.wait_for_new_preview(serial, "the preview of the label")
            self.assertIn(b"SIZE 40 mm,25 mm\r\n", printed)
            self.assertIn(b'BARCODE 16,48,"128",30,', printed)
            self.assertIn(b'TEXT 16,114,"TSS24.BF2",0,1,1,1,"3.50"\r\n', printed)  # trunc((138 + 3.5) / 1.25 + 1)
            self.assertEqual(self.findings(), [])
        finally:
            self.assertEqual(studio.stop(), 0)

    def test_printer_choice(self):
        """The printers offered beside the paper are the engine's profiles after the library's own bytes; choosing
        one renders for it, choosing none again gives the library's bytes back, and the record never names it."""
        studio = Studio("receipt_80mm", self.dir)
        try:
            self.driver.get(studio.url)
            serial, original, record, _ = self.wait_for_new_preview(0, "the first preview")
            printer = Select(self.element("#printer"))
            self.wait(lambda: len(printer.options) > 1, "the printer profiles in the choice")
            self.assertEqual(printer.first_selected_option.get_attribute("value"), "")
            self.assertEqual(printer.options[0].text, "classic (the library's own bytes)")
            offered = [option.get_attribute("value") for option in printer.options]
            self.assertIn("Epson ESC/POS standard (epson)", [option.text for option in printer.options])
            self.assertIn("raster-58", offered)
            self.assertIn("raster-80", offered)
            self.assertIn(f"{len(original)} bytes", self.element("#preview-state").text)
            self.driver.get_log("browser")  # what the page logged so far (its icon refused without the token)

            printer.select_by_value("epson")
            serial, epson, epson_record, _ = self.wait_for_new_preview(serial, "the preview for the epson printer")
            state = self.element("#preview-state").text
            self.assertRegex(state, r"^\d+ bytes")
            self.assertNotEqual(state.split(" ")[0], str(len(original)))
            self.assertEqual(state.split(" ")[0], str(len(epson)))
            self.assertNotEqual(epson, original)
            self.assertEqual(epson_record, record)
            self.assertNotIn("error", self.element("#message").get_attribute("class") or "")
            self.assertEqual([entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"], [])

            # A printer of pictures only: every line a raster (GS v 0), none of the receipt's text as text.
            printer.select_by_value("raster-80")
            serial, raster, _, _ = self.wait_for_new_preview(serial, "the preview for the raster-80 printer")
            self.assertIn(b"\x1dv0", raster)
            self.assertNotIn(b"Bistro", raster)
            self.assertRegex(self.element("#preview-state").text, r"^\d+ bytes")

            printer.select_by_value("")
            serial, again, _, _ = self.wait_for_new_preview(serial, "the preview for no printer")
            self.assertEqual(again, original)
        finally:
            self.assertEqual(studio.stop(), 0)

    def style(self):
        return json.loads(self.element("#style-editor").get_attribute("value"))

    def layout(self):
        return json.loads(self.element("#layout-editor").get_attribute("value"))

    def test_label_dragged_ticked_filled_in_and_its_data_saved(self):
        """On the 60 x 40 label: the price dragged on the preview takes its new x/y (1/10 mm, 1.25 a dot) in the
        form, the style and the saved record; the checkboxes set its 0/1 members; an EAN-13 bound to data gets 12
        digits from "Fill in"; the data saved from the page is the file, and with the saved record prints what the
        page previewed."""
        studio = Studio("label_60x40", self.dir)
        try:
            self.driver.get(studio.url)
            serial, original, _, _ = self.wait_for_new_preview(0, "the first preview")
            self.assertEqual((self.style()["price"]["x"], self.style()["price"]["y"]), (100, 140))

            # Picked up at (150, 170) in 1/10 mm, inside the price only, and moved 40 x 20 pixels of the page.
            image = self.element("#preview-image")
            width, natural = self.driver.execute_script(
                "const r = arguments[0].getBoundingClientRect(); return [r.width, arguments[0].naturalWidth];", image)
            dots_per_pixel = natural / width
            at = lambda units: units / 1.25 / dots_per_pixel  # noqa: E731
            height = self.driver.execute_script("return arguments[0].getBoundingClientRect().height;", image)
            ActionChains(self.driver).move_to_element_with_offset(image, at(150) - width / 2, at(170) - height / 2) \
                .click_and_hold().move_by_offset(20, 10).move_by_offset(20, 10).release().perform()
            serial, dragged, _, _ = self.wait_for_new_preview(serial, "the preview of the dragged price")
            price = self.style()["price"]
            moved = (40 * dots_per_pixel * 1.25, 20 * dots_per_pixel * 1.25)
            self.assertAlmostEqual(price["x"], 100 + moved[0], delta=2)
            self.assertAlmostEqual(price["y"], 140 + moved[1], delta=2)
            self.assertEqual(self.element("#element-list li.selected").text, "Text: price")
            self.assertEqual(self.element('#style-form input[data-member="x"]').get_attribute("value"), str(price["x"]))
            self.assertEqual(self.element('#style-form input[data-member="y"]').get_attribute("value"), str(price["y"]))
            self.assertEqual((self.style()["priceLabel"]["x"], self.style()["priceLabel"]["y"]), (20, 150))
            # x in dots: truncated x / 1.25.
            self.assertIn(f"TEXT {price['x'] * 4 // 5},".encode(), dragged)
            self.assertNotIn(f"TEXT {price['x'] * 4 // 5},".encode(), original)

            # The 0/1 members as checkboxes, in words: a field with a label prints only while "printed" is ticked.
            field = self.element('#element-form input[data-member="isField"]')
            self.assertEqual(field.get_attribute("type"), "checkbox")
            self.assertEqual(self.element(f'label[for="{field.get_attribute("id")}"]').text, "field with a label")
            self.assertFalse(field.is_selected())
            self.assertTrue(self.element('#element-form input[data-member="exist"]').is_selected())
            field.click()
            self.assertEqual(self.layout()[4]["isField"], 1)
            self.element('#element-form input[data-member="exist"]').click()
            self.assertEqual(self.layout()[4]["exist"], 0)
            serial, hidden, _, _ = self.wait_for_new_preview(serial, "the preview without the price")
            self.assertNotIn(b"12.80", hidden)
            self.element('#element-form input[data-member="exist"]').click()
            serial, shown, _, _ = self.wait_for_new_preview(serial, "the preview with the price again")
            self.assertEqual(shown, dragged)

            # An EAN-13 bound to a data member chosen from the data's: "Fill in" gives it 12 digits.
            self.add("Barcode")
            Select(self.element('#element-form select[data-member="action"]')).select_by_value("placeholder")
            member = self.element('#element-form input[data-member="innerField_unique"]')
            offered = [option.get_attribute("value") for option in
                       self.driver.find_elements(By.CSS_SELECTOR, f'#{member.get_attribute("list")} option')]
            self.assertEqual(offered, ["productName", "origin", "price", "packDate", "barcode", "traceUrl"])
            member.send_keys("ean")
            Select(self.element('#style-form select[data-member="symbology"]')).select_by_value("EAN13")
            self.element("#sample-data").click()
            data = json.loads(self.element("#data-editor").get_attribute("value"))
            self.assertRegex(data["ean"], r"^\d{12}$")
            self.assertEqual(data["barcode"], "6901234567892")
            serial, filled, record, _ = self.wait_for_new_preview(serial, "the preview with the EAN-13")
            self.assertIn(data["ean"].encode(), filled)
            self.assertIn(b'"EAN13"', filled)

            # The record and the data saved from the page: the data file is the editor's text, and both print
            # what the page previewed.
            saved = os.path.join(self.dir, "moved.record.json")
            self.element("#record-path").clear()
            self.element("#record-path").send_keys(saved)
            self.element("#save-record").click()
            self.wait(lambda: self.element("#message").text == "saved " + saved, "the record to be saved")
            saved_data = os.path.join(self.dir, "moved.data.json")
            self.element("#data-path").clear()
            self.element("#data-path").send_keys(saved_data)
            self.element("#save-data").click()
            self.wait(lambda: self.element("#message").text == "saved " + saved_data, "the data to be saved")
            with open(saved_data, encoding="utf-8") as file:
                self.assertEqual(file.read(), self.element("#data-editor").get_attribute("value"))
            with open(saved, encoding="utf-8") as file:
                stored_style = json.loads(json.load(file)["innerStyleJson"])
            self.assertEqual((stored_style["price"]["x"], stored_style["price"]["y"]), (price["x"], price["y"]))
            self.assertEqual(self.render(saved, saved_data), filled)

            # Data that is no JSON is not saved over the file.
            self.replace_in_editor("data-editor", '"ean"', '"ean')
            self.element("#save-data").click()
            self.wait(lambda: "not JSON" in self.element("#message").text, "the refusal of the broken data")
            with open(saved_data, encoding="utf-8") as file:
                self.assertEqual(json.load(file), data)
        finally:
            self.assertEqual(studio.stop(), 0)

    def test_receipt_elements_reordered_by_dragging(self):
        """The first element dragged onto the lower half of the third goes after it; a click still selects."""
        studio = Studio("receipt_80mm", self.dir)
        try:
            self.driver.get(studio.url)
            serial, original, _, _ = self.wait_for_new_preview(0, "the first preview")
            keys = [element["key"] for element in self.layout()]
            items = self.driver.find_elements(By.CSS_SELECTOR, "#element-list li")
            height = items[2].size["height"]
            ActionChains(self.driver).click_and_hold(items[0]).move_by_offset(0, 5) \
                .move_to_element_with_offset(items[2], 0, height // 4).release().perform()
            serial, reordered, _, _ = self.wait_for_new_preview(serial, "the preview of the new order")
            self.assertEqual([element["key"] for element in self.layout()], keys[1:3] + keys[:1] + keys[3:])
            self.assertTrue(self.element("#element-list li:nth-child(3)").text.endswith(": " + keys[0]))
            self.assertEqual(self.element("#element-list li.selected").get_attribute("data-index"), "2")
            self.assertNotEqual(reordered, original)
            self.element("#element-list li:nth-child(5)").click()
            self.assertEqual(self.element("#form-title").text, "5")
            self.assertEqual([element["key"] for element in self.layout()], keys[1:3] + keys[:1] + keys[3:])
        finally:
            self.assertEqual(studio.stop(), 0)

    def test_a_json_member_in_the_style_form(self):
        """A style member whose value is an object ("numbers") is typed as JSON into its form and kept as the
        object, not as a text."""
        studio = Studio("receipt_80mm", self.dir)
        try:
            self.driver.get(studio.url)
            serial = self.wait_for_new_preview(0, "the first preview")[0]
            self.element("#element-list li:nth-child(2)").click()
            numbers = self.element('#style-form input[data-member="numbers"]')
            self.assertEqual(numbers.get_attribute("value"), "")
            numbers.send_keys('{"decimal": ","}')
            self.wait_for_new_preview(serial, "the preview after the member")
            style = json.loads(self.element("#style-editor").get_attribute("value"))
            self.assertEqual(style["shopName"]["numbers"], {"decimal": ","})
        finally:
            self.assertEqual(studio.stop(), 0)

    def test_a_readable_record(self):
        """A record in the readable form (orva-pos new: its layout and style as JSON, style entries leaving out
        the neutral members) opens with those members filled as the tool fills them, and previews the bytes
        orva-pos render gives for it."""
        made = subprocess.run([ARGS.tool, "new", "receipt", "-o", "first.json", "--data", "first.data.json"],
                              cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stderr)
        studio = Studio(None, self.dir, files=["first.json", "first.data.json"])
        try:
            self.driver.get(studio.url)
            _, previewed, _, _ = self.wait_for_new_preview(0, "the first preview")
            self.assertEqual(previewed, self.render("first.json", "first.data.json"))
            style = json.loads(self.element("#style-editor").get_attribute("value"))
            self.assertEqual(style["shopName"]["fontFamily"], "SimSun")
            self.assertEqual(style["shopName"]["bold"], 1)
            self.assertEqual(style["orderNo"]["row_height"], "1.2")
            self.assertEqual(self.findings(), [])
        finally:
            self.assertEqual(studio.stop(), 0)

    def test_receipt_80mm(self):
        self.design("receipt_80mm", "Orva 小馆 Bistro", "Orva 新店 Studio", "shopName", "studio_receipt.png")

    def test_label_60x40(self):
        self.design("label_60x40", "有机红富士苹果", "有机青苹果", "productName", "studio_label.png")


if __name__ == "__main__":
    unittest.main(verbosity=2)
