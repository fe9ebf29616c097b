// A real print system for tests: a private CUPS scheduler (cupsd) in a
// temporary directory, listening on a Unix socket only, and a socket printer
// on 127.0.0.1 that keeps every byte it is sent, as a network receipt printer
// on port 9100 would take them.
//
// Clients reach the scheduler through CUPS_SERVER (its socket path). Every
// process started here is stopped by its process id. When cupsd or the CUPS
// client tools are missing, construction throws: the tests that need them
// fail, they are not skipped.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orva::testing {

// A printer on a TCP port of 127.0.0.1: each connection is one job, kept
// whole once the sender has closed its side (the socket backend of CUPS waits
// for the printer to close in turn, which this one does at once).
class SocketPrinter {
public:
    SocketPrinter() {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0) throw std::runtime_error("socket printer: socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        socklen_t length = sizeof address;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listen_, 16) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
            close(listen_);
            throw std::runtime_error("socket printer: cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SocketPrinter() {
        char stop = 0;
        (void)!write(wake_[1], &stop, 1);
        thread_.join();
        close(listen_);
        close(wake_[0]);
        close(wake_[1]);
    }
    SocketPrinter(const SocketPrinter&) = delete;
    SocketPrinter& operator=(const SocketPrinter&) = delete;

    int port() const { return port_; }

    // The jobs received whole so far, in the order they came.
    std::vector<std::string> Jobs() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return jobs_;
    }

    // Waits until count jobs have come or the deadline has passed; the jobs
    // received by then.
    std::vector<std::string> WaitForJobs(size_t count,
                                         std::chrono::seconds deadline = std::chrono::seconds(60)) const {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, deadline, [&] { return jobs_.size() >= count; });
        return jobs_;
    }

private:
    void Serve() {
        for (;;) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents != 0) return;
            int connection = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            std::string bytes;
            bool whole = Receive(connection, bytes);
            close(connection);
            if (!whole) return;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                jobs_.push_back(std::move(bytes));
            }
            changed_.notify_all();
        }
    }

    // Reads until the sender closes; false when told to stop first.
    bool Receive(int connection, std::string& bytes) {
        char chunk[65536];
        for (;;) {
            pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return true;
            }
            if (fds[1].revents != 0) return false;
            ssize_t got = read(connection, chunk, sizeof chunk);
            if (got > 0) {
                bytes.append(chunk, size_t(got));
            } else if (got == 0 || errno != EINTR) {
                return true;
            }
        }
    }

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> jobs_;
    std::thread thread_;
};

// A private cupsd, running from construction to destruction.
class CupsServer {
public:
    struct ToolResult {
        int status;  // exit status, -1 when the tool did not exit normally
        std::string output;  // standard output and standard error
    };

    CupsServer() {
        MakeDirectory();
        try {
            WriteConfiguration();
            Start();
            WaitUntilRunning();
        } catch (...) {
            Stop();
            RemoveDirectory();
            throw;
        }
    }
    ~CupsServer() {
        Stop();
        RemoveDirectory();
    }
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // What a client sets CUPS_SERVER to.
    std::string socketPath() const { return (dir_ / "cups.sock").string(); }

    // Runs a CUPS client tool (found in PATH or the system directories)
    // against this scheduler, in the C locale.
    ToolResult Run(std::vector<std::string> argv) const {
        argv[0] = FindTool(argv[0]);
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_t pid;
        try {
            pid = Spawn(argv, pipeFds[1], false);
        } catch (...) {
            close(pipeFds[0]);
            close(pipeFds[1]);
            throw;
        }
        close(pipeFds[1]);
        std::string output;
        char chunk[4096];
        ssize_t got;
        while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0) output.append(chunk, size_t(got));
        close(pipeFds[0]);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    // Runs the tool and throws with its output unless it succeeds.
    std::string Must(std::vector<std::string> argv) const {
        std::string command;
        for (const std::string& arg : argv) command += arg + " ";
        ToolResult result = Run(std::move(argv));
        if (result.status != 0)
            throw std::runtime_error(command + "failed (" + std::to_string(result.status) + "): " + result.output);
        return result.output;
    }

    // A raw queue (no driver, bytes pass untouched) sending to a socket
    // printer on 127.0.0.1, enabled and accepting jobs.
    void AddRawQueue(const std::string& name, int port) const {
        Must({"lpadmin", "-p", name, "-E", "-v", "socket://127.0.0.1:" + std::to_string(port)});
    }

    // Ids of the queue's jobs ("Q-3") in one of lpstat's groups: "all",
    // "completed" or "not-completed". An empty queue name lists every queue.
    std::vector<std::string> JobIds(const std::string& queue, const std::string& which = "all") const {
        std::vector<std::string> argv = {"lpstat", "-W", which, "-o"};
        if (!queue.empty()) argv.push_back(queue);
        // Must: a scheduler that does not answer would list no job either.
        std::istringstream lines(Must(argv));
        std::vector<std::string> ids;
        std::string line;
        while (std::getline(lines, line)) {
            std::string id = line.substr(0, line.find(' '));
            size_t dash = id.rfind('-');
            if (dash != std::string::npos && dash > 0 && dash + 1 < id.size() &&
                id.find_first_not_of("0123456789", dash + 1) == std::string::npos)
                ids.push_back(id);
        }
        return ids;
    }

    // Waits until the queue has no job left to do, or the deadline has passed;
    // true when none is left.
    bool WaitUntilIdle(const std::string& queue, std::chrono::seconds deadline = std::chrono::seconds(60)) const {
        auto until = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            if (JobIds(queue, "not-completed").empty()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Stops the scheduler where it stands (SIGSTOP), as a print server that
    // hangs: connections are still taken by the system, nothing is answered.
    // Thaw (SIGCONT) lets it go on; the destructor thaws it before stopping it.
    void Freeze() const {
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    void Thaw() const {
        if (pid_ > 0) kill(pid_, SIGCONT);
    }

    // The scheduler's log, for failure messages.
    std::string ErrorLog() const { return ReadFile(dir_ / "log" / "error_log") + ReadFile(dir_ / "cupsd.out"); }

private:
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The backends run as user lp and open spool files by path: the directory
    // and all its parents must be searchable by others.
    static bool SearchableByOthers(std::filesystem::path dir) {
        for (dir = std::filesystem::absolute(dir);; dir = dir.parent_path()) {
            struct stat info;
            if (stat(dir.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
            if (dir == dir.root_path()) return true;
        }
    }

    void MakeDirectory() {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (!SearchableByOthers(base)) base = "/tmp";
        std::string pattern = (base / "orva-cups-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + base.string());
        dir_ = buffer.data();
        chmod(dir_.c_str(), 0755);
        for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log"})
            std::filesystem::create_directory(dir_ / sub);
    }

    void RemoveDirectory() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    void WriteConfiguration() const {
        const std::string d = dir_.string();
        // Anyone may do anything: the only way in is the private socket.
        // Requests over 4 MiB are refused, so a test can make a document fail.
        std::ofstream(dir_ / "cupsd.conf") << "Listen " << socketPath() << "\n"
                                           << "LogLevel info\n"
                                              "MaxLogSize 0\n"
                                              "Browsing No\n"
                                              "WebInterface No\n"
                                              "DefaultAuthType None\n"
                                              "ErrorPolicy abort-job\n"
                                              "MaxRequestSize 4m\n"
                                              "<Location />\n"
                                              "  Order allow,deny\n"
                                              "  Allow all\n"
                                              "</Location>\n"
                                              "<Policy default>\n"
                                              "  JobPrivateAccess all\n"
                                              "  JobPrivateValues none\n"
                                              "  SubscriptionPrivateAccess all\n"
                                              "  SubscriptionPrivateValues none\n"
                                              "  <Limit All>\n"
                                              "    Order deny,allow\n"
                                              "  </Limit>\n"
                                              "</Policy>\n";
        // As root the scheduler runs backends as lp; otherwise everything runs
        // as the calling user.
        std::string userName = "lp";
        std::string groupName = "lp";
        std::string systemGroup = "root";
        if (geteuid() != 0) {
            const passwd* user = getpwuid(geteuid());
            const group* primary = getgrgid(getegid());
            if (user == nullptr || primary == nullptr)
                throw std::runtime_error("no user or group name for this process");
            userName = user->pw_name;
            groupName = primary->gr_name;
            systemGroup = primary->gr_name;
        }
        std::ofstream(dir_ / "cups-files.conf") << "ServerRoot " << d << "\n"
                                                << "RequestRoot " << d << "/spool\n"
                                                << "TempDir " << d << "/spool/tmp\n"
                                                << "CacheDir " << d << "/cache\n"
                                                << "StateDir " << d << "/state\n"
                                                << "ErrorLog " << d << "/log/error_log\n"
                                                << "AccessLog " << d << "/log/access_log\n"
                                                << "PageLog " << d << "/log/page_log\n"
                                                << "Printcap " << d << "/printcap\n"
                                                << "User " << userName << "\n"
                                                << "Group " << groupName << "\n"
                                                << "SystemGroup " << systemGroup << "\n";
    }

    static std::string FindTool(const std::string& name) {
        std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "";
        path += ":/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/sbin:/usr/local/bin";
        std::istringstream dirs(path);
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            if (dir.empty()) continue;
            std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        throw std::runtime_error(name + " not found: the CUPS tests need the packages cups, cups-client and cups-bsd");
    }

    // Starts argv[0] with this scheduler in CUPS_SERVER and the C locale,
    // standard input /dev/null, standard output and error to outFd. With
    // dieWithParent the child gets SIGTERM should the calling thread end
    // without stopping it (a crash, a test runner's timeout): start a server
    // from a thread that outlives it.
    pid_t Spawn(const std::vector<std::string>& argv, int outFd, bool dieWithParent) const {
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string text = *entry;
            bool replaced = false;
            for (const char* name : {"CUPS_SERVER=", "LC_ALL=", "LANG=", "LANGUAGE="})
                replaced = replaced || text.rfind(name, 0) == 0;
            if (!replaced) env.push_back(text);
        }
        env.push_back("CUPS_SERVER=" + socketPath());
        env.push_back("LC_ALL=C");
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);

        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error(argv[0] + ": cannot start: " + std::strerror(errno));
        if (pid == 0) {
            // Only async-signal-safe calls until exec: other threads of the
            // test may hold locks that are never released in this copy.
            if (dieWithParent && (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)) _exit(126);
            int in = open("/dev/null", O_RDONLY);
            if (in < 0 || dup2(in, 0) < 0 || dup2(outFd, 1) < 0 || dup2(outFd, 2) < 0) _exit(126);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        return pid;
    }

    void Start() {
        const std::string cupsd = FindTool("cupsd");
        const std::filesystem::path outFile = dir_ / "cupsd.out";
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) throw std::runtime_error("cannot create " + outFile.string());
        try {
            pid_ = Spawn({cupsd, "-f", "-c", (dir_ / "cupsd.conf").string(), "-s", (dir_ / "cups-files.conf").string()},
                         out, true);
        } catch (...) {
            close(out);
            throw;
        }
        close(out);
    }

    // Ready when the socket takes connections and lpstat sees the scheduler
    // (lpstat -r exits 0 either way: its text tells).
    void WaitUntilRunning() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("cupsd exited at start:\n" + ErrorLog());
            }
            if (Connects() && Run({"lpstat", "-r"}).output.find("scheduler is running") != std::string::npos) return;
            if (std::chrono::steady_clock::now() > until)
                throw std::runtime_error("cupsd did not come up within a minute:\n" + ErrorLog());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool Connects() const {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return connected;
    }

    // SIGTERM (cupsd stops its backends and exits), SIGKILL if it lingers.
    void Stop() {
        if (pid_ <= 0) return;
        Thaw();
        kill(pid_, SIGTERM);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }

    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

}  // namespace orva::testing
