// orva-pos studio running as a child process for one test: started on port
// 0 in the current directory, its address read from the first line of its
// standard output, stopped by its process id.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/tool_process.h"

namespace orva::testing {

class StudioProcess {
public:
    // args follow "studio"; env entries ("NAME=value") are added to the environment, as RunProgram adds them.
    explicit StudioProcess(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = {ORVA_POS_TOOL, "studio"};
        argv.insert(argv.end(), args.begin(), args.end());
        const ChildCommand command(std::move(argv), env);

        Pipe out;
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            if (dup2(out.write(), 1) < 0) _exit(126);
            command.Exec();
        }
        out.CloseWrite();
        // The first line is the address; the tool prints nothing more there.
        char c = 0;
        ssize_t got = 0;
        while ((got = read(out.read(), &c, 1)) == 1 && c != '\n') url_ += c;
        const std::string prefix = "http://127.0.0.1:";
        const size_t slash = url_.find("/?token=");
        if (url_.rfind(prefix, 0) != 0 || slash == std::string::npos)
            throw std::runtime_error("orva-pos studio printed no address: \"" + url_ + "\"");
        port_ = std::atoi(url_.c_str() + prefix.size());
        token_ = url_.substr(slash + 8);
    }
    ~StudioProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    StudioProcess(const StudioProcess&) = delete;
    StudioProcess& operator=(const StudioProcess&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& url() const { return url_; }
    int port() const { return port_; }
    const std::string& token() const { return token_; }

    // Sends the signal and waits for the tool to end: its exit code, -1 when
    // it did not exit normally.
    int Stop(int signal) {
        kill(pid_, signal);
        const int code = Wait();
        pid_ = -1;
        return code;
    }

private:
    int Wait() const {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    std::string url_;
    int port_ = 0;
    std::string token_;
};

}  // namespace orva::testing
