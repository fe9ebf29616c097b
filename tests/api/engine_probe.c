/* A minimal host of the engine alone, written in C against orva_pos.h: the
   process loads liborva_pos and nothing else.
     orva_engine_probe RECORD_FILE DATA_FILE
   renders the record with the data and writes the command bytes to standard
   output, "status=N" to standard error. */
#include "orva_pos.h"

#include <stdio.h>
#include <stdlib.h>

/* The whole file in a buffer the caller frees; NULL when it cannot be read. */
static char* ReadAll(const char* path, size_t* length) {
    FILE* file = fopen(path, "rb");
    if (file == NULL) return NULL;
    size_t room = 1 << 16, used = 0;
    char* text = malloc(room);
    size_t got;
    while (text != NULL && (got = fread(text + used, 1, room - used, file)) > 0) {
        used += got;
        if (used == room) {
            char* larger = realloc(text, room *= 2);
            if (larger == NULL) free(text);
            text = larger;
        }
    }
    fclose(file);
    *length = used;
    return text;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: orva_engine_probe RECORD_FILE DATA_FILE\n");
        return 2;
    }
    size_t recordLength = 0, dataLength = 0;
    char* record = ReadAll(argv[1], &recordLength);
    char* data = ReadAll(argv[2], &dataLength);
    if (record == NULL || data == NULL) return 2;
    orva_pos_result* result = NULL;
    int status = orva_pos_render(record, recordLength, data, dataLength, NULL, &result);
    size_t length = 0;
    const uint8_t* bytes = orva_pos_result_bytes(result, &length);
    fwrite(bytes, 1, length, stdout);
    fprintf(stderr, "status=%d\n", status);
    orva_pos_result_free(result);
    free(record);
    free(data);
    return 0;
}
