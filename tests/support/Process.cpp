/*
 * Runs programs and callbacks in forked children and reports how they ended, with small helpers
 * for paths and output text. RunProcess sends the child's streams to files in a TempDir, waits,
 * then reads them back before the directory is removed; RunGame is the same call on the game's
 * binary. Limits are set in the child alone, so the calling process keeps its own.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace testsupport {

namespace {
// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessLimits& limits) {
    // Output goes through files rather than pipes so a chatty child can never block on a
    // full pipe while we wait for it.
    TempDir dir;
    const std::string outPath = (dir.path() / "out").string();
    const std::string errPath = (dir.path() / "err").string();
    // Built before the fork, so the child allocates nothing; the pointers borrow from program and
    // args.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ProcessResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        if (limits.fileBytes >= 0) {
            const rlimit limit{static_cast<rlim_t>(limits.fileBytes),
                               static_cast<rlim_t>(limits.fileBytes)};
            // The limit and the ignored signal both survive execv. The captured output files count
            // against the limit too.
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips exit handlers and buffered output inherited
        // from the parent.
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

int RunWithFileSizeLimit(long bytes, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
        // Only the low 8 bits of the result reach the parent, so 256 reads as 0.
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int CountLinesWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        // An empty entry, as in a::b, is skipped rather than read as the current directory.
        if (!dir.empty() && std::filesystem::exists(candidate))
            return candidate.string();
    }
    return {};
}

std::string GameBinary() {
    return COINROAD_BINARY;
}

ProcessResult RunGame(const std::vector<std::string>& args, const ProcessLimits& limits) {
    return RunProcess(GameBinary(), args, limits);
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // create_directories accepts a directory that already exists, so uniqueness rests on the name
    // alone.
    path_ = std::filesystem::temp_directory_path() /
            ("coinroad-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()) + "-" +
             std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
