#!/usr/bin/python3
"""Zebra labels read back: every symbology and a QR code rendered as ZPL at
203, 300 and 600 dpi (orva-pos render --printer zebra-N), drawn by orva-pos
preview, and decoded by zbarimg (zbar-tools) and by zxing-cpp
(python3-zxing-cpp), two decoders independent of the one that drew them; and
the bundled 60 x 40 mm label at 203 and 300 dpi. Exit 77 (skipped) when a
decoder is missing."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import zxingcpp
    from PIL import Image
except ImportError as missing:
    print(f"skipped: {missing} (scripts/setup installs python3-zxing-cpp and python3-pil)")
    sys.exit(77)

# symbology, data, what zbarimg says, zxing-cpp's format name and text
CASES = [
    ("CODE128", "ORVA-128", "CODE-128:ORVA-128", "Code128", "ORVA-128"),
    ("CODE39", "ORVA39", "CODE-39:ORVA39", "Code39", "ORVA39"),
    ("EAN13", "4006381333931", "EAN-13:4006381333931", "EAN13", "4006381333931"),
    ("EAN8", "96385074", "EAN-8:96385074", "EAN8", "96385074"),
    ("UPCA", "036000291452", "UPC-A:036000291452", "UPCA", "036000291452"),
    ("ITF", "12345678", "I2/5:12345678", "ITF", "12345678"),
    ("CODABAR", "A40156B", "Codabar:A40156B", "Codabar", "A40156B"),
]
QR = "https://orva.example/p/1001?lot=^XZ^XA"


def element(key, kind, value):
    return {"id": 1, "key": key, "title": key, "type": kind, "action": "default", "value": value, "isField": 0}


def style(x, y, height, **more):
    entry = {"bold": 0, "scale": 1, "fontColor": "#000", "backgroundColor": "#fff", "fontFamily": "SimHei",
             "fontSize": 0, "color": 0, "width": 0, "height": height, "reverse": 0, "x": x, "y": y}
    entry.update(more)
    return entry


def record(symbology, data):
    layout = [element("code", "Barcode", data), element("qr", "Qrcode", QR)]
    styles = {"code": style(40, 40, 80, symbology=symbology), "qr": style(500, 40, 0)}
    return {"command": "TSC", "width": "80", "height": "40", "innerJson": json.dumps(layout),
            "innerStyleJson": json.dumps(styles), "outerJson": "{}"}


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


def zbar(png):
    out = run(["zbarimg", "--quiet", "-Supca.enable", "-Scodabar.enable", png], text=True).stdout
    return {line for line in out.splitlines() if line}


def zxing(png, formats):
    """What zxing-cpp reads of each format, one format at a time (its 1.4 asserts on some
    pictures holding symbols of several formats when asked for all at once)."""
    image = Image.open(png).convert("L")
    found = set()
    for name in formats:
        result = zxingcpp.read_barcode(image, formats=getattr(zxingcpp.BarcodeFormat, name))
        if result is not None and result.valid:
            found.add((name, result.text))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--examples", required=True)
    options = parser.parse_args()
    if shutil.which("zbarimg") is None:
        print("skipped: zbarimg is missing (scripts/setup installs zbar-tools)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as work:
        def preview(record_path, data_path, printer, name):
            zpl = run([options.tool, "render", record_path, data_path, "--printer", printer], cwd=work)
            if zpl.returncode != 0 or not zpl.stdout.startswith(b"^XA"):
                failures.append(f"{name}: render gave {zpl.returncode}: {zpl.stderr.decode()}")
                return None
            zpl_path = os.path.join(work, name + ".zpl")
            png = os.path.join(work, name + ".png")
            with open(zpl_path, "wb") as out:
                out.write(zpl.stdout)
            drawn = run([options.tool, "preview", zpl_path, "-o", png], cwd=work)
            if drawn.returncode != 0:
                failures.append(f"{name}: preview gave {drawn.returncode}: {drawn.stderr.decode()}")
                return None
            return png

        empty = os.path.join(work, "empty.data.json")
        with open(empty, "w") as out:
            out.write("{}")
        for dpi in (203, 300, 600):
            for symbology, data, zbar_text, zxing_format, zxing_text in CASES:
                name = f"{symbology}-{dpi}"
                path = os.path.join(work, name + ".record.json")
                with open(path, "w") as out:
                    json.dump(record(symbology, data), out)
                png = preview(path, empty, f"zebra-{dpi}", name)
                if png is None:
                    continue
                read = zbar(png)
                for expected in (zbar_text, "QR-Code:" + QR):
                    if expected not in read:
                        failures.append(f"{name}: zbarimg read {sorted(read)}, not {expected}")
                found = zxing(png, (zxing_format, "QRCode"))
                texts = {text for _, text in found}
                if (zxing_format, zxing_text) not in found and not (
                        symbology == "CODABAR" and (zxing_format, data[1:-1]) in found):
                    failures.append(f"{name}: zxing-cpp read {sorted(found)}, not {zxing_format} {zxing_text}")
                if QR not in texts:
                    failures.append(f"{name}: zxing-cpp did not read the QR code ({sorted(found)})")

        record_path = os.path.join(options.examples, "label_60x40.record.json")
        data_path = os.path.join(options.examples, "label_60x40.data.json")
        with open(data_path) as data_file:
            data = json.load(data_file)
        for dpi in (203, 300):
            png = preview(record_path, data_path, f"zebra-{dpi}", f"label_60x40-{dpi}")
            if png is None:
                continue
            read = zbar(png)
            for expected in ("CODE-128:" + data["barcode"], "QR-Code:" + data["traceUrl"]):
                if expected not in read:
                    failures.append(f"label_60x40 at {dpi} dpi: zbarimg read {sorted(read)}, not {expected}")
            texts = {text for _, text in zxing(png, ("Code128", "QRCode"))}
            for expected in (data["barcode"], data["traceUrl"]):
                if expected not in texts:
                    failures.append(f"label_60x40 at {dpi} dpi: zxing-cpp read {sorted(texts)}, not {expected}")
    for failure in failures:
        print(failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
