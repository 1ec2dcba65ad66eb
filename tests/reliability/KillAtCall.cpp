// Loaded with LD_PRELOAD into a process under test: kills it with SIGKILL when it makes the Nth call of
// one chosen file-system function, before that call does anything, as a kill at that instant would
// leave things.
//
//   TESSALY_KILL_CALL=<name>     the function counted (rename, fsync, pwrite64, ...)
//   TESSALY_KILL_AT=<n>          the call that kills; 0 or unset only counts
//   TESSALY_KILL_COUNT_FILE=<p>  where the counts are written at a normal exit, one "name count" a line

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char* const kNames[] = {"rename",   "renameat", "renameat2", "link",        "linkat",    "unlink",
                              "unlinkat", "rmdir",    "mkdir",     "fsync",       "fdatasync", "write",
                              "pwrite",   "pwrite64", "ftruncate", "ftruncate64", "fchmod"};
constexpr int kCalls = sizeof kNames / sizeof kNames[0];

long g_counts[kCalls];
int g_chosen = -1;
long g_killAt = 0;

__attribute__((constructor)) void setUp()
{
    const char* call = std::getenv("TESSALY_KILL_CALL");
    const char* at = std::getenv("TESSALY_KILL_AT");
    for (int i = 0; call && i < kCalls; ++i)
        if (std::strcmp(call, kNames[i]) == 0)
            g_chosen = i;
    g_killAt = at ? std::atol(at) : 0;
}

__attribute__((destructor)) void report()
{
    const char* path = std::getenv("TESSALY_KILL_COUNT_FILE");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "w")) {
        for (int i = 0; i < kCalls; ++i)
            std::fprintf(file, "%s %ld\n", kNames[i], g_counts[i]);
        std::fclose(file);
    }
}

int indexOf(const char* name)
{
    for (int i = 0; i < kCalls; ++i)
        if (std::strcmp(name, kNames[i]) == 0)
            return i;
    return -1;
}

// Counts the call and kills at the chosen one; the real function otherwise.
template <typename F> F counted(const char* name)
{
    static const int index = indexOf(name);
    const long n = ++g_counts[index];
    if (index == g_chosen && g_killAt > 0 && n == g_killAt)
        ::kill(::getpid(), SIGKILL);
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

#define FORWARD(name, ...) return counted<decltype(&::name)>(#name)(__VA_ARGS__)

extern "C" {

int rename(const char* from, const char* to)
{
    FORWARD(rename, from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    FORWARD(renameat, fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    FORWARD(renameat2, fromDir, from, toDir, to, flags);
}
int link(const char* from, const char* to)
{
    FORWARD(link, from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    FORWARD(linkat, fromDir, from, toDir, to, flags);
}
int unlink(const char* path)
{
    FORWARD(unlink, path);
}
int unlinkat(int dir, const char* path, int flags)
{
    FORWARD(unlinkat, dir, path, flags);
}
int rmdir(const char* path)
{
    FORWARD(rmdir, path);
}
int mkdir(const char* path, mode_t mode)
{
    FORWARD(mkdir, path, mode);
}
int fsync(int fd)
{
    FORWARD(fsync, fd);
}
int fdatasync(int fd)
{
    FORWARD(fdatasync, fd);
}
ssize_t write(int fd, const void* data, size_t size)
{
    FORWARD(write, fd, data, size);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    FORWARD(pwrite, fd, data, size, offset);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    FORWARD(pwrite64, fd, data, size, offset);
}
int ftruncate(int fd, off_t length)
{
    FORWARD(ftruncate, fd, length);
}
int ftruncate64(int fd, off64_t length)
{
    FORWARD(ftruncate64, fd, length);
}
int fchmod(int fd, mode_t mode)
{
    FORWARD(fchmod, fd, mode);
}
}
