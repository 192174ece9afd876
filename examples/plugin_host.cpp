// A program that links none of the Kivo libraries and loads them when it runs, as a language binding,
// a plugin host or an application that loads a control on demand does:
//
//   plugin_host <library>... [--plugin=<plugin>]...
//
// loads each library, and each plugin built against the libraries (object_plugin.cpp), with dlopen in a
// fresh process of its own four times over: RTLD_NOW and RTLD_LAZY, on the main thread and on another
// thread (a library once loaded stays loaded, so each way needs a process that has loaded nothing yet).
// A plugin's entry point then runs. Prints what failed, with the dynamic linker's words, and exits 1
// when anything did.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* PluginOption = "--plugin=";
// The ways a process loads: flags and thread.
struct Way {
    const char* name;
    int flags;
    bool onThread;
};
constexpr Way Ways[] = {
    {"RTLD_NOW on the main thread", RTLD_NOW, false},
    {"RTLD_LAZY on the main thread", RTLD_LAZY, false},
    {"RTLD_NOW on another thread", RTLD_NOW, true},
    {"RTLD_LAZY on another thread", RTLD_LAZY, true},
};
// The entry point a plugin exports: null when its checks passed, else what failed.
constexpr const char* PluginEntry = "kivo_object_plugin_run";

// In the child: loads `path` the way `way` says (and runs it when it is a plugin); the error, or empty.
std::string load(const char* path, const Way& way, bool plugin) {
    std::string error;
    auto run = [&] {
        void* handle = dlopen(path, way.flags);
        if (!handle) {
            const char* why = dlerror();
            error = why ? why : "dlopen failed without a reason";
            return;
        }
        if (!plugin) return;
        using Entry = const char* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, PluginEntry));
        if (!entry) {
            error = std::string("no entry point ") + PluginEntry;
            return;
        }
        if (const char* failure = entry()) error = failure;
    };
    if (way.onThread) {
        std::thread(run).join();
    } else {
        run();
    }
    return error;
}

int child(int argc, char** argv) {
    // plugin_host --child <way> <plugin 0|1> <path>
    if (argc != 5) return 2;
    const Way& way = Ways[std::atoi(argv[2]) % std::size(Ways)];
    const std::string error = load(argv[4], way, std::strcmp(argv[3], "1") == 0);
    if (error.empty()) return 0;
    std::fprintf(stderr, "plugin_host: %s, %s: %s\n", argv[4], way.name, error.c_str());
    return 1;
}

// Runs this program again as a child for each way of loading `path`, all at once; whether all passed.
bool loadEveryWay(const char* self, const std::string& path, bool plugin) {
    std::vector<pid_t> children;
    bool passed = true;
    for (std::size_t w = 0; w < std::size(Ways); ++w) {
        std::string way = std::to_string(w), kind = plugin ? "1" : "0";
        char* args[] = {const_cast<char*>(self), const_cast<char*>("--child"), way.data(), kind.data(),
                        const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        if (const int error = posix_spawn(&pid, self, nullptr, nullptr, args, environ); error != 0) {
            std::fprintf(stderr, "plugin_host: cannot start a child for %s: %s\n", path.c_str(), std::strerror(error));
            passed = false;
            continue;
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (WIFSIGNALED(status)) std::fprintf(stderr, "plugin_host: %s: a child died of signal %d\n", path.c_str(), WTERMSIG(status));
            passed = false;
        }
    }
    return passed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plugin_host <library>... [--plugin=<plugin>]...\n");
        return 2;
    }
    const char* self = "/proc/self/exe";
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const bool plugin = std::strncmp(argv[i], PluginOption, std::strlen(PluginOption)) == 0;
        const std::string path = plugin ? argv[i] + std::strlen(PluginOption) : argv[i];
        if (loadEveryWay(self, path, plugin)) {
            std::printf("plugin_host: %s loads%s\n", path.c_str(), plugin ? " and its objects are numbered as promised" : "");
        } else {
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
