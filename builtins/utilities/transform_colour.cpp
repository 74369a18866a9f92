// Colour, alpha and identifier words of the transform grammar on meshes and
// outlines; a fragment view is coloured through its host's selected faces.

#include "builtins/utilities/transform_operations.h"
#include "builtins/utilities/transform_texts.h"
#include "core/entity_cache.h"
#include "interpreter/diagnostics.h"
#include "interpreter/marshalling.h"
#include "core/util.h"

namespace TFORM {

namespace {

// Colour mode of a measure word: 0 for A, 1 for HSB(A), 2 for RGB(A).
std::int32_t colour_mode(KeywordId id) {
    if (id == OP_A) return 0;
    // Any word other than A, HSB and HSBA gets mode 2, not just RGB and RGBA.
    return id == OP_HSB || id == OP_HSBA ? 1 : 2;
}

// The first argument must be a string; mesh_colour tests that before calling.
void analytic(const Call& c, MSH& mesh) {
    const std::string& measure = string_value(c.args[0])->value;
    analytic_colouriser(mesh, measure, colour_mode(c.id));
}

// For a view the colour lands on the host, with the view's K passed along as the selection.
void give_colour(MSH& mesh, double r, double g, double b, double a) {
    if (mesh.host != nullptr) {
        MSH::colour_selected_faces(*mesh.host, mesh.K, r, g, b, a);
    } else {
        MSH::set_colour(mesh, r, g, b, a);
    }
}

}  // namespace

void mesh_colour(const Call& c, MSH& mesh) {
    // A lone string names a measure to colour by, so it is handled before the numeric cases read
    // c.values.
    if (c.n == 1 && string_value(c.args[0]) != nullptr) {
        analytic(c, mesh);
        return;
    }
    const std::vector<double>& a = c.values;
    switch (c.id) {
        case OP_RGB:
        case OP_RGBA:
            // One value is a grey: RGB(0.5) gives (0.5, 0.5, 0.5) with alpha 1. Three values also
            // take alpha 1; a fourth replaces it.
            if (c.n == 1)
                give_colour(mesh, a[0], a[0], a[0], 1.0);
            else
                give_colour(mesh, a[0], a[1], a[2], c.n == 4 ? a[3] : 1.0);
            break;
        case OP_HSB:
        case OP_HSBA:
            if (c.n == 1) {
                MSH_TFORM::set_colour_hue(mesh, a[0]);
            } else if (c.n == 3) {
                MSH_TFORM::set_colour_hsb(mesh, a[0], a[1], a[2]);
            } else if (!mesh.V.empty() || (mesh.host != nullptr && !mesh.host->V.empty())) {
                // hsb_to_rgb leaves its result in the shared hsb_red, hsb_green and hsb_blue, so
                // they are read straight after it. Without vertices in the mesh or its host, the
                // conversion is skipped.
                MISC::hsb_to_rgb(a[0], a[1], a[2]);
                give_colour(mesh, hsb_red, hsb_green, hsb_blue, a[3]);
            }
            break;
        case OP_A:
            if (mesh.host != nullptr)
                MSH_TFORM::set_alpha_selected_faces(*mesh.host, mesh.K, a[0]);
            else
                MSH_TFORM::set_alpha(mesh, a[0]);
            break;
        default:
            break;
    }
}

void shape_colour(const Call& c, SHP& shape) {
    const std::vector<double>& a = c.values;
    switch (c.id) {
        case OP_RGB:
        case OP_RGBA:
            if (c.n == 1)
                SHP_TFORM::fill_colour(shape, a[0], a[0], a[0], 1.0);
            else
                SHP_TFORM::fill_colour(shape, a[0], a[1], a[2], c.n == 4 ? a[3] : 1.0);
            break;
        case OP_HSB:
        case OP_HSBA:
            // Leaving early for an empty outline also keeps the shared hsb_ values as they were.
            if (shape.V.empty()) break;
            if (c.n == 1)
                MISC::hsb_to_rgb(a[0], 1.0, 1.0);
            else
                MISC::hsb_to_rgb(a[0], a[1], a[2]);
            // A hue alone was converted at full saturation and brightness, so HSB(h) fills as
            // HSB(h, 1, 1) with alpha 1.
            SHP_TFORM::fill_colour(shape, hsb_red, hsb_green, hsb_blue, c.n == 4 ? a[3] : 1.0);
            break;
        case OP_A:
            SHP_TFORM::set_alpha(shape, a[0]);
            break;
        default:
            break;
    }
}

void mesh_identifier(const Call& c, MSH& mesh) {
    const std::string& name = string_value(c.args[0])->value;
    UTIL::print_line(UTIL::concat(TEXT::identifier_prefix, name, TEXT::identifier_suffix));
    // The identifier line is printed even when there is no root or cache; only the tagging is
    // skipped.
    DTS* root = DTS::root(c.frame);
    if (root == nullptr || root->cache == nullptr) return;
    // The lookup comes before the mesh is checked, so the name is registered even if the mesh ends
    // up untagged.
    const int tag = CORE::find_or_add_identifier(*root->cache, name, true);
    // Only count-prefixed polygons are tagged; a face count larger than the
    // list could hold marks a damaged list, which is left alone.
    if (mesh.T != 0 || mesh.I.empty() || mesh.I[0] < 0 || static_cast<std::size_t>(mesh.I[0]) > mesh.I.size() - 1) {
        return;
    }
    // K gets one tag per face, replacing its old contents: with I[0] of 6 it becomes six copies of
    // tag.
    mesh.K.assign(static_cast<std::size_t>(mesh.I[0]), tag);
}

}  // namespace TFORM
