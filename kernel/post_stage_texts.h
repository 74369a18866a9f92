// Fixed texts of the post stages of a finished pair: the post directive
// words and failure lines, the #POST console lines, the #UNIT words and the
// marker texts of the log files.
#pragma once

#include <string_view>

namespace DRIVER::TEXT {

// Post directive words, matched as prefixes of the upper-cased directive.
inline constexpr std::string_view post_rtj = "#RTJ";
inline constexpr std::string_view post_mmv = "#MMV";
inline constexpr std::string_view post_ssv = "#SSV";
inline constexpr std::string_view post_nxyz = "#NXYZ";
inline constexpr std::string_view post_rgb = "#RGB";
inline constexpr std::string_view post_rgba = "#RGBA";
inline constexpr std::string_view post_hsb = "#HSB";
inline constexpr std::string_view post_hsba = "#HSBA";
inline constexpr std::string_view post_osds = "#OSDS";
inline constexpr std::string_view post_qsds = "#QSDS";
inline constexpr std::string_view post_tsds = "#TSDS";
inline constexpr std::string_view post_oq = "#OQ";

// Failure lines of the quad rebuilds and subdivisions.
inline constexpr std::string_view oq_failure = "OQ-FAILURE!";
inline constexpr std::string_view osds_failure = "OSDS-FAILURE!";
inline constexpr std::string_view qsds_failure = "QSDS-FAILURE!";
inline constexpr std::string_view tsds_failure = "TSDS-FAILURE!";

// #POST.
inline constexpr std::string_view post_word = "#POST";
inline constexpr std::string_view post_detected = "USER-DEFINED-POST-EXECUTION-OPERATION-DETECTED:[";
inline constexpr std::string_view post_head = "POST-HEAD[";
inline constexpr std::string_view post_body = "POST-BODY[";
inline constexpr std::string_view post_error = "ERROR(POST):[";
inline constexpr std::string_view post_parameters_warning =
    "*** WARNING *** [PARAMETERS-DEFINED-IN-POST-EXECUTION-OPTIMISATION-OPERATION]";
inline constexpr std::string_view post_pram = "POST-PRAM[";
inline constexpr std::string_view post_args = "POST-ARGS[";
inline constexpr std::string_view post_eval = "POST-EVAL[";
inline constexpr std::string_view post_invoking = "INVOKING-POST-OPTIMISATION-OPERATION-ON[";
inline constexpr std::string_view post_null_return = "ERROR(POST):[NULL-RETURN]";
inline constexpr std::string_view post_invalid_name =
    "INVALID-SYMBOLIC-NAME-FOR-RETURN-TOKEN-MARSHALING-IN-POST-OPTIMISATION-OPERATION!";
inline constexpr std::string_view post_skipping = "-> SKIPPING-APPLICATION-OF-POST-OP!";
inline constexpr std::string_view post_line_close = "];";

// #UNIT.
inline constexpr std::string_view unit_word = "#UNIT:";

// Log files: suffix and marker text of each.
inline constexpr std::string_view ppd_suffix = "_PPD.txt";
inline constexpr std::string_view ppd_marker = "KETH:PPD\n";
inline constexpr std::string_view dbg_suffix = "_DBG.txt";
inline constexpr std::string_view dbg_marker = "KETH:DBG\n";
inline constexpr std::string_view log_suffix = "_LOG.txt";
inline constexpr std::string_view log_marker = "KETH -> Assembly-Log ['?'] {\n\n};\n";

}  // namespace DRIVER::TEXT
