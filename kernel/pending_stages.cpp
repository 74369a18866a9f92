#include "kernel/pending_stages.h"

#include <array>
#include <string_view>

#include "core/util.h"
#include "kernel/assembly_stages.h"
#include "kernel/console_texts.h"
#include "post/optimise_planar_set.h"
#include "post/split_by_tag.h"
#include "post/weld_grid.h"
#include "vocabulary/globals.h"

namespace DRIVER {

void report_unimplemented(const std::string& name) {
    print_line(UTIL::concat(TEXT::unimplemented_feature, name));
}

EXPORT::WriteResult unimplemented_writer(const std::string& name, const std::string& path) {
    const std::string what = UTIL::concat(name, " '", path, "'");
    report_unimplemented(what);
    EXPORT::WriteResult result;
    result.error = UTIL::concat(TEXT::unimplemented_feature, what);
    return result;
}

bool is_unimplemented(const EXPORT::WriteResult& result) {
    return !result.written && result.error.starts_with(TEXT::unimplemented_feature);
}

void restore_planar_set_work_buffers() {
    POST::restore_planar_work_lists();
    POST::reset_split_scratch();
    if (distinct_count_capacity != distinct_count_initial_capacity) {
        distinct_count_capacity = distinct_count_initial_capacity;
        std::vector<std::int32_t>(static_cast<std::size_t>(distinct_count_initial_capacity), 0)
            .swap(distinct_count_table);
    }
    POST::clear_weld_grid();
}

void write_log_files(const std::string& /*output_stem*/, const RunOptions& options) {
    if (options.has(OPT_PPD)) report_unimplemented("DRIVER::write_log_files (_PPD.txt)");
    if (options.has(OPT_G)) report_unimplemented("DRIVER::write_log_files (_DBG.txt)");
    if (options.has(OPT_L)) report_unimplemented("DRIVER::write_log_files (_LOG.txt)");
}

namespace {

bool starts_with_upper(const std::string& directive, std::string_view word) {
    return UTIL::to_upper(directive).starts_with(word);
}

constexpr std::array<std::string_view, 12> kPostWords = {"#RTJ", "#MMV", "#SSV", "#NXYZ", "#RGB", "#RGBA",
                                                          "#HSB", "#HSBA", "#OSDS", "#QSDS", "#TSDS", "#OQ"};

}  // namespace

void apply_post_directives(const std::vector<std::string>& directives, MSH&, MSH&) {
    for (const std::string& directive : directives) {
        for (std::string_view word : kPostWords) {
            if (starts_with_upper(directive, word)) {
                report_unimplemented(UTIL::concat("DRIVER::apply_post_directives '", directive, "'"));
                break;
            }
        }
    }
}

void run_post_operation(const std::vector<std::string>& directives, const std::vector<std::string>&, MSH&, MSH&,
                        const std::vector<std::string>&) {
    for (const std::string& directive : directives) {
        if (starts_with_upper(directive, "#POST")) {
            report_unimplemented(UTIL::concat("DRIVER::run_post_operation '", directive, "'"));
        }
    }
}

void apply_unit_directive(const std::vector<std::string>& directives, MSH&, MSH&) {
    for (const std::string& directive : directives) {
        if (starts_with_upper(directive, "#UNIT")) {
            report_unimplemented(UTIL::concat("DRIVER::apply_unit_directive '", directive, "'"));
        }
    }
}

bool assemble_parallel_script(const std::string& /*path*/, const std::string& /*script_text*/) {
    report_unimplemented("DRIVER::assemble_parallel_script");
    return false;
}

}  // namespace DRIVER

namespace POST {

}  // namespace POST

namespace EXPORT {

WriteResult write_json(const std::string& path, const std::vector<std::string>&, const std::vector<std::int32_t>&,
                       const std::vector<std::int32_t>&, const std::vector<double>&,
                       const std::vector<std::int32_t>&, std::int32_t, std::int32_t, const std::vector<double>&,
                       const std::vector<double>&) {
    return DRIVER::unimplemented_writer("EXPORT::write_json", path);
}

WriteResult write_rib(const std::string& path, const std::vector<std::string>&, const std::vector<double>&,
                      const std::vector<std::int32_t>&, std::int32_t, std::int32_t, const std::vector<double>&,
                      const std::vector<double>&) {
    return DRIVER::unimplemented_writer("EXPORT::write_rib", path);
}

WriteResult write_usda(const std::string& path, const std::string&, const std::vector<std::string>&,
                       const std::vector<std::int32_t>&, const std::vector<std::int32_t>&, const std::vector<double>&,
                       const std::vector<std::int32_t>&, std::int32_t, std::int32_t, const std::vector<double>&,
                       const std::vector<double>&, bool) {
    return DRIVER::unimplemented_writer("EXPORT::write_usda", path);
}

WriteResult write_gts(const std::string& path, const std::vector<double>&, const std::vector<std::int32_t>&,
                      const std::vector<std::int32_t>&) {
    return DRIVER::unimplemented_writer("EXPORT::write_gts", path);
}

WriteResult write_amf(const std::string& path, const std::vector<double>&, const std::vector<std::int32_t>&,
                      const std::vector<double>&) {
    return DRIVER::unimplemented_writer("EXPORT::write_amf", path);
}

WriteResult write_3mf_model(const std::string& path, const std::vector<double>&, const std::vector<std::int32_t>&,
                            const std::vector<double>&, const std::vector<std::int32_t>&) {
    return DRIVER::unimplemented_writer("EXPORT::write_3mf_model", path);
}

WriteResult write_dae(const std::string& path, const std::vector<std::string>&, const std::vector<std::int32_t>&,
                      const std::vector<std::int32_t>&, const std::vector<double>&, const std::vector<std::int32_t>&,
                      const std::vector<double>&, const std::vector<double>&, const std::vector<std::int32_t>&) {
    return DRIVER::unimplemented_writer("EXPORT::write_dae", path);
}

}  // namespace EXPORT
