/*
 * Writes the fixed marker files that the options ask for. write_log_files walks a table of flag,
 * suffix and text and hands each selected row to write_marker; a failure is reported and
 * collected, and the remaining files are still tried.
 */
#include "kernel/log_files.h"

#include <fstream>
#include <string_view>

#include "core/util.h"
#include "kernel/batch_texts.h"
#include "kernel/post_stage_texts.h"

namespace DRIVER {

namespace {

// True when the whole text reached the file and it closed cleanly.
bool write_marker(const std::string& path, std::string_view text) {
    // Binary mode keeps the line ends exactly as the marker holds them on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered text may reach the file only here, so the state is tested after close, which sets
    // failbit when the flush fails.
    out.close();
    return !out.fail();
}

}  // namespace

std::vector<std::string> write_log_files(const std::string& output_stem, const RunOptions& options) {
    struct LogFile {
        OptionCode flag;
        std::string_view suffix;
        std::string_view marker;
    };
    static constexpr LogFile kFiles[] = {
        {OPT_PPD, TEXT::ppd_suffix, TEXT::ppd_marker},
        {OPT_G, TEXT::dbg_suffix, TEXT::dbg_marker},
        {OPT_L, TEXT::log_suffix, TEXT::log_marker},
    };
    std::vector<std::string> unwritten;
    for (const LogFile& file : kFiles) {
        if (!options.has(file.flag)) continue;
        const std::string path = UTIL::concat(output_stem, file.suffix);
        if (write_marker(path, file.marker)) continue;
        UTIL::print_error(UTIL::concat(TEXT::write_failed, path, "'"));
        unwritten.push_back(path);
    }
    return unwritten;
}

}  // namespace DRIVER
