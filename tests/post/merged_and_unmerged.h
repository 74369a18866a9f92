// A script written by keth twice, as binary PLY: merged and closed by
// exact position (-rtj -mmv), and unmerged (-no_op), the pieces the
// booleans cut; for tests that compare what the merge writes with what the
// pieces cover.
#pragma once

#include <filesystem>
#include <string>

#include "core/msh.h"
#include "post/binary_ply.h"
#include "support/run_program.h"

namespace TESTPLY {

struct MergedAndUnmerged {
    TESTSUPPORT::ProgramRun merged_run;
    TESTSUPPORT::ProgramRun unmerged_run;
    MSH merged;    // the triangle file written with -rtj -mmv
    MSH unmerged;  // the triangle file written with -no_op
};

// Writes `script` into dir/merged and dir/unmerged and reads back the
// triangle files of `stem` (the script's name without its extension).
inline MergedAndUnmerged write_merged_and_unmerged(const std::filesystem::path& dir, const std::string& script,
                                                   const std::string& stem) {
    MergedAndUnmerged written;
    std::filesystem::create_directories(dir / "merged");
    std::filesystem::create_directories(dir / "unmerged");
    written.merged_run =
        TESTSUPPORT::run_keth({"-ply", "-b", "-t", "-rtj", "-mmv", "-d", (dir / "merged").string(), script});
    written.unmerged_run =
        TESTSUPPORT::run_keth({"-ply", "-b", "-t", "-no_op", "-d", (dir / "unmerged").string(), script});
    written.merged = read_binary_ply(dir / "merged" / (stem + "_TESS.ply"));
    written.unmerged = read_binary_ply(dir / "unmerged" / (stem + "_TESS.ply"));
    return written;
}

}  // namespace TESTPLY
