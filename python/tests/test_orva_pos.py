"""The Python module through the built engine (LD_LIBRARY_PATH or
ORVA_POS_LIBRARY pointing at it). ORVA_EXAMPLES_DIR names the examples,
ORVA_ENGINE_PROBE the C host and ORVA_POS_TOOL the command-line tool whose
bytes a rendering must equal."""

import json
import os
import pathlib
import re
import select
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

import orva_pos

EXAMPLES = pathlib.Path(os.environ["ORVA_EXAMPLES_DIR"])
EMPTY_RECEIPT = '{"command":"ESC","width":"80","innerJson":"[]","innerStyleJson":"{}"}'
EXAMPLE_NAMES = sorted(path.name[:-len(".record.json")] for path in EXAMPLES.glob("*.record.json"))


def example(name):
    return (EXAMPLES / name).read_bytes()


def probe_bytes(name):
    """The bytes the engine's C host gives for an example."""
    return subprocess.run(
        [os.environ["ORVA_ENGINE_PROBE"], str(EXAMPLES / f"{name}.record.json"), str(EXAMPLES / f"{name}.data.json")],
        check=True, capture_output=True).stdout


class Render(unittest.TestCase):
    def test_an_empty_receipt_is_esc_at_and_cr(self):
        result = orva_pos.render(EMPTY_RECEIPT, "{}")
        self.assertEqual(result.status, 0)
        self.assertEqual(result.bytes, b"\x1b\x40\x0d")
        self.assertEqual(result.findings, [])
        self.assertEqual(result.reason, "")

    def test_every_example_byte_for_byte(self):
        for name in ("receipt_80mm", "receipt_58mm", "kitchen_ticket", "label_60x40"):
            with self.subTest(name):
                expected = probe_bytes(name)
                self.assertGreater(len(expected), 100)
                # Texts and bytes alike.
                self.assertEqual(orva_pos.render(example(f"{name}.record.json"), example(f"{name}.data.json")).bytes,
                                 expected)
                self.assertEqual(orva_pos.render(example(f"{name}.record.json").decode("utf-8"),
                                                 example(f"{name}.data.json").decode("utf-8")).bytes, expected)

    def test_failures_raise_with_the_status_and_the_reason(self):
        cases = [
            ("record not JSON", "not a record", "{}", 1, "the record is not a JSON object"),
            ("data not JSON", EMPTY_RECEIPT, '{"a":', 1, "the data is not JSON"),
            ("empty record", "", "{}", 3, "the record is empty"),
        ]
        for name, record, data, status, reason in cases:
            with self.subTest(name):
                with self.assertRaises(orva_pos.RenderError) as raised:
                    orva_pos.render(record, data)
                self.assertEqual(raised.exception.status, status)
                self.assertEqual(raised.exception.reason, reason)
                self.assertIsInstance(raised.exception, orva_pos.OrvaPosError)
                result = orva_pos.render(record, data, check=False)
                self.assertEqual((result.status, result.bytes, result.reason), (status, b"", reason))

    def test_texts_of_other_types_are_refused(self):
        with self.assertRaises(TypeError):
            orva_pos.render(42, "{}")

    def test_a_nul_in_a_text_for_the_engine_is_refused(self):
        # Cut at the NUL, "epson" would render for another printer than the one named.
        for options in ({"code_page": "windows-1252\0junk"}, {"printer": "epson\0junk"},
                        {"printer": b"epson\0junk"}):
            with self.subTest(options=options), self.assertRaises(ValueError):
                orva_pos.render(EMPTY_RECEIPT, "{}", **options)

    def test_rule_lines_clock_and_code_page_are_the_callers(self):
        lines = []
        asked = []
        result = orva_pos.render(example("receipt_80mm.record.json"), example("receipt_80mm.data.json"),
                                 rule_output=lines.append, clock=lambda: asked.append(1) or 1797942600)
        self.assertEqual(result.bytes, probe_bytes("receipt_80mm"))
        self.assertEqual(lines, ["map size :0", "", "map size :1", "discount ", "128.5",
                                 "(38.000000+36.000000+42.500000+12.000000)=128.500000"])
        self.assertEqual(asked, [1])
        text = ('{"command":"ESC","width":"80","innerJson":"[{\\"id\\":1,\\"key\\":\\"k\\",\\"title\\":\\"t\\",'
                '\\"type\\":\\"Text\\",\\"action\\":\\"default\\",\\"value\\":\\"\u00e9\\"}]",'
                '"innerStyleJson":"{\\"k\\":{\\"bold\\":0,\\"row_height\\":\\"1.2\\",\\"scale\\":1,\\"color\\":0,'
                '\\"backgroundColor\\":\\"#fff\\",\\"align\\":0,\\"fontFamily\\":\\"SimSun\\",\\"width\\":1,'
                '\\"reverse\\":0}}"}')
        self.assertIn(b"\xe9", orva_pos.render(text, "{}", code_page="windows-1252").bytes)
        self.assertIn(b"\xa8\xa6", orva_pos.render(text, "{}").bytes)

    def test_the_printer_is_the_callers(self):
        record = example("receipt_80mm.record.json")
        data = example("receipt_80mm.data.json")
        self.assertEqual(orva_pos.render(record, data, printer="classic").bytes, orva_pos.render(record, data).bytes)
        self.assertEqual(orva_pos.render(record, data, printer="epson").status, orva_pos.STATUS_SUCCESS)
        with self.assertRaises(orva_pos.RenderError) as raised:
            orva_pos.render(record, data, printer="nosuch")
        self.assertEqual(raised.exception.status, 999)
        self.assertIn('the id "nosuch"', raised.exception.reason)
        result = orva_pos.render(record, data, printer="nosuch", check=False)
        self.assertEqual([finding.code for finding in result.findings], ["printer.unknown"])
        self.assertEqual(result.bytes, b"")

    def test_threads_render_the_same_bytes(self):
        record = example("receipt_58mm.record.json")
        data = example("receipt_58mm.data.json")
        expected = orva_pos.render(record, data).bytes
        got = []
        lock = threading.Lock()

        def work():
            for _ in range(10):
                rendered = orva_pos.render(record, data).bytes
                with lock:
                    got.append(rendered)

        threads = [threading.Thread(target=work) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(got, [expected] * 80)


def example_printer(name):
    """The printer profile an example is made for (its NAME.printer), or None."""
    path = EXAMPLES / f"{name}.printer"
    return path.read_text().strip() if path.exists() else None


def tool_bytes(name, record=None):
    """The bytes orva-pos render gives for an example (or another record file with its data)."""
    command = [os.environ["ORVA_POS_TOOL"], "render", str(record or EXAMPLES / f"{name}.record.json"),
               str(EXAMPLES / f"{name}.data.json"), "--hex"]
    if example_printer(name):
        command += ["--printer", example_printer(name)]
    hex_text = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return bytes.fromhex(hex_text)


class Documents(unittest.TestCase):
    def test_every_example_as_the_tool_renders_it_from_texts_dicts_and_the_readable_form(self):
        self.assertGreaterEqual(len(EXAMPLE_NAMES), 11)
        for name in EXAMPLE_NAMES:
            with self.subTest(name):
                expected = tool_bytes(name)
                record_text = example(f"{name}.record.json").decode("utf-8")
                data_text = example(f"{name}.data.json").decode("utf-8")
                printer = example_printer(name)
                self.assertEqual(orva_pos.render(record_text, data_text, printer=printer).bytes, expected)
                self.assertEqual(orva_pos.render(json.loads(record_text), json.loads(data_text),
                                                 printer=printer).bytes, expected)
                readable = orva_pos.unpack_record(record_text)
                self.assertIsInstance(json.loads(readable)["innerJson"], list)
                self.assertEqual(orva_pos.render(readable, json.loads(data_text), printer=printer).bytes, expected)
                packed = orva_pos.pack_record(readable)
                self.assertEqual(packed.findings, [])
                self.assertEqual(orva_pos.pack_record(packed.text).text, packed.text)
                self.assertEqual(orva_pos.pack_record(record_text).text, packed.text)

    def test_a_hand_written_record_fills_its_style_with_notes(self):
        record = {"command": "ESC", "width": 58,
                  "innerJson": [{"id": 1, "key": "hi", "title": "Greeting", "type": "Text", "action": "default",
                                 "value": "Hi"}],
                  "innerStyleJson": {}}
        result = orva_pos.render(record, {})
        self.assertEqual(result.bytes[:2], b"\x1b\x40")
        self.assertIn(b"Hi\r\n", result.bytes)
        self.assertEqual([(f.severity, f.code, f.key, f.location) for f in result.findings],
                         [(orva_pos.Severity.INFO, "style.filled", "hi", "innerStyleJson.hi")])
        packed = orva_pos.pack_record(record)
        self.assertEqual(packed.findings, result.findings)
        self.assertEqual(json.loads(json.loads(packed.text)["innerStyleJson"])["hi"]["fontFamily"], "SimSun")

    def test_records_that_cannot_be_packed_raise_with_the_reason(self):
        for record, status in (("", 3), ("{", 1), ({"innerJson": 5, "innerStyleJson": {}}, 999)):
            with self.subTest(record=record), self.assertRaises(orva_pos.RecordError) as raised:
                orva_pos.pack_record(record)
            self.assertEqual(raised.exception.status, status)
            self.assertNotEqual(raised.exception.reason, "")

    def test_other_values_are_refused(self):
        for value in (42, 4.5, None, {1, 2}):
            with self.subTest(value=value), self.assertRaises(TypeError):
                orva_pos.render(EMPTY_RECEIPT, value)


class Findings(unittest.TestCase):
    def test_severity_is_an_enum_of_the_engines_numbers(self):
        self.assertEqual([(s.name, int(s)) for s in orva_pos.Severity], [("INFO", 0), ("WARNING", 1), ("ERROR", 2)])
        result = orva_pos.render(example("receipt_80mm.record.json"), example("receipt_80mm.data.json"))
        self.assertTrue(result.findings)
        for finding in result.findings:
            self.assertIsInstance(finding.severity, orva_pos.Severity)

    def test_a_failure_carries_its_findings_and_names_them(self):
        # Not JSON: the finding says where, and so does the message.
        with self.assertRaises(orva_pos.RenderError) as raised:
            orva_pos.render('{"command": "ESC",\n "width": }', "{}")
        error = raised.exception
        self.assertEqual((error.status, error.reason), (1, "the record is not a JSON object"))
        self.assertEqual([(f.severity, f.code) for f in error.findings], [(orva_pos.Severity.ERROR, "json.record")])
        self.assertIn("line 2, column", error.findings[0].message)
        self.assertIn("line 2, column", str(error))
        # A broken layout: the error among the findings that check=False gives too.
        broken = '{"command":"ESC","width":"80","innerJson":"[{\\"key\\": ","innerStyleJson":"{}"}'
        with self.assertRaises(orva_pos.RenderError) as raised:
            orva_pos.render(broken, {})
        self.assertEqual(raised.exception.findings, orva_pos.render(broken, {}, check=False).findings)
        self.assertIn("json.layout", [f.code for f in raised.exception.findings])
        self.assertIn("json.layout", str(raised.exception))


class Printers(unittest.TestCase):
    def test_the_built_in_profiles(self):
        profiles = orva_pos.printers()
        ids = [profile["id"] for profile in profiles]
        self.assertIn("classic", ids)
        self.assertIn("epson", ids)
        self.assertEqual(orva_pos.printer_profile("epson")["id"], "epson")
        self.assertEqual(orva_pos.printer_profile("epson"), next(p for p in profiles if p["id"] == "epson"))
        with self.assertRaises(orva_pos.PrinterError) as raised:
            orva_pos.printer_profile("nosuch")
        self.assertIn("nosuch", raised.exception.reason)

    def test_the_queues_of_a_print_system_not_there(self):
        script = "import orva_pos; print(orva_pos.queues())"
        env = dict(os.environ, CUPS_SERVER="/nonexistent/orva/cups.sock")
        self.assertEqual(subprocess.run([sys.executable, "-c", script], env=env, check=True, capture_output=True,
                                        text=True).stdout, "[]\n")

    def test_status_of_a_fake_printer(self):
        # Answers DLE EOT 1 to 4 (10 04 n): online, cover open, no cutter error, paper near its end.
        answers = {1: 0x12, 2: 0x16, 3: 0x12, 4: 0x1E}
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as printer:
            printer.bind(("127.0.0.1", 0))
            printer.listen(1)
            port = printer.getsockname()[1]

            def serve():
                connection, _ = printer.accept()
                with connection:
                    for _ in range(4):
                        request = connection.recv(3)
                        if len(request) < 3:
                            return
                        connection.sendall(bytes([answers[request[2]]]))

            thread = threading.Thread(target=serve)
            thread.start()
            state = orva_pos.printer_status(f"socket://127.0.0.1:{port}")
            thread.join()
        self.assertEqual((state.status, state.reason), (0, ""))
        self.assertEqual((state.reached, state.answered, state.online, state.cover_open, state.paper_near_end,
                          state.paper_out, state.drawer_open, state.error),
                         (True, True, True, True, True, False, False, False))
        self.assertEqual(state.answers, bytes([0x12, 0x16, 0x12, 0x1E]))

    def test_status_of_a_printer_not_there(self):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as closed:
            closed.bind(("127.0.0.1", 0))
            port = closed.getsockname()[1]
        state = orva_pos.printer_status(f"socket://127.0.0.1:{port}")
        self.assertEqual(state.status, 4)
        self.assertFalse(state.reached)
        self.assertIn(str(port), state.reason)
        not_network = orva_pos.printer_status("receipt")
        self.assertEqual((not_network.status, not_network.reached), (4, False))
        with self.assertRaises(ValueError):
            orva_pos.printer_status("socket://127.0.0.1\0x")


class PrintBytes(unittest.TestCase):
    def test_a_missing_queue_raises_with_its_name(self):
        # A print server that is not there: the call fails at once, naming the queue.
        script = ("import orva_pos\n"
                  "try:\n"
                  "    orva_pos.print_bytes('orva_no_such_queue', b'\\x1b\\x40')\n"
                  "except orva_pos.PrintError as e:\n"
                  "    print(e.status, e.reason)\n")
        env = dict(os.environ, CUPS_SERVER="/nonexistent/orva/cups.sock")
        output = subprocess.run([sys.executable, "-c", script], env=env, check=True, capture_output=True,
                                text=True).stdout
        self.assertTrue(output.startswith('4 no printer queue "orva_no_such_queue" could be opened'), output)

    def test_an_empty_name_raises(self):
        with self.assertRaises(orva_pos.PrintError) as raised:
            orva_pos.print_bytes("", b"\x1b\x40")
        self.assertEqual((raised.exception.status, raised.exception.reason), (4, "the printer queue name is empty"))


    def test_a_nul_in_the_queue_name_raises_and_sends_nothing(self):
        # A printer on 127.0.0.1 that would take the job of the name cut at the NUL.
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as printer:
            printer.bind(("127.0.0.1", 0))
            printer.listen(1)
            printer.setblocking(False)
            port = printer.getsockname()[1]
            for name in (f"socket://127.0.0.1:{port}\0 junk", f"socket://127.0.0.1:{port}\0"):
                with self.subTest(name=name), self.assertRaises(ValueError):
                    orva_pos.print_bytes(name, b"\x1b\x40")
            with self.assertRaises(BlockingIOError):
                printer.accept()


class CablePrinters(unittest.TestCase):
    """Printers on a cable, a pseudo-terminal standing in for the serial line."""

    JOB = b"\x1b@Table 2\n\x1dV\x00"

    def setUp(self):
        os.environ["ORVA_POS_TIMEOUT"] = "1"
        self.printer_end, terminal = os.openpty()
        self.line = os.ttyname(terminal)
        self.terminal = terminal

    def tearDown(self):
        os.close(self.printer_end)
        os.close(self.terminal)
        del os.environ["ORVA_POS_TIMEOUT"]

    def received(self):
        data = b""
        while select.select([self.printer_end], [], [], 0.1)[0]:
            data += os.read(self.printer_end, 4096)
        return data

    def test_a_job_reaches_a_serial_line_and_a_capture_file_whole(self):
        orva_pos.print_bytes(f"serial://{self.line}?baud=38400&flow=xonxoff", self.JOB)
        self.assertEqual(self.received(), self.JOB)
        with tempfile.TemporaryDirectory() as directory:
            capture = pathlib.Path(directory) / "capture.bin"
            orva_pos.print_bytes(f"file://{capture}", self.JOB)
            orva_pos.print_bytes(f"file://{capture}", b"\x1b@")
            self.assertEqual(capture.read_bytes(), self.JOB + b"\x1b@")
            self.assertEqual(capture.stat().st_mode & 0o777, 0o600)

    def test_the_status_comes_back_over_the_line(self):
        def answer():
            asked = b""
            while len(asked) < 12 and select.select([self.printer_end], [], [], 2)[0]:
                asked += os.read(self.printer_end, 1)
                if asked.endswith((b"\x10\x04\x01", b"\x10\x04\x02", b"\x10\x04\x03")):
                    os.write(self.printer_end, b"\x12")
                elif asked.endswith(b"\x10\x04\x04"):
                    os.write(self.printer_end, b"\x72")  # paper out
        printer = threading.Thread(target=answer)
        printer.start()
        state = orva_pos.printer_status(f"serial://{self.line}")
        printer.join()
        self.assertEqual((state.status, state.reason), (0, ""))
        self.assertEqual((state.reached, state.answered, state.online, state.cover_open, state.paper_near_end,
                          state.paper_out, state.drawer_open, state.error),
                         (True, True, True, False, False, True, False, False))
        self.assertEqual(state.answers, b"\x12\x12\x12\x72")

    def test_a_silent_line_and_bad_names_raise_with_their_reasons(self):
        silent = orva_pos.printer_status(f"usb://{self.line}")
        self.assertEqual((silent.status, silent.answered), (4, False))
        self.assertIn(f"no answer from {self.line} within the time-out", silent.reason)
        with self.assertRaises(orva_pos.PrintError) as malformed:
            orva_pos.print_bytes("serial:///dev/ttyS0?flow=cts", self.JOB)
        self.assertEqual(malformed.exception.reason, 'no printer "serial:///dev/ttyS0?flow=cts" could be opened: '
                                                     'flow "cts" is not rtscts, xonxoff or none')
        with self.assertRaises(orva_pos.PrintError) as missing:
            orva_pos.print_bytes("usb:///nonexistent/lp0", self.JOB)
        self.assertIn("no such device /nonexistent/lp0", missing.exception.reason)
        with self.assertRaises(ValueError):
            orva_pos.printer_status(f"serial://{self.line}\0")

    def test_the_listing_names_what_print_bytes_takes(self):
        for printer in orva_pos.cable_printers():
            self.assertTrue(printer.name.startswith(("usb:///dev/", "serial:///dev/")), printer)


class Loading(unittest.TestCase):
    def test_version_is_the_projects(self):
        self.assertEqual(orva_pos.version(), "1.4.0")

    def test_the_package_is_the_engines_version_and_typed(self):
        source = pathlib.Path(__file__).resolve().parent.parent
        pyproject = (source / "pyproject.toml").read_text()
        self.assertEqual(re.search(r'^version = "([^"]+)"', pyproject, re.M).group(1), orva_pos.version())
        self.assertTrue((pathlib.Path(orva_pos.__file__).parent / "py.typed").is_file())

    def test_orva_pos_library_names_the_file(self):
        with tempfile.TemporaryDirectory() as empty:
            missing = os.path.join(empty, "liborva_pos.so.1")
            env = dict(os.environ, ORVA_POS_LIBRARY=missing)
            run = subprocess.run([sys.executable, "-c", "import orva_pos; orva_pos.version()"], env=env,
                                 capture_output=True, text=True)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn(missing, run.stderr)

    def test_rendering_leaves_no_file(self):
        with tempfile.TemporaryDirectory() as directory:
            script = ("import orva_pos, sys\n"
                      f"orva_pos.render(open({str(EXAMPLES / 'receipt_80mm.record.json')!r}, 'rb').read(),"
                      f" open({str(EXAMPLES / 'receipt_80mm.data.json')!r}, 'rb').read())\n")
            run = subprocess.run([sys.executable, "-c", script], cwd=directory, check=True, capture_output=True)
            self.assertEqual((run.stdout, run.stderr), (b"", b""))
            self.assertEqual(os.listdir(directory), [])


if __name__ == "__main__":
    unittest.main()
