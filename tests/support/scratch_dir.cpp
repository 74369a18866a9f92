#include "support/scratch_dir.h"

#include <stdlib.h>

#include <filesystem>

namespace TESTSUPPORT {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& prefix, const std::string& fixture_area) : fixture_area_(fixture_area) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

std::string ScratchDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string ScratchDir::copy_fixture(const std::string& name) const {
    const std::string to = file(name);
    std::error_code ignored;
    fs::copy_file(std::string(KETH_FIXTURES) + "/" + fixture_area_ + "/" + name, to,
                  fs::copy_options::overwrite_existing, ignored);
    return to;
}

}  // namespace TESTSUPPORT
