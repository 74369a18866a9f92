// Butterfly pairs: a mesh and its mirror image in a coordinate plane.
#include "builtins/members/member_cases.h"
#include "builtins/members/repeats.h"

namespace ITER {

std::vector<MSH> mirror_pair(const MSH& mesh, char axis) {
    std::vector<MSH> pair(2);
    pair[0] = MSH::duplicate(mesh);
    pair[1] = MSH::duplicate(mesh);
    const int a = MEMBERS::REPEAT::axis_index(axis);
    if (a >= 0) {
        MSH& image = pair[1];
        if (image.D >= 1 && a < image.D) {
            const std::size_t d = static_cast<std::size_t>(image.D);
            for (std::size_t p = static_cast<std::size_t>(a); p < image.V.size(); p += d) image.V[p] = -image.V[p];
        }
        // The image keeps its outward side even when it had no such coordinate.
        MSH::flip(image);
    }
    MSH::number_operands(pair);
    return pair;
}

}  // namespace ITER

namespace MEMBERS {

MemberOutcome butterfly_mesh(const MemberCall& call) {
    using namespace MEMBERS::REPEAT;
    static const std::vector<std::string_view> signatures = {"NONE"};
    if (report_if_empty(call)) return member_failure();
    if (call.argument_count != 0) return refuse_form(call, "0", signatures);
    if (call.axis_code < 1 || call.axis_code > 3) return refuse_axis(call, signatures);
    static constexpr char axes[3] = {'x', 'y', 'z'};
    std::vector<MSH> pair = ITER::mirror_pair(target_mesh(call), axes[call.axis_code - 1]);
    return ITER::apply_instancing_mode(call, pair, signatures);
}

}  // namespace MEMBERS
