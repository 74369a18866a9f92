// Snapping one boolean operand onto the other. Where faces of two operands
// nearly coincide (a copy turned or moved by a tiny amount), each operand
// places the crossings of nearly the same planes from its own vertices, and
// the seams of the result can land too far apart to close. Moving every
// vertex of the second operand that lies within a small radius of a vertex of
// the first exactly onto it makes those faces share their corners, so the
// crossings are computed from the same positions; the operation is then run
// again on the snapped operand.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "core/msh.h"

namespace CSG {

// Radii of the operand snap, tried in turn, before scaling with the
// operation's tolerance scale: the smallest that gives a sound result changes
// the operand least.
inline constexpr std::array<double, 3> operand_snap_radii = {1e-9, 1e-8, 1e-7};

// Largest change of the snapped operand's volume, relative to its volume, for
// which a result on it is kept; far from the origin, plus the change that the
// rounding of corners where they lie accounts for (twice the operand's area
// times the spacing of doubles there).
inline constexpr double operand_snap_volume_change = 1e-10;

// `operand` with every vertex lying within `radius` of a vertex of `onto`
// moved exactly onto the nearest such vertex (the first in order among equally
// near ones). Faces are kept as they are: the conversion into the engine's
// store drops the corners the move makes repeat and splits the faces it leaves
// off one plane into triangles. Planes stored per face are dropped, so that
// they are computed again from the moved corners. Returns false, leaving
// `snapped` unchanged, when no vertex moves or a mesh has fewer than three
// coordinates per vertex.
// With `onto_planes`, every face of the operand as the engine reads it that
// lies wholly within `radius` of the plane of a face of `onto`, overlaps that
// face (boxes within `radius`) and is parallel to it within a thousandth is
// then laid into that plane: its corners not moved yet are projected onto
// it. Faces of two operands that nearly coincide without sharing corners (a
// copy turned by a hair about an axis in a face and spun about another)
// then lie in one plane, which the engine decides as coplanar, instead of
// crossing along a line that each operand places at its own corners.
// `laid`, where given, tells whether a face was laid into a plane.
bool snap_operand(MSH& snapped, const MSH& operand, const MSH& onto, double radius, bool onto_planes = false,
                  bool* laid = nullptr);

// Signed volume (positive for an outward-facing surface) of the polygons of
// a mesh as the engine reads them.
double operand_volume(const MSH& mesh);

// Largest volume between an operand and its paired copy (see
// retry_with_paired_operand), relative to the smaller operand's volume. The
// copy keeps the operand's volume, so about half of it lies on either side,
// and a result on the paired copy differs from the exact one by at most
// about 1e-9 of the operands' volume: union, difference and intersection keep
// the inclusion-exclusion identities within that whichever of them are paired.
inline constexpr double operand_pair_volume_change = 2e-9;

// Whether every face of `snapped` (a copy of `operand` made by snap_operand)
// either has no corner moved or lies exactly on the corners of a face of
// `onto`, no two of them on the same face: the faces of the two operands
// that the snap joins pair up one to one. Faces are compared as the engine
// reads them.
bool faces_pair_up(const MSH& snapped, const MSH& operand, const MSH& onto);

// A bound of the volume between an operand and its snapped copy (the volume
// of their symmetric difference, to first order): over the operand's
// polygons as the engine reads them, each fan triangle's area times the mean
// over it of the magnitude of its move along its normal. A corner whose move
// is not known counts as moved by `radius`.
double moved_volume_bound(const MSH& operand, const MSH& snapped, double radius);

enum class SnapOperation { Union, Difference, Intersect };

// How a run of the operation on a snapped operand ended.
enum class SnapAttempt {
    Kept,       // a closed result
    Unsound,    // open although both operands are closed
    Abandoned,  // given up by the engine (nothing more is tried)
};

// Runs `attempt` (the operation `op` of `first` and a snapped second operand,
// writing its result) on `second` snapped onto `first` with each radius in
// turn (scaled by `scale`) until one gives a sound result: the snapped
// operand closed and its volume within operand_snap_volume_change of the
// operand's, the result kept by the attempt, of no negative volume, a union
// at least as large as either operand, an intersection at most as large and a
// difference at most as large as the first. Returns whether one did, with its
// result in `result`.
bool retry_with_snapped_operand(MSH& result, SnapOperation op, const MSH& first, const MSH& second, double scale,
                                const std::function<SnapAttempt(const MSH& snapped, MSH& result)>& attempt);

// The last resort for a copy turned or moved too far for the snap above to
// be a rounding, whose nearly coincident faces leave seams that neither the
// snap nor the filling of gaps closes: as retry_with_snapped_operand, but a
// snapped operand is taken only where its moved faces pair up one to one
// with faces of `first` (faces_pair_up), so that each pair lies exactly in
// one plane and the engine's coplanar rule keeps exactly one face of it, and
// where the volume between the operand and its snapped copy
// (moved_volume_bound) is at most operand_pair_volume_change of the smaller
// operand's volume.
// `volume_change` is the largest volume between the operand and its snapped
// copy, relative to the smaller operand's volume; `radii` are the snap radii
// tried in turn (before scaling).
bool retry_with_paired_operand(MSH& result, SnapOperation op, const MSH& first, const MSH& second, double scale,
                               const std::function<SnapAttempt(const MSH& snapped, MSH& result)>& attempt,
                               double volume_change = operand_pair_volume_change,
                               std::span<const double> radii = operand_snap_radii);

// A copy turned or moved by so little that every other attempt fails (its
// faces cross the first operand's along lines the engine cannot place, in
// slivers thinner than it can split) is decided as the first operand where its
// faces pair up with the first operand's (retry_with_paired_operand) within
// this volume, relative to the smaller operand's volume: a result on the
// paired copy then lies within it of the exact result.
inline constexpr double near_copy_volume_change = 1e-6;

// Snap radii of that last pairing: a copy turned by a millionth of a radian
// moves corners a unit from the axis by more than the rounding radii above,
// and the volume budget, not the radius, bounds how far it may be from the
// first operand.
inline constexpr std::array<double, 5> near_copy_snap_radii = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5};

// Runs `attempt` (the operation `op` of `first` and `second` in another mode
// of the engine, writing its result) once and keeps its result, in `result`,
// where the attempt kept it and it passes the checks of the retries above:
// no negative volume, a union at least as large as either operand, an
// intersection at most as large and a difference at most as large as the
// first. Returns whether it did.
bool retry_as_given(MSH& result, SnapOperation op, const MSH& first, const MSH& second, double scale,
                    const std::function<SnapAttempt(MSH& result)>& attempt);

}  // namespace CSG
