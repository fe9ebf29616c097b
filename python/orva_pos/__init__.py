"""Receipts and labels for point-of-sale printers, from Python.

A thin layer over the engine library, liborva_pos.so.1 (include/orva_pos.h),
through ctypes: a template record and the business data of one ticket in
(texts, bytes, or dicts and lists), the printer's command bytes out with what
the rendering noticed; raw printing to a printer queue, a printer on the
network (socket://HOST[:PORT]) or on a cable (usb:///dev/usb/lp0,
serial:///dev/ttyUSB0?baud=9600&flow=none, file:///path) with the reason of a
failure; the status a receipt printer gives of itself; the printers on a
cable and the printer profiles the library knows; the record's stored and
readable forms.

The library is loaded by its soname, so the system's search path (or
LD_LIBRARY_PATH) finds it; ORVA_POS_LIBRARY, when set, names the file to load
instead. Every function may be called from any thread.
"""

import ctypes
import enum
import json
import os
import threading
from dataclasses import dataclass, field
from typing import Any, Callable, Dict, List, Mapping, Optional, Sequence, Union

__all__ = [
    "CablePrinter",
    "Finding",
    "OrvaPosError",
    "PackedRecord",
    "PrintError",
    "CablePrinter",
    "PrinterError",
    "PrinterStatus",
    "RecordError",
    "RenderError",
    "Result",
    "Severity",
    "cable_printers",
    "pack_record",
    "print_bytes",
    "printer_profile",
    "printer_status",
    "printers",
    "queues",
    "render",
    "unpack_record",
    "version",
]

# A record or data: its JSON text (str, UTF-8 bytes) or the value itself.
Document = Union[str, bytes, bytearray, memoryview, Mapping[str, Any], Sequence[Any]]

SONAME = "liborva_pos.so.1"

# The statuses of orva_pos_sdk.h (enum orva_status).
STATUS_SUCCESS = 0
STATUS_JSON_FORMAT_ERROR = 1
STATUS_TEMPLATE_NOT_EXIST = 3
STATUS_DRIVER_ERROR = 4
STATUS_UNKNOWN_ERROR = 999

_REASON_SIZE = 512  # ORVA_POS_REASON_SIZE

_LINE_SINK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(ctypes.c_char), ctypes.c_size_t)
_CLOCK = ctypes.CFUNCTYPE(ctypes.c_int64, ctypes.c_void_p)


class Severity(enum.IntEnum):
    """How much a finding matters (enum orva_pos_severity)."""

    INFO = 0
    WARNING = 1
    ERROR = 2


@dataclass(frozen=True)
class Finding:
    """One thing a rendering noticed about its template."""

    severity: Severity
    code: str  # stable, for programs
    key: str  # the element's key
    location: str  # where in the template
    message: str  # in plain words

    def __str__(self) -> str:
        return f"{self.severity.name.lower()} {self.code} {self.key or '-'} at {self.location or '-'}: {self.message}"


class OrvaPosError(Exception):
    """A call of the engine failed: its status (an ORVA_STATUS_* number) and
    the reason in words."""

    def __init__(self, status: int, reason: str):
        super().__init__(f"{reason} (status {status})")
        self.status = status
        self.reason = reason


class RenderError(OrvaPosError):
    """A rendering failed: the record or the data is not JSON, the record is
    empty, or the template could not be rendered with this data. findings
    holds what the rendering noticed, the error that stopped it among them
    (for a text that is not JSON, its line and column); the message names the
    errors."""

    def __init__(self, status: int, reason: str, findings: Sequence[Finding] = ()):
        super().__init__(status, reason)
        self.findings: List[Finding] = list(findings)
        errors = [str(finding) for finding in self.findings if finding.severity >= Severity.ERROR]
        if errors:
            self.args = (f"{reason} (status {status}): " + "; ".join(errors),)


class RecordError(RenderError):
    """A record could not be packed or unpacked: it is empty, not a JSON
    object, or its documents are neither texts nor JSON arrays or objects."""


class PrintError(OrvaPosError):
    """A print job was not taken: no such queue, the print system cannot be
    reached, or the queue refused the job."""


class PrinterError(OrvaPosError):
    """A printer profile could not be read: no built-in profile of that id, or
    a file that is not a profile."""


@dataclass(frozen=True)
class Result:
    """What one rendering gave: the status, the command bytes, the findings."""

    status: int
    bytes: bytes
    findings: List[Finding]
    reason: str = ""


@dataclass(frozen=True)
class PackedRecord:
    """A record in its other form (text), with the notes of the style members
    packing filled in."""

    text: str
    findings: List[Finding] = field(default_factory=list)


@dataclass(frozen=True)
class PrinterStatus:
    """What a receipt printer on the network said of itself (DLE EOT 1 to 4).
    The flags hold only when answered is True; status and reason say why not."""

    status: int
    reason: str
    reached: bool
    answered: bool
    online: bool
    cover_open: bool
    paper_near_end: bool
    paper_out: bool
    drawer_open: bool
    error: bool
    answers: bytes  # the four status bytes as received, 0 for those that did not come


@dataclass(frozen=True)
class CablePrinter:
    """A printer on a cable the machine has, by the name print_bytes takes."""

    name: str  # usb:///dev/usb/lp0, serial:///dev/ttyUSB0
    maker: str  # "" when unknown
    model: str
    device_id: str  # IEEE 1284; "" for a serial port


class _PrinterState(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in (
        "reached", "answered", "online", "cover_open", "paper_near_end", "paper_out", "drawer_open", "error")] + [
        ("answers", ctypes.c_uint8 * 4)]


_library = None
_library_lock = threading.Lock()


def _declare(lib: ctypes.CDLL) -> ctypes.CDLL:
    c_size_p = ctypes.POINTER(ctypes.c_size_t)
    signatures = {
        "orva_pos_version": (ctypes.c_char_p, []),
        "orva_pos_options_new": (ctypes.c_void_p, []),
        "orva_pos_options_free": (None, [ctypes.c_void_p]),
        "orva_pos_options_set_code_page": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p]),
        "orva_pos_options_set_printer": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_char_p]),
        "orva_pos_options_set_rule_output": (ctypes.c_int, [ctypes.c_void_p, _LINE_SINK, ctypes.c_void_p]),
        "orva_pos_options_set_clock": (ctypes.c_int, [ctypes.c_void_p, _CLOCK, ctypes.c_void_p]),
        "orva_pos_render": (
            ctypes.c_int,
            [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p,
             ctypes.POINTER(ctypes.c_void_p)],
        ),
        "orva_pos_result_free": (None, [ctypes.c_void_p]),
        "orva_pos_result_status": (ctypes.c_int, [ctypes.c_void_p]),
        "orva_pos_result_bytes": (ctypes.POINTER(ctypes.c_uint8), [ctypes.c_void_p, c_size_p]),
        "orva_pos_result_reason": (ctypes.c_char_p, [ctypes.c_void_p]),
        "orva_pos_result_finding_count": (ctypes.c_size_t, [ctypes.c_void_p]),
        "orva_pos_result_finding_severity": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_size_t]),
        "orva_pos_result_finding_code": (ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
        "orva_pos_result_finding_key": (ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
        "orva_pos_result_finding_location": (ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
        "orva_pos_result_finding_message": (ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
        "orva_pos_pack_record": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_void_p)]),
        "orva_pos_unpack_record": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_void_p)]),
        "orva_pos_printer_profile": (
            ctypes.c_size_t, [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t]),
        "orva_pos_printers": (ctypes.c_size_t, [ctypes.c_char_p, ctypes.c_size_t]),
        "orva_pos_printer_status": (
            ctypes.c_int, [ctypes.c_char_p, ctypes.POINTER(_PrinterState), ctypes.c_char_p, ctypes.c_size_t]),
        "orva_pos_print": (
            ctypes.c_int,
            [ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint8), ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t],
        ),
        "orva_pos_cable_printers": (ctypes.c_size_t, [ctypes.c_char_p, ctypes.c_size_t]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


def _lib() -> ctypes.CDLL:
    """The engine, loaded at the first call."""
    global _library
    with _library_lock:
        if _library is None:
            _library = _declare(ctypes.CDLL(os.environ.get("ORVA_POS_LIBRARY") or SONAME))
        return _library


def _as_bytes(text: Union[str, bytes, bytearray, memoryview], what: str) -> bytes:
    if isinstance(text, str):
        return text.encode("utf-8")
    if isinstance(text, (bytes, bytearray, memoryview)):
        return bytes(text)
    raise TypeError(f"{what} must be str or bytes, not {type(text).__name__}")


def _document(value: Document, what: str) -> bytes:
    """A record or data as the engine takes it: a text as it is, a dict or a
    list as its JSON text."""
    if isinstance(value, (Mapping, list, tuple)):
        return json.dumps(value, ensure_ascii=False).encode("utf-8")
    if isinstance(value, (str, bytes, bytearray, memoryview)):
        return _as_bytes(value, what)
    raise TypeError(f"{what} must be str, bytes, a dict or a list, not {type(value).__name__}")


def _c_text(text: Union[str, bytes], what: str) -> bytes:
    """text encoded for a C call that takes a zero-terminated text: a NUL
    inside would end the text there, so that the call would act on its first
    part alone (print to another queue, use another profile)."""
    encoded = _as_bytes(text, what)
    if b"\0" in encoded:
        raise ValueError(f"{what} contains a NUL character, which cannot be handed to the engine")
    return encoded


def _text(value: Optional[bytes]) -> str:
    return value.decode("utf-8", "replace") if value is not None else ""


def version() -> str:
    """The engine's version, "MAJOR.MINOR.PATCH"."""
    return _text(_lib().orva_pos_version())


def _findings(lib: ctypes.CDLL, handle: ctypes.c_void_p) -> List[Finding]:
    return [
        Finding(
            Severity(lib.orva_pos_result_finding_severity(handle, i)),
            _text(lib.orva_pos_result_finding_code(handle, i)),
            _text(lib.orva_pos_result_finding_key(handle, i)),
            _text(lib.orva_pos_result_finding_location(handle, i)),
            _text(lib.orva_pos_result_finding_message(handle, i)),
        )
        for i in range(lib.orva_pos_result_finding_count(handle))
    ]


def _read_result(lib: ctypes.CDLL, handle: ctypes.c_void_p) -> Result:
    """The status, bytes, findings and reason of a result, which is freed."""
    if not handle:
        raise MemoryError("no memory for the engine's result")
    try:
        length = ctypes.c_size_t()
        pointer = lib.orva_pos_result_bytes(handle, ctypes.byref(length))
        commands = ctypes.string_at(pointer, length.value) if length.value else b""
        return Result(lib.orva_pos_result_status(handle), commands, _findings(lib, handle),
                      _text(lib.orva_pos_result_reason(handle)))
    finally:
        lib.orva_pos_result_free(handle)


def render(
    record: Document,
    data: Document,
    *,
    code_page: Optional[str] = None,
    printer: Union[None, str, "os.PathLike[str]"] = None,
    rule_output: Optional[Callable[[str], None]] = None,
    clock: Union[None, int, Callable[[], int]] = None,
    check: bool = True,
) -> Result:
    """Renders a template record (a JSON object: its text as stored, or its
    readable form, see pack_record; as a str, bytes or a dict) with the
    business data (a JSON text, or a dict) into printer commands.

    code_page: the ICU converter of printer text ("windows-1252"); None for the
    ORVA_POS_CODEPAGE setting, else GBK. printer: the printer the bytes are
    for, a built-in printer profile's id ("epson", "tm-t88v") or the path of
    a profile file; None for the library's own bytes; one that cannot be read
    fails the rendering, its reason naming the id or the file. rule_output:
    called with each diagnostic line of the rules; None drops them. clock: the time of the
    rules' time windows, in seconds since 1970 (a number, or a callable giving
    one); None for the system clock. A code_page or printer with a NUL
    character raises ValueError before anything is rendered. With check (the default) a failed
    rendering raises RenderError (with the findings); without it, the Result
    carries the status.
    """
    lib = _lib()
    record_bytes = _document(record, "record")
    data_bytes = _document(data, "data")
    # Checked before anything is made: a text cut at a NUL never reaches the engine.
    code_page_text = _c_text(code_page, "code_page") if code_page is not None else None
    printer_text = _c_text(os.fsencode(printer), "printer") if printer is not None else None
    options = lib.orva_pos_options_new()
    if not options:
        raise MemoryError("no memory for the rendering's options")
    # The callbacks must outlive the call: kept here until it returns.
    keep: List[Any] = []
    try:
        if code_page is not None:
            lib.orva_pos_options_set_code_page(options, code_page_text)
        if printer is not None:
            # A printer that cannot be read is kept as an error: the rendering fails with its reason.
            lib.orva_pos_options_set_printer(options, printer_text)
        if rule_output is not None:
            def sink(_user: Optional[int], line: Any, length: int) -> None:
                rule_output(_text(ctypes.string_at(line, length)))

            keep.append(_LINE_SINK(sink))
            lib.orva_pos_options_set_rule_output(options, keep[-1], None)
        if clock is not None:
            now = clock if callable(clock) else (lambda: clock)
            keep.append(_CLOCK(lambda _user: int(now())))
            lib.orva_pos_options_set_clock(options, keep[-1], None)
        handle = ctypes.c_void_p()
        lib.orva_pos_render(record_bytes, len(record_bytes), data_bytes, len(data_bytes), options, ctypes.byref(handle))
    finally:
        lib.orva_pos_options_free(options)
    result = _read_result(lib, handle)
    if check and result.status != STATUS_SUCCESS:
        raise RenderError(result.status, result.reason, result.findings)
    return result


def _convert_record(record: Document, function: str) -> PackedRecord:
    lib = _lib()
    text = _document(record, "record")
    handle = ctypes.c_void_p()
    getattr(lib, function)(text, len(text), ctypes.byref(handle))
    result = _read_result(lib, handle)
    if result.status != STATUS_SUCCESS:
        raise RecordError(result.status, result.reason, result.findings)
    return PackedRecord(result.bytes.decode("utf-8"), result.findings)


def pack_record(record: Document) -> PackedRecord:
    """The stored form of a record (the one get_command reads) from either
    form: "innerJson" and "innerStyleJson" as texts of the layout and style,
    each style member of neutral value the record left out filled with the
    designer's value, a note Finding "style.filled" per entry filled. Always
    the same text for the same record; raises RecordError when the record
    cannot be read."""
    return _convert_record(record, "orva_pos_pack_record")


def unpack_record(record: Document) -> str:
    """The readable form of a record: its layout and style as JSON arrays and
    objects rather than texts of them. Raises RecordError when the record
    cannot be read."""
    return _convert_record(record, "orva_pos_unpack_record").text


def print_bytes(queue: str, data: Union[bytes, bytearray, memoryview]) -> None:
    """Sends data to the printer queue named queue as one raw job; raises
    PrintError with the status and the reason (the queue's name and the print
    system's own words) when the job was not taken. queue may name a printer
    on the network (socket://HOST[:PORT]) or on a cable (usb://, serial://,
    file://) as orva_pos_print takes it; the reason then says what is wrong
    (no such device, permission denied and the group to join, busy, not a
    printer, a malformed name, a time-out). A queue name with a NUL character
    raises ValueError, and nothing is sent."""
    name = _c_text(queue, "queue")
    lib = _lib()
    payload = bytes(data)
    buffer = (ctypes.c_uint8 * max(len(payload), 1)).from_buffer_copy(payload or b"\0")
    reason = ctypes.create_string_buffer(_REASON_SIZE)
    status = lib.orva_pos_print(name, buffer, len(payload), reason, _REASON_SIZE)
    if status != STATUS_SUCCESS:
        raise PrintError(status, _text(reason.value))


def cable_printers() -> List[CablePrinter]:
    """The USB printers and serial ports the machine has, as
    orva_pos_cable_printers lists them; nothing is sent to any of them."""
    lib = _lib()
    while True:
        needed = lib.orva_pos_cable_printers(None, 0)
        room = ctypes.create_string_buffer(needed)
        # A device plugged in between the two calls makes the list longer: ask again.
        if lib.orva_pos_cable_printers(room, needed) <= needed:
            break
    printers = []
    for line in _text(room.value).splitlines():
        fields = (line.split("\t") + ["", "", ""])[:4]
        printers.append(CablePrinter(*fields))
    return printers


def _profile_text(id_or_path: Optional[bytes]) -> str:
    lib = _lib()
    reason = ctypes.create_string_buffer(_REASON_SIZE)
    # Measured first; a file that grows between the calls is measured again.
    room = 0
    for _ in range(3):
        text = ctypes.create_string_buffer(room) if room else None
        needed = lib.orva_pos_printer_profile(id_or_path, text, room, reason, _REASON_SIZE)
        if needed == 0:
            raise PrinterError(STATUS_UNKNOWN_ERROR, _text(reason.value))
        if text is not None and needed <= room:
            return text.value.decode("utf-8")
        room = needed
    raise PrinterError(STATUS_UNKNOWN_ERROR, "the printer profile changed each time it was read")


def printers() -> List[Dict[str, Any]]:
    """Every built-in printer profile, "classic" among them: each a dict as
    a profile file holds it ("id", "vendor", "model", "papers", ...),
    inheritance resolved. Their facts come from escpos-printer-db (CC BY 4.0)."""
    return json.loads(_profile_text(None))


def printer_profile(id_or_path: Union[str, "os.PathLike[str]"]) -> Dict[str, Any]:
    """One printer profile, a built-in id ("epson") or a profile file's path,
    as a dict; raises PrinterError with the reason when it cannot be read."""
    return json.loads(_profile_text(_c_text(os.fsencode(id_or_path), "printer")))


def queues() -> List[str]:
    """The names of the print system's queues, as print_bytes takes them
    (none when it cannot be reached)."""
    lib = _lib()
    for _ in range(3):
        room = lib.orva_pos_printers(None, 0)
        text = ctypes.create_string_buffer(room)
        if lib.orva_pos_printers(text, room) <= room:
            return [name for name in _text(text.value).split("\n") if name]
    return []


def printer_status(printer: str) -> PrinterStatus:
    """Asks the receipt printer socket://HOST[:PORT], usb:// or serial:// (as
    print_bytes takes them) for its status with DLE EOT 1 to 4, printing
    nothing. Waits at most ORVA_POS_CONNECT_TIMEOUT seconds for the
    connection and ORVA_POS_TIMEOUT for each answer. Never raises for a
    printer that cannot be reached or does not answer: the status (4) and the
    reason say so, and reached and answered are False. A name with a NUL
    character raises ValueError."""
    name = _c_text(printer, "printer")
    lib = _lib()
    state = _PrinterState()
    reason = ctypes.create_string_buffer(_REASON_SIZE)
    status = lib.orva_pos_printer_status(name, ctypes.byref(state), reason, _REASON_SIZE)
    return PrinterStatus(status, _text(reason.value), bool(state.reached), bool(state.answered), bool(state.online),
                         bool(state.cover_open), bool(state.paper_near_end), bool(state.paper_out),
                         bool(state.drawer_open), bool(state.error), bytes(state.answers))
