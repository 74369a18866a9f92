/*
 * Turns a chunk's triangle list into the text of one decoder call, packing triangles around shared
 * centre vertices into fans so that fewer indices are written. The function works in stages that
 * hand arrays on: triangles per vertex, vertices whose surroundings look like one fan, triangles
 * barred from fans, a greedy choice of centres, and a walk that orders the rim of each chosen
 * centre. `taken` links the last stages: triangles left unmarked there are written as singles. The
 * decoder flags set at the end tell the page writer which decoder scripts to include.
 */
#include "export/webgl/face_encoding.h"

#include <algorithm>

#include "export/number_text.h"
#include "export/webgl/literal_compression.h"
#include "export/webgl/payload_encoding.h"

namespace EXPORT {

namespace {

// Chunks up to this many vertices write their buffer as two-digit text.
constexpr std::int32_t two_digit_vertex_limit = 8100;

// Triangle i of a fan is (centre, rim i, rim i + 1); a closed fan has one more, from the last rim
// vertex back to the first. So k rim vertices stand for k - 1 triangles when open and k when
// closed.
struct Fan {
    std::int32_t centre = 0;
    bool closed = false;
    std::vector<std::int32_t> list;  // centre, then the rim
};

}  // namespace

std::string encode_webgl_faces(std::int32_t n, const std::vector<std::int32_t>& T,
                               const std::vector<std::uint8_t>& transparent) {
    const std::size_t nv = n > 0 ? static_cast<std::size_t>(n) : 0;
    const std::size_t nt = T.size() / 3;
    const auto corner = [&](std::size_t t, int k) { return T[3 * t + static_cast<std::size_t>(k)]; };
    const auto in_range = [&](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) < nv; };

    // Incident triangles of every vertex, ascending (a triangle naming a vertex twice is listed twice).
    std::vector<std::uint32_t> offset(nv + 1, 0);
    // Counts go one slot ahead so that the running sum turns offset[v] into the start of v's list.
    // Triangles (0,1,2) and (0,2,3) give counts 2, 1, 2, 1 and offsets 0, 2, 3, 5, 6.
    for (std::size_t i = 0; i < 3 * nt; ++i) {
        if (in_range(T[i])) ++offset[static_cast<std::size_t>(T[i]) + 1];
    }
    for (std::size_t v = 0; v < nv; ++v) offset[v + 1] += offset[v];
    std::vector<std::uint32_t> incident(offset[nv]);
    {
        std::vector<std::uint32_t> fill(offset.begin(), offset.end() - 1);
        for (std::size_t i = 0; i < 3 * nt; ++i) {
            if (in_range(T[i])) incident[fill[static_cast<std::size_t>(T[i])]++] = static_cast<std::uint32_t>(i / 3);
        }
    }
    const auto degree = [&](std::size_t v) { return offset[v + 1] - offset[v]; };

    // Simple vertices: ring size equal to the incident list's length (closed
    // candidate) or one more (open candidate); the list counts v itself.
    std::vector<std::uint8_t> simple(nv, 0);
    {
        std::vector<std::uint32_t> seen(nv, 0);
        for (std::size_t v = 0; v < nv; ++v) {
            if (degree(v) == 0) continue;
            // Stamps start at 1, so the zeros in `seen` match no vertex and the array needs no
            // clearing between vertices.
            const std::uint32_t stamp = static_cast<std::uint32_t>(v) + 1;
            std::size_t ring = 0;
            for (std::uint32_t k = offset[v]; k < offset[v + 1]; ++k) {
                for (int c = 0; c < 3; ++c) {
                    const std::int32_t u = corner(incident[k], c);
                    if (in_range(u) && seen[static_cast<std::size_t>(u)] != stamp) {
                        seen[static_cast<std::size_t>(u)] = stamp;
                        ++ring;
                    }
                }
            }
            // Three triangles give a ring of 4 when closed and 5 when open. This is a count, not a
            // proof: a closed ring of three triangles plus a separate one at the same centre also
            // counts as open, and the walk below rejects it.
            const std::size_t length = 1 + degree(v);
            simple[v] = (ring == length || ring == length + 1) ? 1 : 0;
        }
    }

    // Transparent triangles and the shaded vertices around them.
    std::vector<std::uint8_t> clear_tri(nt, 1);  // no transparent corner
    std::vector<std::uint8_t> shaded(nv, 0);
    if (!transparent.empty()) {
        for (std::size_t t = 0; t < nt; ++t) {
            for (int c = 0; c < 3; ++c) {
                const std::int32_t u = corner(t, c);
                if (in_range(u) && static_cast<std::size_t>(u) < transparent.size() &&
                    transparent[static_cast<std::size_t>(u)] != 0) {
                    clear_tri[t] = 0;
                }
            }
            // Opaque corners are shaded too: a fan takes in the whole incident list of its centre,
            // so a centre here would draw this triangle in.
            if (!clear_tri[t]) {
                for (int c = 0; c < 3; ++c) {
                    if (in_range(corner(t, c))) shaded[static_cast<std::size_t>(corner(t, c))] = 1;
                }
            }
        }
    }

    // Unfit triangles: degenerate, or with a directed edge (low 16 bits of its
    // corners) that occurs more than once.
    std::vector<std::uint8_t> fit(nt, 1);
    {
        // Start corner in the high half, end corner in the low half: 1 to 2 is 0x00010002, 2 to 1
        // is 0x00020001. Neighbours with the same winding run a shared edge in opposite directions
        // and do not clash.
        const auto key = [&](std::size_t t, int a, int b) {
            return (static_cast<std::uint32_t>(corner(t, a)) & 0xFFFF) << 16 |
                   (static_cast<std::uint32_t>(corner(t, b)) & 0xFFFF);
        };
        // Directed edges that occur more than once: sorted keys, equal neighbours.
        std::vector<std::uint32_t> sorted;
        sorted.reserve(3 * nt);
        for (std::size_t t = 0; t < nt; ++t) {
            for (int c = 0; c < 3; ++c) sorted.push_back(key(t, c, (c + 1) % 3));
        }
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::uint32_t> repeated;
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            if (sorted[i] == sorted[i - 1] && (repeated.empty() || repeated.back() != sorted[i])) {
                repeated.push_back(sorted[i]);
            }
        }
        for (std::size_t t = 0; t < nt; ++t) {
            // A corner outside the chunk (a broken caller) keeps its triangle a single.
            if (corner(t, 0) == corner(t, 1) || corner(t, 1) == corner(t, 2) || corner(t, 0) == corner(t, 2) ||
                !in_range(corner(t, 0)) || !in_range(corner(t, 1)) || !in_range(corner(t, 2))) {
                fit[t] = 0;
            }
            for (int c = 0; c < 3 && !repeated.empty(); ++c) {
                // Two fan triangles with the same edge out of the centre would compete for one
                // `succ` entry, and one of them would be lost.
                if (std::binary_search(repeated.begin(), repeated.end(), key(t, c, (c + 1) % 3))) fit[t] = 0;
            }
        }
    }

    // Greedy centres: most triangles first, ties by ascending vertex number.
    std::vector<std::int32_t> order(nv);
    for (std::size_t v = 0; v < nv; ++v) order[v] = static_cast<std::int32_t>(v);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return degree(static_cast<std::size_t>(a)) > degree(static_cast<std::size_t>(b));
    });
    std::vector<std::uint8_t> selected(nv, 0);
    std::vector<std::uint8_t> taken(nt, 0);
    for (std::int32_t sv : order) {
        const std::size_t v = static_cast<std::size_t>(sv);
        // Vertices without triangles keep `simple` at 0, so a chosen centre has at least one
        // triangle and its walk has a start.
        if (!simple[v] || shaded[v]) continue;
        bool free = true;
        // One triangle already taken, touching transparency or unfit rules the centre out. Fit
        // triangles have all corners in range, so the fan code below can index by corner without
        // checking.
        for (std::uint32_t k = offset[v]; k < offset[v + 1] && free; ++k) {
            const std::uint32_t t = incident[k];
            free = !taken[t] && clear_tri[t] && fit[t];
        }
        if (!free) continue;
        selected[v] = 1;
        for (std::uint32_t k = offset[v]; k < offset[v + 1]; ++k) taken[incident[k]] = 1;
    }

    // Fan lists of the selected vertices, ascending; a fan whose walk breaks
    // or repeats a vertex is given up and its triangles become singles.
    std::vector<Fan> fans;
    // Scratch arrays shared by all fans: an entry counts when its stamp equals the current fan's,
    // which saves clearing nv entries per fan.
    std::vector<std::uint32_t> count(nv, 0), count_stamp(nv, 0), succ(nv, 0), succ_stamp(nv, 0), in_list(nv, 0);
    std::uint32_t stamp = 0;
    for (std::size_t v = 0; v < nv; ++v) {
        if (!selected[v]) continue;
        ++stamp;
        const std::int32_t c = static_cast<std::int32_t>(v);
        for (std::uint32_t k = offset[v]; k < offset[v + 1]; ++k) {
            for (int i = 0; i < 3; ++i) {
                const std::size_t u = static_cast<std::size_t>(corner(incident[k], i));
                if (static_cast<std::int32_t>(u) == c) continue;
                if (count_stamp[u] != stamp) {
                    count_stamp[u] = stamp;
                    count[u] = 0;
                }
                // Rim vertices inside a chain lie in two triangles of the fan, the ends of an open
                // chain in one, so a count other than 2 marks an end.
                ++count[u];
            }
        }
        Fan fan;
        fan.centre = c;
        fan.closed = true;
        std::int32_t start = -1;
        for (std::uint32_t k = offset[v]; k < offset[v + 1]; ++k) {
            const std::uint32_t t = incident[k];
            std::int32_t following, preceding;
            // Rotates the triangle so that the centre comes first, keeping the winding: (5, 2, 7)
            // around centre 7 gives `following` 5 and `preceding` 2.
            if (corner(t, 0) == c) {
                following = corner(t, 1);
                preceding = corner(t, 2);
            } else if (corner(t, 1) == c) {
                following = corner(t, 2);
                preceding = corner(t, 0);
            } else {
                following = corner(t, 0);
                preceding = corner(t, 1);
            }
            if (k == offset[v]) start = following;
            if (count[static_cast<std::size_t>(following)] != 2) {
                if (fan.closed) fan.closed = false;
                start = following;
            }
            succ[static_cast<std::size_t>(following)] = static_cast<std::uint32_t>(preceding);
            succ_stamp[static_cast<std::size_t>(following)] = stamp;
        }
        // The closed start is the following corner of the first triangle; an
        // open fan starts at the last corner found with a count other than 2.
        const std::size_t rim_length = degree(v) + (fan.closed ? 0 : 1);
        fan.list.reserve(rim_length + 1);
        fan.list.push_back(c);
        in_list[v] = stamp;
        bool ok = true;
        std::int32_t at = start;
        // Triangles (0,1,2) and (0,2,3) around centre 0 give the successors 1 to 2 and 2 to 3,
        // start 1 and rim length 3, hence the list 0, 1, 2, 3.
        for (std::size_t r = 0; r < rim_length; ++r) {
            if (r > 0) {
                if (succ_stamp[static_cast<std::size_t>(at)] != stamp) {
                    ok = false;
                    break;
                }
                at = static_cast<std::int32_t>(succ[static_cast<std::size_t>(at)]);
            }
            if (in_list[static_cast<std::size_t>(at)] == stamp) {
                ok = false;
                break;
            }
            in_list[static_cast<std::size_t>(at)] = stamp;
            fan.list.push_back(at);
        }
        if (!ok) {
            selected[v] = 0;
            // The choice of centres is finished by now, so no other fan picks up the freed
            // triangles.
            for (std::uint32_t k = offset[v]; k < offset[v + 1]; ++k) taken[incident[k]] = 0;
            continue;
        }
        fans.push_back(std::move(fan));
    }

    // The buffer: open fans (sizes, then lists), closed fans likewise, then singles.
    std::vector<std::uint16_t> buffer;
    std::size_t oc = 0, cc = 0, ol = 0, cl = 0, sc = 0;
    // Each fan adds its list and one size entry to the length of its part.
    for (const Fan& f : fans) {
        (f.closed ? cc : oc) += 1;
        (f.closed ? cl : ol) += f.list.size() + 1;
    }
    for (std::size_t t = 0; t < nt; ++t) sc += taken[t] ? 0 : 1;
    buffer.reserve(ol + cl + 3 * sc);
    for (int pass = 0; pass < 2; ++pass) {
        const bool closed = pass == 1;
        for (const Fan& f : fans) {
            if (f.closed == closed) buffer.push_back(static_cast<std::uint16_t>(f.list.size()));
        }
        for (const Fan& f : fans) {
            if (f.closed != closed) continue;
            for (std::int32_t u : f.list) buffer.push_back(static_cast<std::uint16_t>(u & 0xFFFF));
        }
    }
    for (std::size_t t = 0; t < nt; ++t) {
        if (taken[t]) continue;
        for (int c = 0; c < 3; ++c) buffer.push_back(static_cast<std::uint16_t>(corner(t, c) & 0xFFFF));
    }

    std::string payload;
    // build_page keeps compact chunks to 8100 vertices, so its calls take the text form as long as
    // the two limits agree.
    const bool text = n <= two_digit_vertex_limit;
    if (text) {
        payload.reserve(2 * buffer.size());
        for (std::uint16_t value : buffer) append_two_digits(payload, value);
        set_decoder_flag(FLAG_K902UI16A);
    } else {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(2 * buffer.size());
        for (std::uint16_t value : buffer) {
            bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        payload = base64_encode(bytes);
    }
    set_decoder_flag(FLAG_DTFUI16A);
    std::string out = "DTFUI16A(";
    // The counts describe the parts of the one flat buffer. The two triangles (0,1,2) and (0,2,3),
    // one open fan with a list of 4, give 6, 1, 0, 0, 5, 0, 0.
    for (std::size_t value : {3 * nt, oc, cc, sc, ol, cl, 3 * sc}) {
        out += std::to_string(value);
        out += ',';
    }
    out += text ? "K902UI16A(\"" : "B642AB(\"";
    out += compress_js_literal(payload);
    out += "\"))";
    return out;
}

}  // namespace EXPORT
