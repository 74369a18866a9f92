/*
 * Renders a CCPP record as readable text: a first line with the size of every section, then one
 * section per list, and the result at the end. The section helpers share one stream and differ
 * only in how an item is shown, which section_line and summary_lines take as a callback. Nested
 * lists appear only as their lengths, and the source and mode are left out, so a record cannot be
 * rebuilt from this text.
 */
#include <sstream>

#include "core/entity.h"
#include "interop/ccpp.h"
#include "vocabulary/entity_types.h"

namespace {

// "> NAME[]{" the entries separated by ",", then "};" and a line end.
template <typename List, typename Show>
void section_line(std::ostringstream& out, const char* name, const List& list, Show show) {
    // An empty list still gives its line, for example "> I[]{};", so every section is present in
    // each output.
    out << "> " << name << "[]{";
    bool first = true;
    for (const auto& item : list) {
        if (!first) out << ',';
        first = false;
        show(item);
    }
    out << "};\n";
}

template <typename List>
void plain_line(std::ostringstream& out, const char* name, const List& list) {
    section_line(out, name, list, [&](const auto& item) { out << item; });
}

template <typename List>
void length_line(std::ostringstream& out, const char* name, const List& list) {
    section_line(out, name, list, [&](const auto& item) { out << item.size(); });
}

void type_line(std::ostringstream& out, const char* name, const std::vector<std::int32_t>& codes) {
    section_line(out, name, codes, [&](std::int32_t code) {
        const bool known = code >= 0 && static_cast<std::size_t>(code) < entity_type_short_names.size();
        out << (known ? entity_type_short_names[static_cast<std::size_t>(code)] : std::string("???"));
    });
}

// "> NAME[]{", "\n--> " + summary per item (";" between items), ";\n};\n".
template <typename List, typename Summary>
void summary_lines(std::ostringstream& out, const char* name, const List& list, Summary summary) {
    out << "> " << name << "[]{";
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (k > 0) out << ';';
        out << "\n--> " << summary(list[k]);
    }
    // The closing ";" is written even for an empty list, which gives "{;" followed by "};" on the
    // next line.
    out << ";\n};\n";
}

}  // namespace

std::string CCPP::to_text(const CCPP& r) {
    std::ostringstream out;
    out << "CCPP->[I[" << r.ints.size() << "],L[" << r.longs.size() << "],D[" << r.doubles.size() << "],B["
        << r.bools.size() << "],C[" << r.chars.size() << "],S[" << r.strings.size() << "],3D[" << r.meshes.size()
        << "],2D[" << r.outlines.size() << "],A[" << r.array_types.size() << "],M[" << r.map_keys.size() << "],E["
        << r.entity_types.size() << "],V[" << r.variable_names.size() << "],T[" << r.identifiers.size() << "],R["
        << r.result << "]];\n";
    plain_line(out, "I", r.ints);
    plain_line(out, "L", r.longs);
    // Uses the stream's default precision of six significant digits, so 0.123456789 shows as
    // 0.123457.
    plain_line(out, "D", r.doubles);
    section_line(out, "B", r.bools, [&](bool b) { out << (b ? 1 : 0); });
    plain_line(out, "C", r.chars);
    plain_line(out, "S", r.strings);
    summary_lines(out, "3D", r.meshes, [](const MSH& m) { return MSH::summary(m); });
    summary_lines(out, "2D", r.outlines, [](const SHP& s) { return SHP::summary(s); });
    type_line(out, "AT", r.array_types);
    plain_line(out, "AD", r.array_dimension_counts);
    length_line(out, "AR", r.array_extents);
    plain_line(out, "AP", r.array_roots);
    plain_line(out, "A0", r.array_offsets);
    plain_line(out, "AK", r.array_counts);
    length_line(out, "AI", r.array_items);
    // Maps with two keys and one key give "> MK[]{2,1};". The MV line matches it when each map has
    // as many values as keys.
    length_line(out, "MK", r.map_keys);
    length_line(out, "MV", r.map_values);
    type_line(out, "ET", r.entity_types);
    plain_line(out, "ED", r.entity_depths);
    plain_line(out, "EI", r.entity_values);
    plain_line(out, "VN", r.variable_names);
    plain_line(out, "VI", r.variable_entities);
    plain_line(out, "TI", r.identifiers);
    out << "> R[]{" << r.result << "};\n";
    return out.str();
}
