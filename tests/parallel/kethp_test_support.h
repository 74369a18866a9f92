// Helpers of the tests that run the built kethp: fixed console texts,
// scratch directories with copies of kethp beside a stand-in kernel, and
// masking of timings.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/text_lines.h"

namespace PARTEST {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

inline const std::string kKethp = KETHP_BINARY;
inline const std::string kSep = std::string(50, '-') + "\n";
inline const std::string kBanner = kSep + "%  KETHP                                         %\n" + kSep;
inline const std::string kTitle =
    "%  Keth-Forge Parallel V0 : " + std::to_string(sizeof(void*) * 8) + "-bit Mac-OSX       %\n";
inline const std::string kRejection = "%  ERROR - UNSUPPORTED-COMMAND-LINE-OPTION       %\n" + kSep;
inline const std::string kLocateLines =
    "%  ERROR: unable to locate 'keth' executable\n"
    "%  > note: the executable-file 'keth' should be in the same location as 'kethp'\n"
    "%  > ABORTING-EXECUTION!\n";

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Timings vary from run to run: "1.25 seconds (1250 ms)" becomes
// "S seconds (M ms)", "open: 3 ms" becomes "open: M ms".
inline std::string mask_times(const std::string& text) {
    static const std::regex times(R"([0-9][0-9.e+-]* seconds \([0-9]+ ms\))");
    static const std::regex open_time(R"(open: [0-9]+ ms)");
    return std::regex_replace(std::regex_replace(text, times, "S seconds (M ms)"), open_time, "open: M ms");
}

// A scratch directory for kethp runs, with room for copies of the programs.
class DriverDir : public TESTSUPPORT::ScratchDir {
public:
    DriverDir() : ScratchDir("kethp_cli") {}
    void install(const std::string& program, const std::string& name) const {
        fs::copy_file(program, file(name), fs::copy_options::overwrite_existing);
        fs::permissions(file(name), fs::perms::owner_all);
    }
    // kethp with the stand-in kernel beside it.
    void install_driver_with_fake_kernel() const {
        install(kKethp, "kethp");
        install(FAKE_KETH_BINARY, "keth");
    }
    std::string kethp() const { return file("kethp"); }
    // The command lines the stand-in kernel of this directory received.
    Words calls() const { return TESTSUPPORT::split_lines(read_file(file("calls.log"))); }
};

inline TESTSUPPORT::ProgramRun run_kethp(const Words& args, const std::string& working_dir = "") {
    return TESTSUPPORT::run_program(kKethp, args, working_dir);
}

}  // namespace PARTEST
