// Placement frames: booleans and the optimise step run in coordinates relative
// to the bounding-box centre of what they work on when that centre lies far
// from the origin compared with the size of the model, and move their result
// back afterwards. Far away, the spacing of doubles grows with the coordinates
// while the model's detail does not; relative to the centre the subtraction is
// exact (every coordinate lies within a factor of two of the centre's) and the
// geometry is computed with the accuracy it has at the origin. The absolute
// tolerances grow with the largest coordinate, shifted or not, so large models
// close too, and with the magnitude whose rounding the coordinates carry, so
// that a model moved back from far away closes as it did there. Models whose
// coordinates stay within 64 of the origin and carry no rounding of a much
// larger magnitude are neither shifted nor scaled, so their results stay
// exactly as they were.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/msh.h"

namespace CSG {

struct PlacementShift {
    std::array<double, 3> offset{0.0, 0.0, 0.0};  // subtracted on entry, added back on exit
    bool active = false;                          // some component is non-zero
    double magnitude = 0.0;                       // largest |coordinate| before the shift, or carried
    bool finite = true;                           // every coordinate read was finite (none: no shift)
    bool carried = false;                         // the magnitude is one the coordinates carry
    bool near = false;  // moves coordinates kept from before translations (near_frame) back where they lie
};

// The shift for the vertices of the given meshes (3 values per vertex): for
// each axis, the centre of their common bounding box when its magnitude exceeds
// 64 times max(1, the largest half extent), otherwise 0. Its magnitude is the
// largest |coordinate|, or the magnitude a mesh carries where that is at least
// carried_floor_factor times max(1, the largest |coordinate|) and no placed
// operation (ScaledTolerances) is running.
PlacementShift placement_shift(const std::vector<const MSH*>& meshes);

// How far above the largest |coordinate| a carried magnitude must lie to count.
inline constexpr double carried_floor_factor = 1024.0;

// Distinct values that must carry a magnitude for it to count.
inline constexpr std::int64_t min_carrying_values = 8;

// The magnitude of at least `floor` whose rounding the coordinates of a 3-D
// mesh carry, as seen in their lowest set bits: a model computed at 1e4 and
// moved back to the origin keeps coordinates spaced as doubles are at 1e4,
// and corners rounded by as much (faces no longer quite flat). Of the
// coordinates with at least 24 significant bits, where distinct values as
// many as min_carrying_values and a 128th of those coordinates have
// their lowest set bit no finer than the unit in the last place at `floor`:
// the upper end of the binade whose unit in the last place is the lowest set
// bit of the eighth finest of those values; otherwise 0.
double carried_magnitude(const MSH& mesh, double floor);

// Factor on the engine's and the optimise step's absolute tolerances: 1, or
// max(1, magnitude / 200) while an operation on coordinates of that magnitude
// runs (far away or merely large), since their rounding grows with them.
// Coordinates within 200 of the origin keep the factor 1.
extern double tolerance_scale;

// The factor ScaledTolerances sets for the shift: the current factor, or
// the shift's magnitude over 200 where that is larger.
double scaled_tolerance_factor(const PlacementShift& shift);

// Sets tolerance_scale for an operation and restores it on exit. While one
// runs, the operation is placed: the coordinates it works on may have been
// moved near the origin, where the rounding of where they lay shows in their
// lowest bits, and the rounding they carry is not read again (its factor
// stays 1 for magnitudes up to 200, so the factor cannot tell).
struct ScaledTolerances {
    explicit ScaledTolerances(const PlacementShift& shift);
    ~ScaledTolerances();
    ScaledTolerances(const ScaledTolerances&) = delete;
    ScaledTolerances& operator=(const ScaledTolerances&) = delete;
    double saved;
};

// A 3-D mesh's coordinates as they were before translations moved it far
// from the origin (MSH::near_V), relative to `offset`: false, with `near`
// untouched, where the mesh keeps none or they no longer match where it lies
// (some value of V further than four units in its last place from its near
// value plus the offset, as after any change other than a translation).
bool near_form(const MSH& mesh, const std::array<double, 3>& offset, MSH& near);

// Meshes that translations moved far from the origin, on the coordinates
// they kept from before (near_form), relative to where the first one's were
// moved: false where some mesh keeps none, or where the meshes lie too far
// apart for one frame (further from that place than 64 times the half extent
// of them all, and 64), or where the spacing of doubles there is too coarse
// for them (four units in the last place above a millionth of that half
// extent: their results would fall together). Else `frame`, given as the
// meshes' placement shift,
// becomes the shift that moves them back where they lie (`near` set), and
// `magnitude` the shift whose factor they are computed with: as near the
// origin, since these coordinates carry none of the rounding of where the
// meshes lie, but with tolerances of at least four units in the last place
// of that place, where their results are written.
bool near_frame(const std::vector<const MSH*>& meshes, std::vector<MSH>& near, PlacementShift& frame,
                PlacementShift& magnitude);

// Subtracts (sign -1) or adds (sign +1) the offset to every vertex of a 3-D mesh.
void apply_shift(MSH& mesh, const PlacementShift& shift, double sign);

// The shift of the boolean running on moved operands (inactive when none):
// a check of how a result will be written moves it back first, since the
// writing stages see it where it lies and round it there.
const PlacementShift& running_shift();

// Runs what lies in its lifetime as outside every placed operation, so that
// the rounding carried by coordinates is read as the writing stages, which
// run outside any operation, read it (restoring the placed state on exit).
struct OutsidePlacedOperations {
    OutsidePlacedOperations();
    ~OutsidePlacedOperations();
    OutsidePlacedOperations(const OutsidePlacedOperations&) = delete;
    OutsidePlacedOperations& operator=(const OutsidePlacedOperations&) = delete;
    int saved;
};

// Makes `shift` the running shift for its lifetime (restoring the one before).
struct RunningShift {
    explicit RunningShift(const PlacementShift& shift);
    ~RunningShift();
    RunningShift(const RunningShift&) = delete;
    RunningShift& operator=(const RunningShift&) = delete;
    const PlacementShift* saved;
};

// Marks the booleans run in its lifetime (with `feeds` true) as steps whose
// result only feeds the next step of a chain (a batch, a chain member, or
// consecutive boolean operators) and is never written: the check of how a far
// result will be written is left to the step whose result leaves the chain,
// which is checked as any other result.
struct FeedsNextStep {
    explicit FeedsNextStep(bool feeds);
    ~FeedsNextStep();
    FeedsNextStep(const FeedsNextStep&) = delete;
    FeedsNextStep& operator=(const FeedsNextStep&) = delete;
    bool saved;
};

// Whether the booleans running now feed the next step of a chain.
bool result_feeds_next_step();

// Runs `step` on a polygon mesh and its triangle mesh (same vertices) with
// tolerances scaled for the polygons' magnitude, in coordinates relative to
// their centre when they lie far from the origin, and moves both back. A
// pair that keeps its coordinates from before translations moved it far away
// (near_frame) runs on those, and keeps them for the next step.
template <typename Step>
void run_placed_pair(MSH& polygons, MSH& triangles, Step&& step) {
    PlacementShift shift = placement_shift({&polygons});
    PlacementShift magnitude = shift;
    std::vector<MSH> near;
    if (shift.active && triangles.V == polygons.V && near_frame({&polygons}, near, shift, magnitude)) {
        const ScaledTolerances scaled(magnitude);
        polygons.V = std::move(near.front().V);
        triangles.V = polygons.V;
        step(polygons, triangles);
        for (MSH* mesh : {&polygons, &triangles}) {
            mesh->near_V = mesh->V;
            mesh->near_offset = shift.offset;
            apply_shift(*mesh, shift, 1.0);
        }
        return;
    }
    const ScaledTolerances scaled(shift);
    if (!shift.active) {
        step(polygons, triangles);
        return;
    }
    apply_shift(polygons, shift, -1.0);
    apply_shift(triangles, shift, -1.0);
    step(polygons, triangles);
    apply_shift(polygons, shift, 1.0);
    apply_shift(triangles, shift, 1.0);
}

}  // namespace CSG
