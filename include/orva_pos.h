/*
 * orva_pos: the printing engine for new hosts. A template record and the
 * business data of one ticket in memory, the printer commands (ESC/POS for
 * receipt printers, TSPL for label printers) out as raw bytes in a result
 * object; raw printing to a printer queue with the reason of a failure in
 * words.
 *
 * Every function may be called from any thread at any time; nothing is
 * thrown across this interface. Texts are UTF-8 and zero-terminated unless a
 * length comes with them; sizes are size_t. The engine writes no file (but
 * the one orva_pos_store_record is asked to) and no line to the process's
 * standard output or error: no log. Statuses are those of orva_pos_sdk.h
 * (enum orva_status).
 *
 * Objects are opaque and owned by the caller from the call that made them to
 * the one *_free call that releases them; *_free(NULL) does nothing. A text
 * or pointer read from an object stays valid until that object is freed.
 */
#ifndef ORVA_POS_H
#define ORVA_POS_H

#include <stddef.h>
#include <stdint.h>

#include "orva_pos_sdk.h"

#if defined(__GNUC__) && !defined(_WIN32)
#  define ORVA_POS_API __attribute__((visibility("default")))
#else
#  define ORVA_POS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The engine's version, "MAJOR.MINOR.PATCH". Static; never NULL. */
ORVA_POS_API const char* orva_pos_version(void);

/* ---- Options of a rendering -------------------------------------------- */

typedef struct orva_pos_options orva_pos_options;

/* One diagnostic line of the rules (without its line end), length bytes. */
typedef void (*orva_pos_line_sink)(void* user, const char* line, size_t length);

/* The current time in whole seconds since 1970-01-01 00:00:00 UTC. */
typedef int64_t (*orva_pos_clock)(void* user);

/* New options with the defaults: the code page of the ORVA_POS_CODEPAGE
   setting, no diagnostic lines, the system clock. NULL when out of memory.
   One options object may serve renderings on several threads at once while
   no thread changes it; its callbacks are then called on each of them. */
ORVA_POS_API orva_pos_options* orva_pos_options_new(void);
ORVA_POS_API void orva_pos_options_free(orva_pos_options* options);

/* The code page of printer text, an ICU converter name ("windows-936-2000",
   "windows-1252"); NULL or "" for the default. An unknown name falls back to
   the default code page when rendering, and each result says so in an error
   finding code_page.unknown (an unknown ORVA_POS_CODEPAGE likewise). A receipt rendered for a printer
   profile (orva_pos_options_set_printer) takes its text tables from the
   profile instead. ORVA_STATUS_SUCCESS, or ORVA_STATUS_UNKNOWN_ERROR for
   null options. */
ORVA_POS_API int orva_pos_options_set_code_page(orva_pos_options* options, const char* code_page);

/* The printer the bytes are for: the id of a built-in printer profile
   ("epson", "tm-t88v"; orva_pos_printer_profile lists them) or the path of
   a profile file in the same format. NULL or "" for none: the library's own
   bytes, as the profile "classic" gives them. The profile is read now:
   ORVA_STATUS_SUCCESS, or ORVA_STATUS_UNKNOWN_ERROR for null options, an
   unknown id or a file that cannot be read or is not a profile; then every
   rendering with these options fails with status ORVA_STATUS_UNKNOWN_ERROR,
   a reason naming the id or file and what is wrong, and the finding
   "printer.unknown", until a printer that can be read is set. Never a
   silent fall-back to other bytes. The profile is for receipts: label
   records print as without one. */
ORVA_POS_API int orva_pos_options_set_printer(orva_pos_options* options, const char* id_or_path);

/* Where the rules' diagnostic lines go: sink(user, line, length) once per
   line, on the rendering thread, before orva_pos_render returns. NULL: the
   lines are dropped (the default). */
ORVA_POS_API int orva_pos_options_set_rule_output(orva_pos_options* options, orva_pos_line_sink sink, void* user);

/* The clock of the rules' time windows, asked once per rendering; NULL: the
   system clock. A host or a test pins the time with a clock of its own. */
ORVA_POS_API int orva_pos_options_set_clock(orva_pos_options* options, orva_pos_clock clock, void* user);

/* ---- Rendering ---------------------------------------------------------- */

typedef struct orva_pos_result orva_pos_result;

/*
 * Renders a template record (the record text as it is stored, a JSON object
 * whose members include the command kind, the size and the layout and style
 * documents, or its readable form: see orva_pos_pack_record) with data (the
 * business data, a JSON text) into *result.
 * Neither text needs a terminating NUL. options may be NULL (the defaults).
 *
 * Returns the status, also held by the result:
 *   ORVA_STATUS_SUCCESS         the commands are the result's bytes (none for
 *                               a record of an unknown command kind);
 *   ORVA_STATUS_JSON_FORMAT_ERROR  the record or the data is not JSON;
 *   ORVA_STATUS_TEMPLATE_NOT_EXIST an empty record;
 *   ORVA_STATUS_UNKNOWN_ERROR   a null pointer with a length, a record over
 *                               32 MiB or data over 16 MiB, a record whose
 *                               documents are neither texts nor JSON arrays
 *                               or objects, a failed rendering.
 * *result is set whenever result is not NULL (NULL only when out of memory)
 * and must be freed with orva_pos_result_free; on a failure it holds no
 * bytes and its reason says why.
 */
ORVA_POS_API int orva_pos_render(const char* record, size_t record_length, const char* data, size_t data_length,
                                 const orva_pos_options* options, orva_pos_result** result);

ORVA_POS_API void orva_pos_result_free(orva_pos_result* result);

/* The status of the rendering; ORVA_STATUS_UNKNOWN_ERROR for NULL. */
ORVA_POS_API int orva_pos_result_status(const orva_pos_result* result);

/* The command bytes and their number in *length (length may be NULL). Never
   NULL for a result; 0 bytes after a failure. */
ORVA_POS_API const uint8_t* orva_pos_result_bytes(const orva_pos_result* result, size_t* length);

/* Why the rendering failed, in plain words; "" after a success. */
ORVA_POS_API const char* orva_pos_result_reason(const orva_pos_result* result);

/* ---- Findings: what the rendering noticed about the template ----------- */

enum orva_pos_severity {
    ORVA_POS_SEVERITY_INFO = 0,
    ORVA_POS_SEVERITY_WARNING = 1,
    ORVA_POS_SEVERITY_ERROR = 2
};

/* The number of findings of the result. */
ORVA_POS_API size_t orva_pos_result_finding_count(const orva_pos_result* result);

/* The parts of finding index (0 to count - 1). Severity: an
   orva_pos_severity, -1 for an index out of range. Texts: the stable code
   ("image.too_wide"), the element's key, where in the template (a path in
   the layout), the message in plain words; NULL for an index out of range. */
ORVA_POS_API int orva_pos_result_finding_severity(const orva_pos_result* result, size_t index);
ORVA_POS_API const char* orva_pos_result_finding_code(const orva_pos_result* result, size_t index);
ORVA_POS_API const char* orva_pos_result_finding_key(const orva_pos_result* result, size_t index);
ORVA_POS_API const char* orva_pos_result_finding_location(const orva_pos_result* result, size_t index);
ORVA_POS_API const char* orva_pos_result_finding_message(const orva_pos_result* result, size_t index);

/* ---- Readable records --------------------------------------------------- */

/*
 * A record's two forms. Stored, as get_command reads it: "innerJson" and
 * "innerStyleJson" are texts of the layout array and the style object.
 * Readable: they are that array and that object, and a style entry may leave
 * out the members whose value is neutral (bold, scale, color, reverse,
 * fontFamily, backgroundColor; a receipt element's align, width and
 * row_height; a label element's fontSize); a receipt element may have no
 * style entry at all.
 *
 * orva_pos_pack_record writes the stored form of record (either form) as the
 * result's bytes: the members in their order, the documents as compact JSON
 * texts, numeric "width" and "height" as texts, each neutral member left out
 * filled with the value the designer gives a new element, one finding
 * "style.filled" (ORVA_POS_SEVERITY_INFO, at "innerStyleJson.KEY") per entry
 * filled. The same record always packs to the same bytes, and a packed record
 * packs to itself. orva_pos_render takes either form; get_command of
 * liborva_pos_sdk reads the stored form only.
 *
 * orva_pos_unpack_record writes the readable form: the documents as JSON
 * (one that is not JSON stays a text), nothing filled or left out; packing
 * it gives the packed record back byte for byte.
 *
 * Status (also the result's): ORVA_STATUS_SUCCESS; ORVA_STATUS_JSON_FORMAT_ERROR
 * for a record that is not a JSON object; ORVA_STATUS_TEMPLATE_NOT_EXIST for
 * an empty one; ORVA_STATUS_UNKNOWN_ERROR for a null pointer with a length, a
 * record over 32 MiB, or documents neither texts nor arrays or objects. The
 * result as orva_pos_render's, freed with orva_pos_result_free.
 */
ORVA_POS_API int orva_pos_pack_record(const char* record, size_t record_length, orva_pos_result** result);
ORVA_POS_API int orva_pos_unpack_record(const char* record, size_t record_length, orva_pos_result** result);

/* ---- Printer profiles --------------------------------------------------- */

/*
 * The printer profile id_or_path (as orva_pos_options_set_printer takes it)
 * as the JSON text of a profile file, inheritance resolved; for NULL, a JSON
 * array of every built-in profile. Returns the size the text needs, its NUL
 * included; the text is written to json only when room is at least that size
 * (json may be NULL when room is 0). Returns 0 when the id is unknown or the
 * file is not a profile; then, when reason is not NULL, reason_size bytes
 * there receive why, cut to fit and always terminated ("" after a success).
 */
ORVA_POS_API size_t orva_pos_printer_profile(const char* id_or_path, char* json, size_t room, char* reason,
                                             size_t reason_size);

/* ---- Printing ----------------------------------------------------------- */

/* Room for any reason text of orva_pos_print, its NUL included. */
#define ORVA_POS_REASON_SIZE 512

/*
 * Sends length bytes to the printer queue named queue (as the print system
 * lists it) as one raw job. ORVA_STATUS_SUCCESS when the print system took
 * the job (it may not have printed yet; no job for 0 bytes to a queue that
 * exists); ORVA_STATUS_DRIVER_ERROR when the queue does not exist, cannot be
 * reached or refused the job, and then no job of this call is left behind.
 * ORVA_STATUS_UNKNOWN_ERROR for a null queue, or null bytes with a length.
 * When reason is not NULL, reason_size bytes there receive the reason in
 * words (naming the queue and giving the print system's own text), cut to
 * fit and always terminated; "" after a success.
 *
 * A queue named socket://HOST[:PORT] is a printer on the network: the bytes
 * go over TCP to HOST (a name, an IPv4 address, or an IPv6 address in
 * brackets) at PORT (1-65535, 9100 when left out), connecting within
 * ORVA_POS_CONNECT_TIMEOUT seconds and each send within ORVA_POS_TIMEOUT.
 * SUCCESS means the printer took every byte; 0 bytes contact nothing. A
 * refused connection, a time-out, a name not resolved or a malformed address
 * give ORVA_STATUS_DRIVER_ERROR with the reason; bytes the printer took
 * before a failure may have printed (there is no queue to withdraw them from).
 *
 * A printer on a cable is named by its device, with no queue either:
 * usb:///dev/usb/lpN (the kernel's USB printer device),
 * serial:///dev/ttyXXX?baud=9600&flow=none (baud one of 1200, 2400, 4800,
 * 9600, 19200, 38400, 57600, 115200, 230400, 460800, 9600 when left out;
 * flow rtscts, xonxoff or none, none when left out; 8 data bits, no parity,
 * 1 stop bit) or file:///path (a device node, or a capture file the job is
 * appended to, made readable by its owner alone when new; never a symbolic
 * link). Each write waits at most ORVA_POS_TIMEOUT seconds, the whole call
 * ORVA_POS_JOB_TIMEOUT; SUCCESS means the device took every byte (a serial
 * line: sent them; a capture file: on its disk). The reasons say what is
 * wrong: no such device, permission denied and the group to join, device
 * busy, not a printer, a malformed name.
 */
ORVA_POS_API int orva_pos_print(const char* queue, const uint8_t* bytes, size_t length, char* reason,
                                size_t reason_size);

/*
 * The names of the print system's queues, as orva_pos_print takes them, one
 * per line, each ended by a newline ("receipt\nlabel\n"), then a NUL.
 * Returns the size the list needs, its NUL included (1 for no queue, also
 * when the print system cannot be reached, waiting at most ORVA_POS_TIMEOUT
 * seconds for it). The list is written to list only when room is at least
 * that size; otherwise list is left as it was, and the call may be made again
 * with the room returned. list may be NULL when room is 0. Printers on the
 * network are not listed: they are named socket://HOST[:PORT].
 */
ORVA_POS_API size_t orva_pos_printers(char* list, size_t room);

/*
 * The printers on a cable the machine has, as orva_pos_print takes their
 * names: the USB printer devices /dev/usb/lp* and the serial ports
 * (/dev/ttyUSB*, /dev/ttyACM*, the /dev/ttyS* with a UART behind them), one a
 * line: the name (usb:///dev/usb/lp0, serial:///dev/ttyUSB0), a tab, the
 * maker, a tab, the model, a tab, the IEEE 1284 device id the printer gave
 * the kernel (empty fields when unknown; a serial port has no id, its maker
 * and model are the USB adapter's), a newline; then a NUL. Nothing is sent
 * to any device. Returns the size and fills list as orva_pos_printers does.
 */
ORVA_POS_API size_t orva_pos_cable_printers(char* list, size_t room);

/* ---- Stored records ----------------------------------------------------- */

/*
 * Stores record (record_length bytes, as they are) as the template record
 * GROUP#NAME in pos_sdk_temp of the current directory, where get_command of
 * liborva_pos_sdk finds it (name may be "": GROUP#), as the library stores
 * the templates it fetches: the file replaced whole or not at all, readable
 * and writable by its owner alone (0600); pos_sdk_temp created first for
 * the user alone (0700) when nothing of that name exists; a pos_sdk_temp
 * that is a symbolic link, another user's, or one others may write into is
 * not written into. Returns ORVA_STATUS_SUCCESS when the record is stored;
 * ORVA_STATUS_TEMPLATE_NOT_EXIST when group or name cannot name a stored
 * record ("." or "..", or holding "/" or "\"), nothing written;
 * ORVA_STATUS_UNKNOWN_ERROR for a null group or name, null record with a
 * length, a record over 32 MiB, a pos_sdk_temp refused or not made, or a
 * write the system refused. reason as for orva_pos_print (naming the file
 * and why).
 */
ORVA_POS_API int orva_pos_store_record(const char* group, const char* name, const char* record, size_t record_length,
                                       char* reason, size_t reason_size);

/* ---- Printer status ----------------------------------------------------- */

/*
 * What a receipt printer on the network says of itself when asked with the
 * real-time status requests DLE EOT 1 to 4 (10 04 n). The flags are 1 or 0.
 */
typedef struct orva_pos_printer_state {
    int reached;        /* the connection to the printer was made */
    int answered;       /* all four answers came in time; the flags below hold only then */
    int online;         /* DLE EOT 1 bit 3 clear */
    int cover_open;     /* DLE EOT 2 bit 2 */
    int paper_near_end; /* DLE EOT 4 bits 2-3 (the near-end sensor) */
    int paper_out;      /* DLE EOT 4 bits 5-6, or DLE EOT 2 bit 5 (stopped at the paper end) */
    int drawer_open;    /* DLE EOT 1 bit 2 (drawer connector pin 3 high) */
    int error;          /* DLE EOT 2 bit 6, or any cause DLE EOT 3 gives (cutter, unrecoverable, auto-recoverable) */
    uint8_t answers[4]; /* the status bytes as received, for DLE EOT 1 to 4; 0 for those that did not come */
} orva_pos_printer_state;

/*
 * Asks the printer named printer, socket://HOST[:PORT] as orva_pos_print
 * takes it (or usb:// or serial://, the device opened as orva_pos_print
 * opens it, what the printer sent before the requests dropped; a file://
 * printer cannot be asked), for its status: connects within ORVA_POS_CONNECT_TIMEOUT seconds,
 * sends each request and waits at most ORVA_POS_TIMEOUT seconds for each
 * answer. Nothing is printed. ORVA_STATUS_SUCCESS when all four answers came
 * (whatever they say: read the flags). ORVA_STATUS_DRIVER_ERROR when the name
 * is not such an address (a print system's queue cannot be asked), the
 * printer cannot be reached (reached is 0), or it did not answer in time or
 * answered with a byte that is not a status byte (reached 1, answered 0).
 * ORVA_STATUS_UNKNOWN_ERROR for a null printer or state. *state is always
 * written when not null; reason as for orva_pos_print.
 */
ORVA_POS_API int orva_pos_printer_status(const char* printer, orva_pos_printer_state* state, char* reason,
                                         size_t reason_size);

/*
 * What a ZPL II label printer (Zebra) on the network says of itself when
 * asked with the host status request ~HS. The flags are 1 or 0.
 */
typedef struct orva_pos_label_printer_state {
    int reached;    /* the connection to the printer was made */
    int answered;   /* the whole answer came in time and reads as a host status; the flags hold only then */
    int paper_out;  /* first line, paper out flag */
    int paused;     /* first line, pause flag */
    int head_open;  /* second line, head up flag */
    int ribbon_out; /* second line, ribbon out flag */
} orva_pos_label_printer_state;

/*
 * Asks the label printer named printer, socket://HOST[:PORT], for its host
 * status (~HS), with the time-outs of orva_pos_printer_status. Nothing is
 * printed. ORVA_STATUS_SUCCESS when the answer came (read the flags);
 * ORVA_STATUS_DRIVER_ERROR for a name that is not such an address, a printer
 * that cannot be reached (reached 0), or one that did not answer in time or
 * not with a host status (reached 1, answered 0). ORVA_STATUS_UNKNOWN_ERROR
 * for a null printer or state. *state is always written when not null;
 * reason as for orva_pos_print.
 */
ORVA_POS_API int orva_pos_label_printer_status(const char* printer, orva_pos_label_printer_state* state, char* reason,
                                               size_t reason_size);

#ifdef __cplusplus
}
#endif

#endif /* ORVA_POS_H */
