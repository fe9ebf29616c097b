/* A host that loads the library at run time, as a till's program with plug-ins does:
 *   orva_unload_probe LIBRARY GROUP NAME DATA
 * opens LIBRARY with dlopen, renders GROUP#NAME with DATA once through
 * get_command, closes the library with dlclose and ends with _exit, so that
 * nothing runs after the unloading. Prints "status=N" and "unloaded=1" when
 * the library left the process (0 when the system kept it mapped). */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

typedef int (*GetCommand)(const char*, const char*, int, const char*, char*, int);

int main(int argc, char** argv) {
    static char out[1 << 16];
    if (argc != 5) {
        fprintf(stderr, "usage: orva_unload_probe LIBRARY GROUP NAME DATA\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    GetCommand getCommand;
    /* The POSIX way from a data pointer to a function pointer. */
    *(void**)(&getCommand) = dlsym(library, "get_command");
    if (getCommand == NULL) return 2;
    const int status = getCommand(argv[2], argv[4], (int)strlen(argv[4]), argv[3], out, (int)sizeof out);
    dlclose(library);
    const int unloaded = dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD) == NULL;
    printf("status=%d\nunloaded=%d\n", status, unloaded);
    fflush(stdout);
    _exit(0);
}
