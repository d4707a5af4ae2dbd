// Ends the process with SIGKILL the moment it deletes a claimed duty request, as a kill -9 or
// a power cut at that moment would. CliDutyTest loads it into corvane-cli with LD_PRELOAD.
#include <csignal>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

extern "C" int unlink(const char *path)
{
    if (std::strstr(path, ".processing-"))
        ::raise(SIGKILL);
    using TUnlink = int (*)(const char *);
    static const auto next = reinterpret_cast<TUnlink>(::dlsym(RTLD_NEXT, "unlink"));
    return next(path);
}
