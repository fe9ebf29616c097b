#!/usr/bin/python3
"""The previews of the receipts and labels made for a printer profile, read back by OCR.

Each example with a NAME.printer file is rendered for that printer with
orva-pos render --printer ID --preview; Debian's tesseract (with its deu,
fra, rus, jpn, chi_sim, ara, heb, tha and hin data) then reads the picture,
and every phrase of the receipt must be found in what it read. The Arabic,
Hebrew, Thai and Hindi receipts are drawn by the library (shaped, in
reading order) and printed as raster lines: what OCR reads there is what the
library drew. The bytes themselves (which code
page, which switch) are checked exactly by the byte tables of the C++ tests:
this checks that the picture of what that printer prints shows the text.

OCR is fuzzy: a phrase counts as found when its best match against a window
of the text read is similar enough (difflib's ratio after NFKC, case folding
and without white space), with bounds measured on these previews: 0.8 for
alphabetic scripts, 0.65 for Japanese, 0.6 for short Chinese phrases.

Run by CTest with Debian's /usr/bin/python3 (python3-pil enlarges the
picture). Exits 77 (skipped) only when tesseract or a language's data is
missing.
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import unittest

SKIPPED = 77
LANGUAGES = ["eng", "deu", "fra", "rus", "jpn", "chi_sim", "ara", "heb", "tha", "hin"]
ARGS = None

if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="the orva-pos binary")
    parser.add_argument("--examples", required=True, help="the bundled examples")
    ARGS, rest = parser.parse_known_args()
    sys.argv[1:] = rest
    if shutil.which("tesseract") is None:
        print("SKIPPED: the OCR test needs Debian's tesseract-ocr (scripts/setup installs it)")
        sys.exit(SKIPPED)
    listed = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True).stdout.split()
    missing = [language for language in LANGUAGES if language not in listed]
    if missing:
        print("SKIPPED: tesseract lacks the language data " + ", ".join(missing) + " (tesseract-ocr-LANG packages)")
        sys.exit(SKIPPED)

from PIL import Image  # noqa: E402  (python3-pil)

# The phrases each example prints, by the languages that read them and how
# alike a phrase and what was read must be.
PHRASES = {
    "label_60x40_zebra203": [
        ("chi_sim", 0.8, ["有机红富士苹果", "产地: 山东烟台 规格: 500g", "包装日期: 2026-12-22"]),
    ],
    "label_60x40_zebra300": [
        ("chi_sim", 0.8, ["有机红富士苹果", "产地: 山东烟台 规格: 500g", "包装日期: 2026-12-22"]),
    ],
    "receipt_european": [
        ("deu", 0.8, ["Café Müller", "Grüße aus Köln", "Käsespätzle", "Apfelstrudel mit Soße", "Jürgen Weiß",
                      "Vielen Dank", "Gesamt / Total €"]),
        ("fra", 0.8, ["Bienvenue à Cologne", "Crème brûlée", "Merci beaucoup", "À bientôt", "TVA incluse"]),
    ],
    "receipt_mixed": [
        ("rus", 0.8, ["Добро пожаловать", "Официант", "Пельмени", "Спасибо", "НДС включён", "Итого"]),
        ("jpn", 0.65, ["ようこそ", "ありがとうございました", "天ぷら", "寿司 セット", "税込"]),
        ("chi_sim", 0.6, ["北京", "上海"]),
    ],
    "receipt_arabic": [
        ("ara", 0.8, ["مطعم الياسمين", "أهلا وسهلا", "شاي بالنعناع", "فلافل", "كنافة", "المجموع", "شامل الضريبة",
                      "شكرا لزيارتكم"]),
    ],
    "receipt_hebrew": [
        ("heb", 0.8, ["קפה השוק", "ברוכים הבאים", "שקשוקה", "סלט ירקות", "קפה הפוך", "כולל מע\"מ", "תודה רבה"]),
    ],
    "receipt_thai": [
        ("tha", 0.8, ["ร้านอาหารบ้านสวน", "ยินดีต้อนรับ", "ต้มยำกุ้ง", "ผัดไทย", "ข้าวเหนียวมะม่วง", "ขอบคุณที่ใช้บริการ"]),
    ],
    "receipt_hindi": [
        ("hin", 0.8, ["शर्मा भोजनालय", "स्वागत है", "दाल मखनी", "पनीर टिक्का", "मसाला चाय", "धन्यवाद"]),
    ],
    "receipt_arabic_english": [
        ("ara", 0.65, ["مقهى الياسمين", "أهلا وسهلا", "فلافل", "شكرا"]),
        ("eng", 0.8, ["Jasmine Caf", "Welcome", "Falafel", "Hummus", "Thank you"]),
    ],
}


def normalised(text):
    text = unicodedata.normalize("NFKC", text).casefold()
    return "".join(c for c in text if not c.isspace())


def best_ratio(phrase, read):
    """The best similarity of phrase to any window of read as long as it."""
    wanted, text = normalised(phrase), normalised(read)
    if wanted in text:
        return 1.0
    best = 0.0
    for start in range(0, max(1, len(text) - len(wanted) + 1)):
        for length in (len(wanted) - 1, len(wanted), len(wanted) + 1):
            window = text[start:start + max(length, 1)]
            best = max(best, difflib.SequenceMatcher(None, wanted, window).ratio())
    return best


class OcrOfPreviews(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="orva-ocr-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def preview(self, name, printer=None, raw=None):
        if printer is None:
            with open(os.path.join(ARGS.examples, name + ".printer")) as file:
                printer = file.read().strip()
        png = os.path.join(self.dir, name + ".png")
        out = ["-o", raw] if raw else []
        run = subprocess.run([ARGS.tool, "render", os.path.join(ARGS.examples, name + ".record.json"),
                              os.path.join(ARGS.examples, name + ".data.json"), "--printer", printer,
                              "--preview", png] + out, cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        # Twice as large, as tesseract reads 24-dot glyphs best.
        picture = Image.open(png)
        large = picture.resize((picture.width * 2, picture.height * 2), Image.LANCZOS)
        large.save(png)
        return png

    def read(self, png, language):
        run = subprocess.run(["tesseract", png, "-", "-l", language, "--psm", "6"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout

    def check(self, name, printer=None):
        png = self.preview(name, printer)
        for language, bound, phrases in PHRASES[name]:
            read = self.read(png, language)
            for phrase in phrases:
                with self.subTest(example=name, language=language, phrase=phrase):
                    ratio = best_ratio(phrase, read)
                    self.assertGreaterEqual(ratio, bound, "%s read as:\n%s" % (phrase, read))

    def test_every_example_made_for_a_printer_has_its_phrases(self):
        named = sorted(f[:-len(".printer")] for f in os.listdir(ARGS.examples) if f.endswith(".printer"))
        self.assertEqual(named, sorted(PHRASES))

    def test_the_zebra_labels_read_back(self):
        self.check("label_60x40_zebra203")
        self.check("label_60x40_zebra300")

    def test_the_european_receipt_reads_back(self):
        self.check("receipt_european")

    def test_the_mixed_receipt_reads_back(self):
        self.check("receipt_mixed")

    def test_a_printer_of_pictures_only_prints_every_line_drawn(self):
        # raster-80 draws every text: the receipt's bytes hold no printer text, and its preview reads back.
        raw = os.path.join(self.dir, "raster.bin")
        self.preview("receipt_european", "raster-80", raw)
        with open(raw, "rb") as file:
            printed = file.read()
        self.assertIn(b"\x1d\x76\x30\x00", printed)
        for text in ["Caf".encode(), "Vielen".encode(), b"\x1b\x74"]:
            self.assertNotIn(text, printed)
        self.check("receipt_european", "raster-80")

    def test_the_arabic_receipt_reads_back(self):
        self.check("receipt_arabic")

    def test_the_hebrew_receipt_reads_back(self):
        self.check("receipt_hebrew")

    def test_the_thai_receipt_reads_back(self):
        self.check("receipt_thai")

    def test_the_hindi_receipt_reads_back(self):
        self.check("receipt_hindi")

    def test_the_arabic_and_english_receipt_reads_back(self):
        self.check("receipt_arabic_english")


if __name__ == "__main__":
    unittest.main(verbosity=2)
