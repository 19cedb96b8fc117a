/* Counts the frames the desktop player puts on screen, for bench/player_cpu.py:
 * preloaded into `farm`, it wraps SDL's two presenting calls and keeps the count in
 * the first eight bytes of the file named by FARM_PRESENT_COUNT (mapped shared, so
 * the script reads it while the player runs). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* counter(void) {
    static volatile uint64_t* mapped;
    static int tried;
    if (!tried) {
        tried = 1;
        const char* path = getenv("FARM_PRESENT_COUNT");
        int fd = path ? open(path, O_RDWR) : -1;
        if (fd >= 0) {
            void* p = mmap(NULL, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED) mapped = p;
            close(fd);
        }
    }
    return mapped;
}

static void count(void) {
    volatile uint64_t* c = counter();
    if (c) __atomic_add_fetch(c, 1, __ATOMIC_RELAXED);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    count();
    real(window);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    count();
    real(renderer);
}
