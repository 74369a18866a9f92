// A fresh temporary directory per test, removed with everything in it when
// the object goes out of scope, so that tests running in parallel never
// share files.
#pragma once

#include <set>
#include <string>

namespace TESTSUPPORT {

class ScratchDir {
public:
    // Makes a new directory under the system's temporary directory whose name
    // starts with `prefix`; path() is its canonical path (what a program run
    // in it sees as its working directory), empty when that failed. Fixtures
    // are copied from tests/fixtures/<fixture_area>.
    explicit ScratchDir(const std::string& prefix = "keth_test", const std::string& fixture_area = "");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const;
    // Copies the fixture tests/fixtures/<fixture_area>/<name> into the directory; its new path.
    std::string copy_fixture(const std::string& name) const;
    // Copies that fixture under the relative path `as`, making the directories
    // on the way; its new path.
    std::string copy_fixture(const std::string& name, const std::string& as) const;
    // Writes `text` byte for byte to the file `name`; its path.
    std::string write(const std::string& name, const std::string& text) const;
    // The names of the directory's own entries (files, links, directories).
    std::set<std::string> entries() const;
    // The relative paths of every regular file below the directory.
    std::set<std::string> files() const;

private:
    std::string path_;
    std::string fixture_area_;
};

}  // namespace TESTSUPPORT
