// Ends the process with SIGKILL just before or just after one chosen step among the renames,
// links, unlinks and syncs it makes below one folder, as a kill -9 or a power cut there would.
// CliDutyTest preloads it into corvane-cli (LD_PRELOAD):
//   CORVANE_STEP_FOLDER=DIR             only steps on files below DIR count
//   CORVANE_STEP_LOG=FILE               each counted step is appended to FILE as "<call> <path>"
//   CORVANE_STEP_KILL=N:before|after    SIGKILL at the counted step N (from 0)
//   CORVANE_STEP_NO_RENAMEAT2=1         renameat2 fails with EINVAL, as on a file system without
//                                       it, so that renames fall back to link and unlink
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> steps{0};

bool counted(const char *path)
{
    const char *folder = std::getenv("CORVANE_STEP_FOLDER");
    return folder && *folder && path && std::strncmp(path, folder, std::strlen(folder)) == 0;
}

void killAt(int step, const char *phase)
{
    const char *at = std::getenv("CORVANE_STEP_KILL");
    if (!at)
        return;
    char *rest = nullptr;
    const long n = std::strtol(at, &rest, 10);
    if (rest != at && *rest == ':' && n == step && std::strcmp(rest + 1, phase) == 0)
        ::raise(SIGKILL);
}

// The step's number, or -1 for a call that does not count.
int begin(const char *call, const char *path)
{
    if (!counted(path))
        return -1;
    const int step = steps++;
    if (const char *log = std::getenv("CORVANE_STEP_LOG")) {
        const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::dprintf(fd, "%s %s\n", call, path);
            ::close(fd);
        }
    }
    killAt(step, "before");
    return step;
}

void end(int step)
{
    if (step >= 0)
        killAt(step, "after");
}

// The file a descriptor is open on, for the syncs.
const char *pathOf(int fd, char (&buffer)[PATH_MAX])
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, buffer, sizeof buffer - 1);
    buffer[n > 0 ? n : 0] = '\0';
    return buffer;
}

template <class Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

template <class Function, class... Args>
int step(const char *call, const char *path, Function function, Args... args)
{
    const int s = begin(call, path);
    const int result = function(args...);
    end(s);
    return result;
}

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    static const auto f = next<int (*)(const char *, const char *)>("rename");
    return step("rename", from, f, from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto f = next<int (*)(int, const char *, int, const char *)>("renameat");
    return step("renameat", from, f, fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static const auto f = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    if (std::getenv("CORVANE_STEP_NO_RENAMEAT2")) {
        errno = EINVAL;
        return -1;
    }
    return step("renameat2", from, f, fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto f = next<int (*)(const char *, const char *)>("link");
    return step("link", from, f, from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static const auto f = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    return step("linkat", from, f, fromDir, from, toDir, to, flags);
}

int unlink(const char *path)
{
    static const auto f = next<int (*)(const char *)>("unlink");
    return step("unlink", path, f, path);
}

int unlinkat(int dir, const char *path, int flags)
{
    static const auto f = next<int (*)(int, const char *, int)>("unlinkat");
    return step("unlinkat", path, f, dir, path, flags);
}

int fsync(int fd)
{
    static const auto f = next<int (*)(int)>("fsync");
    char buffer[PATH_MAX];
    return step("fsync", pathOf(fd, buffer), f, fd);
}

int fdatasync(int fd)
{
    static const auto f = next<int (*)(int)>("fdatasync");
    char buffer[PATH_MAX];
    return step("fdatasync", pathOf(fd, buffer), f, fd);
}

} // extern "C"
