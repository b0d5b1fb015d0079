#pragma once
// A fresh temporary folder for one test, removed with the object (write access given back first, for
// tests that take it away).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string file(const std::string& name) const { return path(name); }
    // Writes `bytes` to `name` in the folder and returns its path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path dir_;
};

}  // namespace kv::test
