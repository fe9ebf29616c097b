// Runs the orva-pos tool as a child process: arguments, standard input and
// extra environment in; exit code, standard output and standard error out.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace orva::testing {

struct ToolRun {
    int exitCode;     // -1 when the tool did not exit normally
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error
};

// A pipe whose two ends are closed when it goes.
class Pipe {
public:
    Pipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

// The argument and environment arrays execve takes for a child program:
// argv[0] a full path and the arguments that follow it; the environment is
// this process's with env entries ("NAME=value") added, each replacing a
// variable of the same name.
class ChildCommand {
public:
    ChildCommand(std::vector<std::string> argv, const std::vector<std::string>& env) : args_(std::move(argv)) {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            bool replaced = false;
            for (const std::string& added : env)
                replaced = replaced || text.rfind(added.substr(0, added.find('=') + 1), 0) == 0;
            if (!replaced) environment_.push_back(text);
        }
        environment_.insert(environment_.end(), env.begin(), env.end());
        for (std::string& arg : args_) argp_.push_back(arg.data());
        argp_.push_back(nullptr);
        for (std::string& entry : environment_) envp_.push_back(entry.data());
        envp_.push_back(nullptr);
    }
    ChildCommand(const ChildCommand&) = delete;
    ChildCommand& operator=(const ChildCommand&) = delete;

    // Replaces the calling (child) process; only async-signal-safe work.
    [[noreturn]] void Exec() const {
        execve(argp_[0], argp_.data(), envp_.data());
        _exit(127);
    }

private:
    std::vector<std::string> args_;
    std::vector<std::string> environment_;
    std::vector<char*> argp_;
    std::vector<char*> envp_;
};

// Runs the program argv[0] (a full path) in the current directory with the
// arguments that follow it; input is fed to its standard input, env entries
// ("NAME=value") are added to the environment (replacing a variable of the
// same name).
inline ToolRun RunProgram(std::vector<std::string> argv, const std::string& input = std::string(),
                          const std::vector<std::string>& env = {}) {
    const ChildCommand command(std::move(argv), env);

    Pipe in, out, err;
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        if (dup2(in.read(), 0) < 0 || dup2(out.write(), 1) < 0 || dup2(err.write(), 2) < 0) _exit(126);
        command.Exec();
    }
    in.CloseRead();
    out.CloseWrite();
    err.CloseWrite();

    // Feed the input and drain both outputs together, so that no pipe fills up and stalls the tool.
    ToolRun run{-1, std::string(), std::string()};
    size_t fed = 0;
    if (input.empty()) in.CloseWrite();
    const sighandler_t previous = signal(SIGPIPE, SIG_IGN);  // a tool that stops reading early
    for (;;) {
        std::vector<pollfd> fds;
        if (out.read() >= 0) fds.push_back({out.read(), POLLIN, 0});
        if (err.read() >= 0) fds.push_back({err.read(), POLLIN, 0});
        if (in.write() >= 0) fds.push_back({in.write(), POLLOUT, 0});
        if (fds.empty()) break;
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (const pollfd& fd : fds) {
            if (fd.revents == 0) continue;
            if (fd.fd == in.write()) {
                const ssize_t wrote = ::write(fd.fd, input.data() + fed, input.size() - fed);
                if (wrote > 0) fed += size_t(wrote);
                if (wrote < 0 || fed == input.size()) in.CloseWrite();
                continue;
            }
            char chunk[65536];
            const ssize_t got = ::read(fd.fd, chunk, sizeof chunk);
            std::string& into = fd.fd == out.read() ? run.out : run.err;
            if (got > 0) {
                into.append(chunk, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                if (fd.fd == out.read()) {
                    out.CloseRead();
                } else {
                    err.CloseRead();
                }
            }
        }
    }
    signal(SIGPIPE, previous);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the tool (ORVA_POS_TOOL) as RunProgram does.
inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = std::string(),
                       const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {ORVA_POS_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, input, env);
}

}  // namespace orva::testing
