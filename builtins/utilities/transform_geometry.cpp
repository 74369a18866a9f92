// Geometric operations of the transform grammar on meshes, outlines and
// groups of them: translate, scale, rotate, reflect, centre, zero, resize,
// matrix and quaternion rotation. A fragment view is moved, scaled and
// reflected through its host's selected faces.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "builtins/utilities/transform_operations.h"
#include "core/msh_orient.h"
#include "interpreter/marshalling.h"
#include "vocabulary/globals.h"

namespace TFORM {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

bool two_letter_code(std::int32_t axis) { return axis >= 4 && axis <= 9; }

std::int32_t rotation_sign(int axis) {
    return axis == 0   ? kernel_settings.rotation_sign_x
           : axis == 1 ? kernel_settings.rotation_sign_y
                       : kernel_settings.rotation_sign_z;
}

// Mode of a view's uniform change: its own D when it names 2 to 4 components,
// else its host's (a view made without a dimension of its own).
std::int32_t view_mode(const MSH& view) {
    if (view.D >= 2 && view.D <= 4) return view.D;
    return view.host->D;
}

// (dx, dy, dz) from the arguments by the axis letters; unnamed axes `fill`.
void map_axes(const Call& c, double fill, double out[3]) {
    out[0] = out[1] = out[2] = fill;
    const std::vector<int> letters = c.axis == 0 ? std::vector<int>{0, 1, 2} : axis_letters(c.axis);
    for (std::size_t k = 0; k < letters.size() && k < c.n; ++k) {
        out[letters[k]] = c.values[k];
    }
}

// Flags of C, Z and NZ: the letters of the axis code; every axis for none or three letters.
void axis_flags(std::int32_t axis, bool flags[3]) {
    flags[0] = flags[1] = flags[2] = false;
    if (axis == 0 || axis >= 10) {
        flags[0] = flags[1] = flags[2] = true;
        return;
    }
    for (int letter : axis_letters(axis)) flags[letter] = true;
}

// Applies op(value, factor[k]) to the first min(D, 3) components (D 2 to 4).
template <typename Op>
void by_dimension(std::vector<double>& V, std::int32_t D, const double f[3], Op op) {
    if (D < 2 || D > 4) return;
    const std::size_t d = static_cast<std::size_t>(D);
    const std::size_t used = std::min<std::size_t>(d, 3);
    for (std::size_t v = 0; v + d <= V.size(); v += d) {
        for (std::size_t k = 0; k < used; ++k) V[v + k] = op(V[v + k], f[k]);
    }
}

// Applies op(value, a) to component `axis` of every vertex when D holds it.
template <typename Op>
void by_stride(std::vector<double>& V, std::int32_t D, int axis, double a, Op op) {
    if (D <= axis) return;
    const std::size_t d = static_cast<std::size_t>(D);
    for (std::size_t v = static_cast<std::size_t>(axis); v < V.size(); v += d) V[v] = op(V[v], a);
}

const auto add = [](double x, double a) { return x + a; };
const auto mul = [](double x, double a) { return x * a; };

// ---- mesh operations ----

// Before a whole 3-D mesh moves by `o`: keeps its coordinates as they were
// before the moves that take it far from the origin (see MSH::near_V). A mesh
// that has them adds the move to their offset; one that has none keeps its
// coordinates now where the move takes it more than 64 times its largest
// coordinate (and at least 64) away.
void keep_near_values(MSH& m, const std::array<double, 3>& o) {
    if (m.D != 3) return;
    if (!m.near_V.empty() && m.near_V.size() == m.V.size()) {
        for (std::size_t j = 0; j < 3; ++j) m.near_offset[j] += o[j];
        return;
    }
    double largest = 1.0;
    for (const double x : m.V) largest = std::max(largest, std::fabs(x));
    const double move = std::max({std::fabs(o[0]), std::fabs(o[1]), std::fabs(o[2])});
    if (move > 64.0 * largest) {
        m.near_V = m.V;
        m.near_offset = o;
    } else {
        m.near_V = std::vector<double>();
    }
}

void translate_mesh(const Call& c, MSH& m) {
    if (c.n == 1) {
        const int axis = c.axis - 1;
        if (m.host != nullptr) {
            double o[4] = {0, 0, 0, 0};
            o[axis] = c.values[0];
            MSH::translate_selected_faces(*m.host, -(axis + 1), m.K, o[0], o[1], o[2], o[3]);
        } else {
            std::array<double, 3> o{};
            if (axis >= 0 && axis < 3) o[static_cast<std::size_t>(axis)] = c.values[0];
            keep_near_values(m, o);
            by_stride(m.V, m.D, axis, c.values[0], add);
        }
        return;
    }
    double o[3];
    map_axes(c, 0.0, o);
    if (m.host != nullptr) {
        MSH::translate_selected_faces(*m.host, 3, m.K, o[0], o[1], o[2], 0.0);
    } else {
        keep_near_values(m, {o[0], o[1], o[2]});
        by_dimension(m.V, m.D, o, add);
    }
}

void scale_mesh(const Call& c, MSH& m) {
    double f[3];
    if (c.n == 1 && c.axis >= 1 && c.axis <= 3) {
        const int axis = c.axis - 1;
        if (m.host != nullptr) {
            double s[4] = {1, 1, 1, 1};
            s[axis] = c.values[0];
            MSH::scale_selected_faces(*m.host, -(axis + 1), m.K, s[0], s[1], s[2], s[3]);
        } else {
            by_stride(m.V, m.D, axis, c.values[0], mul);
        }
        return;
    }
    if (c.n == 1 && (c.axis == 0 || c.axis >= 10)) {
        const double a = c.values[0];
        if (m.host != nullptr) {
            MSH::scale_selected_faces(*m.host, view_mode(m), m.K, a, a, a, a);
        } else {
            for (double& x : m.V) x *= a;
        }
        return;
    }
    if (c.n == 1) {  // two letters: those two axes by the one factor
        f[0] = f[1] = f[2] = 1.0;
        for (int letter : axis_letters(c.axis)) f[letter] = c.values[0];
    } else {
        map_axes(c, 1.0, f);
    }
    if (m.host != nullptr) {
        MSH::scale_selected_faces(*m.host, 3, m.K, f[0], f[1], f[2], 1.0);
    } else {
        by_dimension(m.V, m.D, f, mul);
    }
}

// The pair (u, v) turned by an axis: X (y, z), Y (z, x), Z (x, y).
void pair_of(int axis, std::size_t& u, std::size_t& v) {
    u = axis == 0 ? 1 : axis == 1 ? 2 : 0;
    v = axis == 0 ? 2 : axis == 1 ? 0 : 1;
}

void turn_pairs(MSH& m, int axis, double c, double s) {
    if (m.D < 3) return;
    std::size_t u = 0, v = 0;
    pair_of(axis, u, v);
    const std::size_t d = static_cast<std::size_t>(m.D);
    for (std::size_t p = 0; p + d <= m.V.size(); p += d) {
        const double a = m.V[p + u];
        const double b = m.V[p + v];
        m.V[p + u] = c * a - s * b;
        m.V[p + v] = s * a + c * b;
    }
}

void rotate_about_axis(MSH& m, int axis, double degrees) {
    const double theta = rotation_sign(axis) * degrees * pi / 180.0;
    turn_pairs(m, axis, std::cos(theta), std::sin(theta));
}

// Exact quarter and half turns of the angle endings.
void rotate_exact(MSH& m, std::int32_t angle) {
    const int axis = (angle - 6) % 3;
    if (m.D < 3) return;
    if (angle <= 8 || (angle >= 12 && angle <= 14)) {  // PI and 180: both negated
        std::size_t u = 0, v = 0;
        pair_of(axis, u, v);
        const std::size_t d = static_cast<std::size_t>(m.D);
        for (std::size_t p = 0; p + d <= m.V.size(); p += d) {
            m.V[p + u] = -m.V[p + u];
            m.V[p + v] = -m.V[p + v];
        }
        return;
    }
    const double s = angle <= 11 ? rotation_sign(axis) : -rotation_sign(axis);
    turn_pairs(m, axis, 0.0, s);
}

// Rodrigues' rotation about an arbitrary axis; the rotation signs do not apply.
void rotate_axis_angle(MSH& m, double degrees, double ax, double ay, double az) {
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    if (length != 0.0) {
        ax /= length;
        ay /= length;
        az /= length;
    }
    if (m.D < 3) return;
    const double theta = degrees * pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const std::size_t d = static_cast<std::size_t>(m.D);
    for (std::size_t p = 0; p + d <= m.V.size(); p += d) {
        const double x = m.V[p], y = m.V[p + 1], z = m.V[p + 2];
        const double dot = ax * x + ay * y + az * z;
        const double cx = ay * z - az * y, cy = az * x - ax * z, cz = ax * y - ay * x;
        m.V[p] = x * c + cx * s + ax * dot * (1.0 - c);
        m.V[p + 1] = y * c + cy * s + ay * dot * (1.0 - c);
        m.V[p + 2] = z * c + cz * s + az * dot * (1.0 - c);
    }
}

void rotate_mesh(const Call& c, MSH& m) {
    if (c.n == 0) {
        rotate_exact(m, c.angle);
    } else if (c.n == 4) {
        rotate_axis_angle(m, c.values[0], c.values[1], c.values[2], c.values[3]);
    } else {
        const std::vector<int> letters = axis_letters(c.axis);
        for (std::size_t k = 0; k < letters.size() && k < c.n; ++k) rotate_about_axis(m, letters[k], c.values[k]);
    }
}

// Reverses the faces as a reflection does: a view's faces are its host's,
// so those it selects are reversed, not the view.
void reverse_faces(MSH& m) {
    if (m.host != nullptr) {
        MSH_TFORM::flip_selected_faces(*m.host, m.K);
    } else {
        MSH::flip(m);
    }
}

// Spatial components (at most three) of the vertices a change reaches.
std::int32_t spatial_components(const MSH& m) {
    const std::int32_t D = m.host != nullptr ? view_mode(m) : m.D;
    return std::clamp<std::int32_t>(D, 0, 3);
}

// Whether the scale turns the mesh inside out: an odd number of negative
// factors among its spatial axes (a zero factor flattens it; no reversal).
bool scale_mirrors(const Call& c, const MSH& m) {
    double f[3] = {1.0, 1.0, 1.0};
    if (c.n == 1 && c.axis >= 1 && c.axis <= 3) {
        f[c.axis - 1] = c.values[0];
    } else if (c.n == 1 && (c.axis == 0 || c.axis >= 10)) {
        f[0] = f[1] = f[2] = c.values[0];
    } else if (c.n == 1) {
        for (int letter : axis_letters(c.axis)) f[letter] = c.values[0];
    } else {
        map_axes(c, 1.0, f);
    }
    int negative = 0;
    for (std::int32_t k = 0; k < spatial_components(m); ++k) {
        if (f[k] == 0.0) return false;
        if (f[k] < 0.0) ++negative;
    }
    return negative % 2 == 1;
}

double determinant3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Whether the matrix turns the mesh inside out: a negative determinant (for
// the 16-value form the 4x4 determinant, whose sign is the sign of the
// Jacobian of x -> (Ax + t) / w wherever w is not 0).
bool matrix_mirrors(const Call& c, const MSH& m) {
    if (m.D < 3) return false;
    const std::vector<double>& a = c.values;
    if (c.n == 9) return determinant3(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]) < 0.0;
    // Laplace expansion along the last row.
    const double d = -a[12] * determinant3(a[1], a[2], a[3], a[5], a[6], a[7], a[9], a[10], a[11]) +
                     a[13] * determinant3(a[0], a[2], a[3], a[4], a[6], a[7], a[8], a[10], a[11]) -
                     a[14] * determinant3(a[0], a[1], a[3], a[4], a[5], a[7], a[8], a[9], a[11]) +
                     a[15] * determinant3(a[0], a[1], a[2], a[4], a[5], a[6], a[8], a[9], a[10]);
    return d < 0.0;
}

// Whether a resize to a negative size turns the mesh inside out: it does
// when the mesh has an extent along the axis to scale (else nothing moves).
bool resize_mirrors(const Call& c, MSH& m, int axis) {
    if (!(c.values[0] < 0.0)) return false;
    OBJ measured;
    std::int32_t D = 0;
    if (m.host != nullptr) {
        if (!MSH_TFORM::selected_bounds(m, measured, D)) return false;
    } else {
        if (m.D < 1 || m.V.empty()) return false;
        OBJ::compute_bounds(m.V, m.D, measured);
        D = m.D;
    }
    if (axis >= D) return false;
    const double extent = measured.bounds[static_cast<std::size_t>(4 * D + axis)];
    return extent != 0.0 && std::isfinite(extent) && std::isfinite(c.values[0] / extent);
}

void invert_mesh(const Call& c, MSH& m) {
    bool flips = true;
    if (c.axis >= 1 && c.axis <= 3) {
        const int axis = c.axis - 1;
        if (m.host != nullptr) {
            double s[4] = {1, 1, 1, 1};
            s[axis] = -1.0;
            MSH::scale_selected_faces(*m.host, -(axis + 1), m.K, s[0], s[1], s[2], s[3]);
        } else {
            by_stride(m.V, m.D, axis, -1.0, mul);
        }
    } else if (two_letter_code(c.axis)) {
        flips = false;
        double f[3] = {1, 1, 1};
        for (int letter : axis_letters(c.axis)) f[letter] = -1.0;
        if (m.host != nullptr) {
            MSH::scale_selected_faces(*m.host, 3, m.K, f[0], f[1], f[2], 1.0);
        } else {
            by_dimension(m.V, m.D, f, mul);
        }
    } else if (m.host != nullptr) {
        MSH::scale_selected_faces(*m.host, view_mode(m), m.K, -1.0, -1.0, -1.0, -1.0);
    } else {
        for (double& x : m.V) x = -x;
    }
    if (flips) reverse_faces(m);
}

void matrix_mesh(const Call& c, MSH& m) {
    if (m.D < 3) return;
    const std::vector<double>& a = c.values;
    const std::size_t d = static_cast<std::size_t>(m.D);
    for (std::size_t p = 0; p + d <= m.V.size(); p += d) {
        const double x = m.V[p], y = m.V[p + 1], z = m.V[p + 2];
        if (c.n == 16) {
            double nx = a[0] * x + a[1] * y + a[2] * z + a[3];
            double ny = a[4] * x + a[5] * y + a[6] * z + a[7];
            double nz = a[8] * x + a[9] * y + a[10] * z + a[11];
            const double w = a[12] * x + a[13] * y + a[14] * z + a[15];
            if (!(w == 1.0)) {
                nx /= w;
                ny /= w;
                nz /= w;
            }
            m.V[p] = nx, m.V[p + 1] = ny, m.V[p + 2] = nz;
        } else {
            m.V[p] = a[0] * x + a[1] * y + a[2] * z;
            m.V[p + 1] = a[3] * x + a[4] * y + a[5] * z;
            m.V[p + 2] = a[6] * x + a[7] * y + a[8] * z;
        }
    }
}

// ---- shape operations ----

void translate_scale_shape(const Call& c, SHP& s, bool scale) {
    auto apply = [&](double& x, double a) { x = scale ? x * a : x + a; };
    if (c.n == 2) {
        if (s.D < 2) return;
        const double a = c.axis == 6 ? c.values[1] : c.values[0];
        const double b = c.axis == 6 ? c.values[0] : c.values[1];
        const std::size_t d = static_cast<std::size_t>(s.D);
        for (std::size_t p = 0; p + d <= s.V.size(); p += d) {
            apply(s.V[p], a);
            apply(s.V[p + 1], b);
        }
        return;
    }
    if (c.axis == 1 || c.axis == 2) {
        const int axis = c.axis - 1;
        if (s.D <= axis) return;
        const std::size_t d = static_cast<std::size_t>(s.D);
        for (std::size_t p = static_cast<std::size_t>(axis); p < s.V.size(); p += d) apply(s.V[p], c.values[0]);
        return;
    }
    for (double& x : s.V) apply(x, c.values[0]);  // uniform scaling
}

void rotate_shape(const Call& c, SHP& s) {
    if (c.n == 3) {
        SHP_TFORM::rotate_about_point(s, c.values[0], c.values[1], c.values[2]);
        return;
    }
    if (s.D != 2) return;
    double cs = 0.0, sn = 0.0;
    if (c.n == 1) {
        const double theta = c.values[0] * pi / 180.0;
        cs = std::cos(theta);
        sn = std::sin(theta);
    } else if (c.angle == 1 || c.angle == 3) {
        cs = -1.0;
    } else if (c.angle == 2) {
        sn = 1.0;
    } else {
        sn = -1.0;  // 270 and N90
    }
    for (std::size_t p = 0; p + 2 <= s.V.size(); p += 2) {
        const double x = s.V[p], y = s.V[p + 1];
        if (c.n == 1) {
            s.V[p] = cs * x - sn * y;
            s.V[p + 1] = sn * x + cs * y;
        } else {  // exact: no rounding from sine and cosine
            s.V[p] = cs != 0.0 ? -x : -sn * y;
            s.V[p + 1] = cs != 0.0 ? -y : sn * x;
        }
    }
}

void invert_shape(const Call& c, SHP& s) {
    if (c.axis == 1 || c.axis == 2) {
        const int axis = c.axis - 1;
        if (s.D > axis) {
            const std::size_t d = static_cast<std::size_t>(s.D);
            for (std::size_t p = static_cast<std::size_t>(axis); p < s.V.size(); p += d) s.V[p] = -s.V[p];
        }
        SHP_TFORM::FLIP(s);
        return;
    }
    for (double& x : s.V) x = -x;  // a half-turn: the orientation stays
}

// Bounds of an outline with its own D; false when it has no points.
bool shape_bounds(SHP& s) {
    if (s.D < 1 || s.V.empty()) return false;
    OBJ::compute_bounds(s.V, s.D, s);
    return true;
}

void align_shape(const Call& c, SHP& s) {
    if (s.D < 2 || !shape_bounds(s)) return;
    const std::size_t block = c.id == OP_C ? 2 : c.id == OP_Z ? 0 : 1;
    const std::size_t d = static_cast<std::size_t>(s.D);
    const double ax = s.bounds[block * d];
    const double ay = s.bounds[block * d + 1];
    const bool x = c.axis != 2;
    const bool y = c.axis != 1;
    for (std::size_t p = 0; p + d <= s.V.size(); p += d) {
        if (x) s.V[p] -= ax;
        if (y) s.V[p + 1] -= ay;
    }
}

// Factor of a resize; false when the extent is zero or not finite.
bool resize_factor(double size, double extent, double& factor) {
    if (extent == 0.0 || !std::isfinite(extent)) return false;
    factor = size / extent;
    return std::isfinite(factor);
}

void resize_shape(const Call& c, SHP& s) {
    const int axis = c.id == OP_W ? 0 : 1;
    if (s.D <= axis || !shape_bounds(s)) return;
    double f = 0.0;
    if (!resize_factor(c.values[0], s.bounds[4 * static_cast<std::size_t>(s.D) + static_cast<std::size_t>(axis)], f))
        return;
    for (double& x : s.V) x *= f;
}

void matrix_shape(const Call& c, SHP& s) {
    if (s.D < 2) return;
    const std::vector<double>& a = c.values;
    const std::size_t d = static_cast<std::size_t>(s.D);
    for (std::size_t p = 0; p + d <= s.V.size(); p += d) {
        const double x = s.V[p], y = s.V[p + 1];
        if (c.n == 9) {
            double nx = a[0] * x + a[1] * y + a[2];
            double ny = a[3] * x + a[4] * y + a[5];
            const double w = a[6] * x + a[7] * y + a[8];
            if (!(w == 1.0)) {
                nx /= w;
                ny /= w;
            }
            s.V[p] = nx, s.V[p + 1] = ny;
        } else {
            s.V[p] = a[0] * x + a[1] * y;
            s.V[p + 1] = a[2] * x + a[3] * y;
        }
    }
}

// ---- groups ----

// Group minimum and maximum per axis (x, y, z); +inf / -inf when nothing was measured.
struct GroupBounds {
    double min[3] = {inf, inf, inf};
    double max[3] = {-inf, -inf, -inf};
    void take(const std::vector<double>& bounds, std::int32_t D, int axes) {
        const std::size_t d = static_cast<std::size_t>(D);
        for (int k = 0; k < axes && k < D; ++k) {
            min[k] = std::min(min[k], bounds[static_cast<std::size_t>(k)]);
            max[k] = std::max(max[k], bounds[d + static_cast<std::size_t>(k)]);
        }
    }
    double offset(KeywordId id, int k) const {
        if (id == OP_C) return -(min[k] + 0.5 * (max[k] - min[k]));
        return id == OP_Z ? -min[k] : -max[k];
    }
};

int resize_axis(KeywordId id) { return id == OP_W ? 0 : id == OP_H ? 1 : 2; }

}  // namespace

void mesh_geometry(const Call& c, MSH& m) {
    // A scale, matrix or resize with a negative determinant mirrors the mesh:
    // its faces are reversed as a reflection's are, so it stays outward.
    bool mirrors = false;
    if (c.id == OP_S) mirrors = scale_mirrors(c, m);
    if (c.id == OP_MM) mirrors = matrix_mirrors(c, m);
    if (c.id == OP_W || c.id == OP_H || c.id == OP_D) {
        mirrors = resize_mirrors(c, m, resize_axis(c.id)) && spatial_components(m) % 2 == 1;
    }
    // Only translations keep the coordinates of a mesh before it moved far away.
    if (c.id != OP_T) m.near_V = std::vector<double>();
    bool flags[3];
    switch (c.id) {
        case OP_T:
            translate_mesh(c, m);
            break;
        case OP_S:
            scale_mesh(c, m);
            break;
        case OP_R:
            rotate_mesh(c, m);
            break;
        case OP_I:
            invert_mesh(c, m);
            break;
        case OP_C:
            axis_flags(c.axis, flags);
            MSH::centre(m, flags[0], flags[1], flags[2]);
            break;
        case OP_Z:
            axis_flags(c.axis, flags);
            MSH_TFORM::move_min_to_origin(m, flags[0], flags[1], flags[2]);
            break;
        case OP_NZ:
            axis_flags(c.axis, flags);
            MSH_TFORM::move_max_to_origin(m, flags[0], flags[1], flags[2]);
            break;
        case OP_W:
            MSH::fit_size_x(m, c.values[0]);
            break;
        case OP_H:
            MSH::fit_size_y(m, c.values[0]);
            break;
        case OP_D:
            MSH::fit_size_z(m, c.values[0]);
            break;
        case OP_MM:
            matrix_mesh(c, m);
            break;
        case OP_Q:
            quaternion_rotate(m, c.values[0], c.values[1], c.values[2], c.values[3]);
            break;
        default:
            break;
    }
    if (mirrors) reverse_faces(m);
}

void shape_geometry(const Call& c, SHP& s) {
    switch (c.id) {
        case OP_T:
            translate_scale_shape(c, s, false);
            break;
        case OP_S:
            translate_scale_shape(c, s, true);
            break;
        case OP_R:
            rotate_shape(c, s);
            break;
        case OP_I:
            invert_shape(c, s);
            break;
        case OP_C:
        case OP_Z:
        case OP_NZ:
            align_shape(c, s);
            break;
        case OP_W:
        case OP_H:
            resize_shape(c, s);
            break;
        case OP_MM:
            matrix_shape(c, s);
            break;
        default:
            break;
    }
}

void mesh_group(const Call& c, const std::vector<Entity*>& members) {
    const std::vector<MSH*> meshes = CORE::collect_mesh_values(c.frame, members);
    GroupBounds group;
    for (MSH* m : meshes) {
        if (m == nullptr) continue;
        OBJ measured;
        std::int32_t D = 0;
        if (m->host != nullptr) {
            // A view measures the host vertices it selects, not its own empty list.
            if (!MSH_TFORM::selected_bounds(*m, measured, D)) continue;
        } else {
            if (m->D < 1 || m->V.empty()) continue;
            OBJ::compute_bounds(m->V, m->D, *m);
            measured.bounds = m->bounds;
            D = m->D;
        }
        group.take(measured.bounds, D, 3);
    }
    if (c.id == OP_C || c.id == OP_Z || c.id == OP_NZ) {
        bool flags[3];
        axis_flags(c.axis, flags);
        double o[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            if (!flags[k]) continue;
            o[k] = group.offset(c.id, k);
            if (!std::isfinite(o[k])) o[k] = 0.0;  // no member reaches that axis
        }
        for (MSH* m : meshes) {
            if (m == nullptr) continue;
            if (m->host != nullptr) {
                MSH::translate_selected_faces(*m->host, 3, m->K, o[0], o[1], o[2], 0.0);
            } else {
                by_dimension(m->V, m->D, o, add);
            }
        }
        return;
    }
    const int axis = resize_axis(c.id);
    double f = 0.0;
    if (!resize_factor(c.values[0], group.max[axis] - group.min[axis], f)) return;
    for (MSH* m : meshes) {
        if (m == nullptr) continue;
        if (m->host != nullptr) {
            MSH::scale_selected_faces(*m->host, view_mode(*m), m->K, f, f, f, f);
        } else {
            for (double& x : m->V) x *= f;
        }
        // A negative factor mirrors the member when an odd number of its axes turn.
        if (f < 0.0 && spatial_components(*m) % 2 == 1) reverse_faces(*m);
    }
}

void shape_group(const Call& c, const std::vector<Entity*>& members) {
    const std::vector<SHP*> shapes = CORE::collect_shape_values(c.frame, members);
    GroupBounds group;
    for (SHP* s : shapes) {
        if (s != nullptr && shape_bounds(*s)) group.take(s->bounds, s->D, 2);
    }
    if (c.id == OP_C || c.id == OP_Z || c.id == OP_NZ) {
        const bool x = c.axis == 0 || c.axis == 1 || c.axis == 4 || c.axis == 6;
        const bool y = c.axis == 0 || c.axis == 2 || c.axis == 4 || c.axis == 6;
        double dx = x ? group.offset(c.id, 0) : 0.0;
        double dy = y ? group.offset(c.id, 1) : 0.0;
        if (!std::isfinite(dx)) dx = 0.0;
        if (!std::isfinite(dy)) dy = 0.0;
        for (SHP* s : shapes) {
            if (s == nullptr || s->D < 2) continue;
            const std::size_t d = static_cast<std::size_t>(s->D);
            for (std::size_t p = 0; p + d <= s->V.size(); p += d) {
                s->V[p] += dx;
                s->V[p + 1] += dy;
            }
        }
        return;
    }
    const int axis = resize_axis(c.id);
    double f = 0.0;
    if (!resize_factor(c.values[0], group.max[axis] - group.min[axis], f)) return;
    for (SHP* s : shapes) {
        if (s != nullptr) {
            for (double& x : s->V) x *= f;
        }
    }
}

}  // namespace TFORM
