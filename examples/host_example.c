/*
 * A minimal host: renders a stored template record with a ticket's data and
 * prints the printer commands as hexadecimal text.
 *
 *   host_example GROUP NAME DATA.json [PRINTER]
 *
 * The record must be stored as pos_sdk_temp/GROUP#NAME in the current
 * directory. With PRINTER, the commands are also sent to that queue.
 */
#include <stdio.h>
#include <stdlib.h>

#include "orva_pos_sdk.h"

static char* read_file(const char* path, long* length) {
    FILE* file = fopen(path, "rb");
    char* bytes = NULL;
    if (file == NULL) return NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (*length = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        bytes = malloc((size_t)*length + 1);
        if (bytes != NULL && fread(bytes, 1, (size_t)*length, file) != (size_t)*length) {
            free(bytes);
            bytes = NULL;
        }
    }
    fclose(file);
    return bytes;
}

int main(int argc, char** argv) {
    long length = 0;
    char* data;
    char* out = NULL;
    int size = 4096;
    int status;

    if (argc < 4) {
        fprintf(stderr, "usage: %s GROUP NAME DATA.json [PRINTER]\n", argv[0]);
        return 2;
    }
    data = read_file(argv[3], &length);
    if (data == NULL) {
        fprintf(stderr, "cannot read %s\n", argv[3]);
        return 1;
    }
    /* Grow the buffer until the hexadecimal text fits (3 bytes per command byte). */
    do {
        free(out);
        size *= 2;
        out = malloc((size_t)size);
        if (out == NULL) return 1;
        status = get_command(argv[1], data, (int)length, argv[2], out, size);
    } while (status == ORVA_STATUS_MEMORY_NOT_ENOUGH && size < (1 << 28));

    if (status != ORVA_STATUS_SUCCESS) {
        fprintf(stderr, "get_command: %d %s\n", status, get_error_msg(status));
    } else {
        printf("%s\n", out);
        if (argc > 4) {
            status = print_to_driver(argv[4], out);
            if (status != ORVA_STATUS_SUCCESS) fprintf(stderr, "print_to_driver: %d %s\n", status, get_error_msg(status));
        }
    }
    free(out);
    free(data);
    return status == ORVA_STATUS_SUCCESS ? 0 : 1;
}
