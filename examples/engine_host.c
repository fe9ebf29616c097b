/* engine_host RECORD.json DATA.json [QUEUE]: renders a template record with a
   ticket's data, from memory, and writes the printer commands to standard
   output, or sends them to the printer queue QUEUE. */
#include <stdio.h>
#include <stdlib.h>

#include "orva_pos.h"

/* Returns a malloc'd buffer that the caller frees, or NULL with *length untouched; the text gets
   no terminator, so it must travel with its length. */
static char* read_file(const char* path, size_t* length) {
    FILE* file = fopen(path, "rb");
    char* text = NULL;
    long size;
    if (file == NULL) return NULL;
    /* The && chain stops at the first failure and leaves text NULL; the extra byte makes an empty
       file request 1 byte, since malloc(0) may return NULL. */
    if (fseek(file, 0, SEEK_END) == 0 && (size = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0 &&
        (text = malloc((size_t)size + 1)) != NULL)
        *length = fread(text, 1, (size_t)size, file);
    fclose(file);
    return text;
}

int main(int argc, char** argv) {
    size_t record_length = 0, data_length = 0, length = 0;
    char reason[ORVA_POS_REASON_SIZE];
    orva_pos_result* result = NULL;
    if (argc < 3) {
        fprintf(stderr, "usage: %s RECORD.json DATA.json [QUEUE]\n", argv[0]);
        return 2;
    }
    char* record = read_file(argv[1], &record_length);
    char* data = read_file(argv[2], &data_length);
    if (record == NULL || data == NULL) return 2;

    int status = orva_pos_render(record, record_length, data, data_length, NULL, &result);
    /* bytes belongs to result, so printing or writing it has to finish before
       orva_pos_result_free. */
    const uint8_t* bytes = orva_pos_result_bytes(result, &length);
    if (status != ORVA_STATUS_SUCCESS) {
        fprintf(stderr, "render: %d: %s\n", status, orva_pos_result_reason(result));
    } else if (argc > 3) {
        /* Reusing status makes a failed print end in exit code 1, as a failed rendering does. */
        status = orva_pos_print(argv[3], bytes, length, reason, sizeof reason);
        if (status != ORVA_STATUS_SUCCESS) fprintf(stderr, "print: %d: %s\n", status, reason);
    } else {
        fwrite(bytes, 1, length, stdout);
    }
    orva_pos_result_free(result);
    free(record);
    free(data);
    return status == ORVA_STATUS_SUCCESS ? 0 : 1;
}
