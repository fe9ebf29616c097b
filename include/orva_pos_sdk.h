/*
 * orva_pos_sdk: print templates plus the business data of one ticket in,
 * printer commands out (ESC/POS for receipt printers, TSPL for label
 * printers), raw printing to a printer queue, and the cloud template service.
 *
 * Every function is synchronous and may be called from any thread. Texts are
 * zero-terminated 8-bit strings. Functions returning int return a status code
 * (ORVA_STATUS_*); get_error_msg() turns a status into a message. No function
 * throws or crashes on bad input: a null pointer where a text or buffer is
 * needed gives ORVA_STATUS_UNKNOWN_ERROR (print_to_driver: ORVA_STATUS_DRIVER_ERROR).
 *
 * Files are kept in the directory "pos_sdk_temp" inside the process's current
 * directory, created when the library is loaded.
 */
#ifndef ORVA_POS_SDK_H
#define ORVA_POS_SDK_H

/* ORVA_CALL: the calling convention of the exports, stdcall on 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#  define ORVA_CALL __stdcall
#else
#  define ORVA_CALL
#endif

#if defined(_WIN32)
#  if defined(ORVA_POS_SDK_BUILDING)
     /* Exported by plain name through the module definition file, not marked
        here: a mark would export the decorated stdcall names as well. Hosts
        built by other compilers call in with a stack aligned to 4 bytes only:
        each export realigns it to the 16 bytes that the SSE code inside needs. */
#    define ORVA_API __attribute__((force_align_arg_pointer))
#  else
#    define ORVA_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define ORVA_API __attribute__((visibility("default")))
#else
#  define ORVA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. Appended to, never renumbered. */
enum orva_status {
    ORVA_STATUS_SUCCESS = 0,
    ORVA_STATUS_JSON_FORMAT_ERROR = 1,   /* a JSON text that had to be read could not be */
    ORVA_STATUS_MEMORY_NOT_ENOUGH = 2,   /* the caller's buffer is too small */
    ORVA_STATUS_TEMPLATE_NOT_EXIST = 3,  /* no stored template record under that name */
    ORVA_STATUS_DRIVER_ERROR = 4,        /* the printer queue could not be used */
    /* Codes of the template service; get_error_msg() gives the service's own message. */
    ORVA_STATUS_SERVICE_201 = 201,
    ORVA_STATUS_SERVICE_401 = 401,
    ORVA_STATUS_SERVICE_402 = 402,
    ORVA_STATUS_SERVICE_404 = 404,
    ORVA_STATUS_SERVICE_500 = 500,
    ORVA_STATUS_UNKNOWN_ERROR = 999      /* bad argument, record not JSON, internal failure */
};

/* Version text of the library. Points to a static buffer valid while the library is loaded. */
ORVA_API const char* get_pos_sdk_version(void);

/* Stores the application's credentials and obtains an access token from the service. */
ORVA_API int ORVA_CALL set_app_infos(const char* app_id, const char* app_secret, const char* grad_type);

/* Copies the access token in use into buffer; size must exceed the token's length by 2. */
ORVA_API int ORVA_CALL get_token(char* buffer, int size);

/* Makes the library use this token instead of its own until set_app_infos() is called. */
ORVA_API int ORVA_CALL set_token(const char* token);

/*
 * Renders the stored template record "<group>#<name>" with data (JSON text of
 * data_length bytes, need not be terminated) into printer commands, written to
 * out as hexadecimal text: "%02X " per byte and a final NUL, so n bytes need
 * an out_size of at least 3n + 1.
 */
ORVA_API int ORVA_CALL get_command(const char* group, const char* data, int data_length,
                                   const char* name, char* out, int out_size);

/* Writes the service's list of template types (compact JSON) into buffer. */
ORVA_API int ORVA_CALL get_template_type(char* buffer, int size);

/*
 * Fetches and stores the templates matching the selection (each a JSON array as
 * text, or NULL for none) and writes their list (compact JSON) into buffer.
 */
ORVA_API int ORVA_CALL get_template_by_condition(const char* template_types, const char* template_codes,
                                                 char* buffer, int size);

/* Message of a status code. Never NULL. */
ORVA_API const char* ORVA_CALL get_error_msg(int code);

/*
 * Decodes the hexadecimal command text and sends the bytes as one raw job to the printer queue:
 * a queue of the print system, socket://HOST[:PORT] on the network, or a printer on a cable
 * (usb:///dev/usb/lp0, serial:///dev/ttyUSB0?baud=9600&flow=none, file:///path, COMn: on Windows)
 * as orva_pos_print of orva_pos.h takes them.
 */
ORVA_API int ORVA_CALL print_to_driver(const char* printer_name, const char* command_hex);

#ifdef __cplusplus
}
#endif

#endif /* ORVA_POS_SDK_H */
