"""Receipts and labels for point-of-sale printers, from Python.

A thin layer over the engine library, liborva_pos.so.1 (include/orva_pos.h),
through ctypes: a template record and the business data of one ticket in,
the printer's command bytes out; raw printing to a printer queue, a printer
on the network (socket://HOST[:PORT]) or on a cable (usb:///dev/usb/lp0,
serial:///dev/ttyUSB0?baud=9600&flow=none, file:///path) with the reason of a
failure, and the status a receipt printer gives of itself.

The library is loaded by its soname, so the system's search path (or
LD_LIBRARY_PATH) finds it; ORVA_POS_LIBRARY, when set, names the file to load
instead. Every function may be called from any thread.
"""

import ctypes
import os
import threading
from dataclasses import dataclass
from typing import Callable, List, Optional, Union

__all__ = [
    "CablePrinter",
    "Finding",
    "OrvaPosError",
    "PrintError",
    "PrinterState",
    "RenderError",
    "Result",
    "cable_printers",
    "print_bytes",
    "printer_status",
    "render",
    "version",
]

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


class OrvaPosError(Exception):
    """A call of the engine failed: its status (an ORVA_STATUS_* number) and
    the reason in words."""

    def __init__(self, status: int, reason: str):
        super().__init__(f"{reason} (status {status})")
        self.status = status
        self.reason = reason


class RenderError(OrvaPosError):
    """A rendering failed: the record or the data is not JSON, the record is
    empty, or the template could not be rendered with this data."""


class PrintError(OrvaPosError):
    """A print job was not taken: no such queue, the print system cannot be
    reached, or the queue refused the job."""


@dataclass(frozen=True)
class Finding:
    """One thing a rendering noticed about its template."""

    severity: int  # 0 information, 1 warning, 2 error
    code: str  # stable, for programs
    key: str  # the element's key
    location: str  # where in the template
    message: str  # in plain words


@dataclass(frozen=True)
class Result:
    """What one rendering gave: the status, the command bytes, the findings."""

    status: int
    bytes: bytes
    findings: List[Finding]
    reason: str = ""


@dataclass(frozen=True)
class PrinterState:
    """What a receipt printer says of itself (DLE EOT 1 to 4); the flags hold
    only when it answered."""

    online: bool
    cover_open: bool
    paper_near_end: bool
    paper_out: bool
    drawer_open: bool
    error: bool
    answers: bytes  # the four status bytes as received


@dataclass(frozen=True)
class CablePrinter:
    """A printer on a cable the machine has, by the name print_bytes takes."""

    name: str  # usb:///dev/usb/lp0, serial:///dev/ttyUSB0
    maker: str  # "" when unknown
    model: str
    device_id: str  # IEEE 1284; "" for a serial port


class _PrinterStateC(ctypes.Structure):
    _fields_ = [
        ("reached", ctypes.c_int),
        ("answered", ctypes.c_int),
        ("online", ctypes.c_int),
        ("cover_open", ctypes.c_int),
        ("paper_near_end", ctypes.c_int),
        ("paper_out", ctypes.c_int),
        ("drawer_open", ctypes.c_int),
        ("error", ctypes.c_int),
        ("answers", ctypes.c_uint8 * 4),
    ]


_library = None
_library_lock = threading.Lock()


def _declare(lib):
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
        "orva_pos_print": (
            ctypes.c_int,
            [ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint8), ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t],
        ),
        "orva_pos_printer_status": (
            ctypes.c_int,
            [ctypes.c_char_p, ctypes.POINTER(_PrinterStateC), ctypes.c_char_p, ctypes.c_size_t],
        ),
        "orva_pos_cable_printers": (ctypes.c_size_t, [ctypes.c_char_p, ctypes.c_size_t]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


def _lib():
    """The engine, loaded at the first call."""
    global _library
    with _library_lock:
        if _library is None:
            _library = _declare(ctypes.CDLL(os.environ.get("ORVA_POS_LIBRARY") or SONAME))
        return _library


def _as_bytes(text: Union[str, bytes], what: str) -> bytes:
    if isinstance(text, str):
        return text.encode("utf-8")
    if isinstance(text, (bytes, bytearray, memoryview)):
        return bytes(text)
    raise TypeError(f"{what} must be str or bytes, not {type(text).__name__}")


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


def render(
    record: Union[str, bytes],
    data: Union[str, bytes],
    *,
    code_page: Optional[str] = None,
    printer: Optional[str] = None,
    rule_output: Optional[Callable[[str], None]] = None,
    clock: Union[None, int, Callable[[], int]] = None,
    check: bool = True,
) -> Result:
    """Renders a template record (its text as stored, a JSON object) with the
    business data (a JSON text) into printer commands.

    code_page: the ICU converter of printer text ("windows-1252"); None for the
    ORVA_POS_CODEPAGE setting, else GBK. printer: the printer the bytes are
    for, a built-in printer profile's id ("epson", "tm-t88v") or the path of
    a profile file; None for the library's own bytes; one that cannot be read
    fails the rendering, its reason naming the id or the file. rule_output:
    called with each diagnostic line of the rules; None drops them. clock: the time of the
    rules' time windows, in seconds since 1970 (a number, or a callable giving
    one); None for the system clock. A code_page or printer with a NUL
    character raises ValueError before anything is rendered. With check (the default) a failed
    rendering raises RenderError; without it, the Result carries the status.
    """
    lib = _lib()
    record_bytes = _as_bytes(record, "record")
    data_bytes = _as_bytes(data, "data")
    # Checked before anything is made: a text cut at a NUL never reaches the engine.
    code_page_text = _c_text(code_page, "code_page") if code_page is not None else None
    printer_text = _c_text(os.fsencode(printer), "printer") if printer is not None else None
    options = lib.orva_pos_options_new()
    if not options:
        raise MemoryError("no memory for the rendering's options")
    # The callbacks must outlive the call: kept here until it returns.
    keep = []
    try:
        if code_page is not None:
            lib.orva_pos_options_set_code_page(options, code_page_text)
        if printer is not None:
            # A printer that cannot be read is kept as an error: the rendering fails with its reason.
            lib.orva_pos_options_set_printer(options, printer_text)
        if rule_output is not None:
            def sink(_user, line, length):
                rule_output(_text(ctypes.string_at(line, length)))

            keep.append(_LINE_SINK(sink))
            lib.orva_pos_options_set_rule_output(options, keep[-1], None)
        if clock is not None:
            now = clock if callable(clock) else (lambda: clock)
            keep.append(_CLOCK(lambda _user: int(now())))
            lib.orva_pos_options_set_clock(options, keep[-1], None)
        handle = ctypes.c_void_p()
        status = lib.orva_pos_render(record_bytes, len(record_bytes), data_bytes, len(data_bytes), options,
                                     ctypes.byref(handle))
    finally:
        lib.orva_pos_options_free(options)
    if not handle:
        raise MemoryError("no memory for the rendering's result")
    try:
        length = ctypes.c_size_t()
        pointer = lib.orva_pos_result_bytes(handle, ctypes.byref(length))
        commands = ctypes.string_at(pointer, length.value) if length.value else b""
        findings = [
            Finding(
                lib.orva_pos_result_finding_severity(handle, i),
                _text(lib.orva_pos_result_finding_code(handle, i)),
                _text(lib.orva_pos_result_finding_key(handle, i)),
                _text(lib.orva_pos_result_finding_location(handle, i)),
                _text(lib.orva_pos_result_finding_message(handle, i)),
            )
            for i in range(lib.orva_pos_result_finding_count(handle))
        ]
        reason = _text(lib.orva_pos_result_reason(handle))
    finally:
        lib.orva_pos_result_free(handle)
    if check and status != STATUS_SUCCESS:
        raise RenderError(status, reason)
    return Result(status, commands, findings, reason)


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


def printer_status(printer: str) -> PrinterState:
    """Asks the receipt printer named printer (socket://HOST[:PORT], usb://
    or serial://, as print_bytes takes them) for its status with DLE EOT 1 to
    4; nothing is printed. Raises PrintError with the reason when it cannot
    be reached, does not answer within ORVA_POS_TIMEOUT or answers with bytes
    that are no status, or the name cannot be asked (a queue, a file://)."""
    name = _c_text(printer, "printer")
    state = _PrinterStateC()
    reason = ctypes.create_string_buffer(_REASON_SIZE)
    status = _lib().orva_pos_printer_status(name, ctypes.byref(state), reason, _REASON_SIZE)
    if status != STATUS_SUCCESS:
        raise PrintError(status, _text(reason.value))
    return PrinterState(
        online=bool(state.online),
        cover_open=bool(state.cover_open),
        paper_near_end=bool(state.paper_near_end),
        paper_out=bool(state.paper_out),
        drawer_open=bool(state.drawer_open),
        error=bool(state.error),
        answers=bytes(state.answers),
    )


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
