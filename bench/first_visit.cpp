/*
 * Runs a registered job in a fresh copy of this program and returns the seconds it printed. In the
 * parent, run starts the program's own file with the flag, the job name and the arguments, reads
 * the child's standard output through a pipe, waits for it, and keeps the number from each line
 * that starts with the prefix. In the child, runChild finds the job in the registry that add
 * fills, runs it with the remaining arguments and prints one prefixed line per figure.
 */
#include "first_visit.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

extern char** environ;

namespace first_visit {
namespace {

constexpr std::string_view Flag = "--first-visit";
constexpr std::string_view Prefix = "first-visit-seconds ";

std::map<std::string, Job>& jobs() {
    // A function-local static is built on first use, so add calls from other files' static
    // initialisers find it ready whatever their order.
    static std::map<std::string, Job> registered;
    return registered;
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "first visit: %s\n", message.c_str());
    std::abort();
}

}  // namespace

bool add(const std::string& name, Job job) {
    // A second add under the same name replaces the first job.
    jobs()[name] = std::move(job);
    return true;
}

std::vector<double> run(const std::string& name, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"/proc/self/exe", std::string(Flag), name};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    // The program itself, not /proc/self/exe as resolved by the child: the parent's own file.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) fail("cannot find this program");
    self[length] = '\0';
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or the read loop below would never see end of file
    // after the child exits.
    close(out[1]);
    if (spawned != 0) fail("cannot start " + std::string(self));

    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal or exiting non-zero aborts here, so a broken job never yields a
    // figure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(name + " failed in its child process");

    std::vector<double> figures;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view lineText(text.data() + at, end - at);
        if (lineText.starts_with(Prefix))
            figures.push_back(std::strtod(std::string(lineText.substr(Prefix.size())).c_str(), nullptr));
        at = end + 1;
    }
    if (figures.empty()) fail(name + " printed no figure");
    return figures;
}

bool runChild(int argc, char** argv, int& exitCode) {
    // False on an ordinary run, leaving main to run the benchmarks.
    if (argc < 3 || std::string_view(argv[1]) != Flag) return false;
    const auto found = jobs().find(argv[2]);
    if (found == jobs().end()) {
        std::fprintf(stderr, "first visit: no job named %s\n", argv[2]);
        // An unknown job still returns true, so main exits with 2 instead of running benchmarks.
        exitCode = 2;
        return true;
    }
    const std::vector<std::string> arguments(argv + 3, argv + argc);
    for (const double seconds : found->second(arguments)) std::printf("%s%.9f\n", Prefix.data(), seconds);
    std::fflush(stdout);
    exitCode = 0;
    return true;
}

}  // namespace first_visit
