/* sdk_host [QUEUE]: renders the stored record pos_sdk_temp/demo#receipt with a
   ticket's data through the nine exports, writes the hexadecimal command text
   to standard output, or sends it to the printer queue QUEUE. */
#include <stdio.h>
#include <string.h>

#include "orva_pos_sdk.h"

int main(int argc, char** argv) {
    const char* data = "{\"shopName\":\"Orva Bistro\",\"total\":\"Total: 12.50\"}";
    static char out[1 << 22]; /* 3 bytes of text per command byte, plus 1 */
    int status = get_command("demo", data, (int)strlen(data), "receipt", out, (int)sizeof out);
    if (status == ORVA_STATUS_SUCCESS && argc > 1) status = print_to_driver(argv[1], out);
    else if (status == ORVA_STATUS_SUCCESS) puts(out); /* "1B 40 ... 0D " */
    if (status != ORVA_STATUS_SUCCESS) fprintf(stderr, "%d: %s\n", status, get_error_msg(status));
    return status == ORVA_STATUS_SUCCESS ? 0 : 1;
}
