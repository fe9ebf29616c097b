// A process that a test starts, always ended by its own pid: waited for, or
// stopped when the test is done with it.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orva::testing {

// This process's environment with the given entries ("NAME=value") added in
// place of any of the same name.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& entries) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& added : entries)
            if (text.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(text);
    }
    env.insert(env.end(), entries.begin(), entries.end());
    return env;
}

// Runs a shell command line and returns its standard output ("popen failed"
// when it cannot be started).
inline std::string CommandOutput(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    std::string output;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    pclose(pipe);
    return output;
}

class ChildProcess {
public:
    // Starts argv[0] (looked up in PATH when it has no "/") with env, its
    // standard output and error appended to outputFile.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& outputFile) {
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    }
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits up to limit for the process to end by itself; true when it did.
    bool Wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Running()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == 0) return true;
        pid_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    // The exit code once ended (-1 when ended by a signal).
    int exitStatus() const { return exitStatus_; }

    // Ends the process by its pid: a request to terminate, then a kill.
    void Stop() {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        if (Wait(std::chrono::seconds(5))) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int exitStatus_ = -1;
};

}  // namespace orva::testing
