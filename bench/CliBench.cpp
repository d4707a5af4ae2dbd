// corvane-cli as a user meets it: one calculation as a whole process, from the start of the
// program to its exit, on the built-in tables (time per process; the batch's rate of answers
// is BM_CliBatch of DutyBench).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Runs the program with its output to /dev/null; its exit status.
int run(std::initializer_list<const char *> args)
{
    std::string arguments[8];
    char *argv[9] = {};
    int n = 0;
    for (const char *a : args) {
        arguments[n] = a;
        argv[n] = arguments[n].data();
        ++n;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_CliCalc(benchmark::State &state)
{
    // A user folder that does not exist: the built-in tables, nothing of the machine.
    for (auto _ : state) {
        if (run({CORVANE_CLI, "calc", "--userdata", "/nonexistent/corvane-bench"}) != 0) {
            state.SkipWithError("corvane-cli calc failed");
            return;
        }
    }
}
BENCHMARK(BM_CliCalc)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
