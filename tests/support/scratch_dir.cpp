/*
 * Keeps one temporary directory in path_: the constructor makes it, the other methods work below
 * it, and the destructor deletes the tree. Copying and writing report no failure, so a test
 * notices one only by the missing file.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace TESTSUPPORT {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(const std::string& prefix, const std::string& fixture_area) : fixture_area_(fixture_area) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name. On failure path_
    // stays empty.
    if (mkdtemp(pattern.data()) == nullptr) return;
    std::error_code error;
    const fs::path canonical = fs::canonical(pattern, error);
    path_ = error ? pattern : canonical.string();
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, as a destructor must not throw.
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

std::string ScratchDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string ScratchDir::copy_fixture(const std::string& name) const { return copy_fixture(name, name); }

std::string ScratchDir::copy_fixture(const std::string& name, const std::string& as) const {
    const std::string to = file(as);
    std::error_code ignored;
    // A name such as "a/b.keth" needs its directory a before the copy.
    fs::create_directories(fs::path(to).parent_path(), ignored);
    fs::copy_file(std::string(KETH_FIXTURES) + "/" + fixture_area_ + "/" + name, to,
                  fs::copy_options::overwrite_existing, ignored);
    return to;
}

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
    const std::string to = file(name);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(to, std::ios::binary) << text;
    return to;
}

std::set<std::string> ScratchDir::entries() const {
    std::set<std::string> names;
    std::error_code error;
    // An error ends the loop and leaves the names gathered so far.
    for (fs::directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
        names.insert(it->path().filename().string());
    }
    return names;
}

std::set<std::string> ScratchDir::files() const {
    std::set<std::string> relative;
    std::error_code error;
    for (fs::recursive_directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file()) relative.insert(fs::relative(it->path(), path_).string());
    }
    return relative;
}

}  // namespace TESTSUPPORT
