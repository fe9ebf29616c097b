#include "files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "errors.h"

namespace orva::cli {

namespace {

std::string Reason() { return std::strerror(errno); }

void WriteToStdout(std::string_view bytes) {
    std::cout.flush();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        throw ToolError(kExitCannotWrite, "cannot write to standard output: " + Reason());
}

}  // namespace

std::string ReadInput(const std::string& path) {
    if (path == "-") {
        std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        if (std::cin.bad()) throw ToolError(kExitNoInput, "cannot read standard input");
        return bytes;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw ToolError(kExitNoInput, "cannot read " + path + ": a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError(kExitNoInput, "cannot read " + path + ": " + Reason());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ToolError(kExitNoInput, "cannot read " + path);
    return bytes;
}

void WriteOutput(const std::string& path, std::string_view bytes) {
    if (path == "-") return WriteToStdout(bytes);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw ToolError(kExitCannotWrite, "cannot write " + path + ": " + Reason());
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) throw ToolError(kExitCannotWrite, "cannot write " + path);
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orva-pos-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw ToolError(kExitCannotWrite, "cannot create a temporary directory: " + Reason());
    path_ = name.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& dir)
    : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (previous_ < 0) throw ToolError(kExitInternal, "cannot open the current directory: " + Reason());
    if (chdir(dir.c_str()) != 0) {
        const std::string reason = Reason();
        close(previous_);
        throw ToolError(kExitInternal, "cannot enter " + dir.string() + ": " + reason);
    }
}

CurrentDirectory::~CurrentDirectory() {
    if (fchdir(previous_) != 0) std::cerr << "orva-pos: cannot return to the working directory: " << Reason() << '\n';
    close(previous_);
}

}  // namespace orva::cli
