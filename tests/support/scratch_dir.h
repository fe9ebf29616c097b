// A fresh temporary directory made the current directory for one test, with
// an empty pos_sdk_temp inside (as the library creates it at load).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orva::testing {

class ScratchDir {
public:
    explicit ScratchDir(bool withWorkDir = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "orva-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = buffer.data();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        // Private to the user, as the library makes it: one that group or
        // others may write into is not used.
        if (withWorkDir) {
            std::filesystem::create_directory(work());
            std::filesystem::permissions(work(), std::filesystem::perms::owner_all);
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path work() const { return path_ / "pos_sdk_temp"; }

    // Writes bytes to a file inside pos_sdk_temp.
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(work() / name, std::ios::binary) << bytes;
    }
    // The bytes of a file inside pos_sdk_temp; empty when missing.
    std::string Get(const std::string& name) const { return ReadFile(work() / name); }

    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace orva::testing
