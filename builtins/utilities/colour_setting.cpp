// Colour setting: the HSB to RGB conversion shared with the analytic
// colourisation, uniform colours from a hue, per-vertex alpha, and the
// colours of outlines.
#include <algorithm>

#include "builtins/utilities/transform_grammar.h"
#include "core/msh_faces.h"

// These three globals are the return channel of hsb_to_rgb, which overwrites all of them on each
// call. Callers read them straight afterwards, since another conversion in between would replace
// the colour.
double hsb_red = 0.0;
double hsb_green = 0.0;
double hsb_blue = 0.0;

namespace {

double clamp_unit(double value) {
    if (value > 1.0) return 1.0;
    if (value < 0.0) return 0.0;
    return value;
}

// Colour list of `count` entries resized to four values per vertex and
// filled with the default grey of alpha `alpha_fill` when it is not complete.
void complete_colours(std::vector<double>& colours, std::size_t vertices, double alpha_fill) {
    if (colours.size() == 4 * vertices) {
        return;
    }
    colours.assign(4 * vertices, 0.75);
    for (std::size_t v = 0; v < vertices; ++v) {
        colours[4 * v + 3] = alpha_fill;
    }
}

void set_every_alpha(std::vector<double>& colours, const std::vector<double>& coordinates, std::int32_t D,
                     double alpha) {
    if (coordinates.empty() || D < 1) {
        return;
    }
    const std::size_t n = coordinates.size() / static_cast<std::size_t>(D);
    // Makes sure every vertex has an alpha slot before the loop writes to it. A colour list of the
    // wrong length is replaced by grey, so its former colours are lost.
    complete_colours(colours, n, 0.75);
    for (std::size_t v = 0; v < n; ++v) {
        colours[4 * v + 3] = alpha;
    }
}

void uniform_colour(MSH& mesh) {
    if (mesh.host != nullptr) {
        MSH::colour_selected_faces(*mesh.host, mesh.K, hsb_red, hsb_green, hsb_blue, 1.0);
    } else {
        MSH::set_colour(mesh, hsb_red, hsb_green, hsb_blue, 1.0);
    }
}

bool has_colourable_vertices(const MSH& mesh) {
    // A fragment view may have no coordinates of its own, so vertices in its host count as well.
    return !mesh.V.empty() || (mesh.host != nullptr && !mesh.host->V.empty());
}

}  // namespace

namespace MISC {

void hsb_to_rgb(double hue, double saturation, double brightness) {
    const double v = brightness;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    if (saturation == 0.0) {
        r = g = b = v;
    } else {
        // The circle is cut into six sectors of 60 degrees. In each, one channel sits at v, one at
        // m = v - k, and the third slides between them. A hue of 1/12 at full saturation and
        // brightness is 30 degrees, with k = 1 and m = 0, and gives (1, 0.5, 0).
        const double H = hue * 360.0;
        const double k = saturation * v;
        const double m = v - k;
        if (H < 60.0) {
            r = v, g = m + k * H / 60.0, b = m;
        } else if (H < 120.0) {
            r = m + k * (120.0 - H) / 60.0, g = v, b = m;
        } else if (H < 180.0) {
            r = m, g = v, b = m + k * (H - 120.0) / 60.0;
        } else if (H < 240.0) {
            r = m, g = m + k * (240.0 - H) / 60.0, b = v;
        } else if (H < 300.0) {
            r = m + k * (H - 240.0) / 60.0, g = m, b = v;
        } else if (H <= 360.0) {
            r = v, g = m, b = m + k * (360.0 - H) / 60.0;
        }  // beyond a full turn, or NaN: black
    }
    hsb_red = clamp_unit(r);
    hsb_green = clamp_unit(g);
    hsb_blue = clamp_unit(b);
}

}  // namespace MISC

namespace MSH_TFORM {

MSH& set_colour_hue(MSH& mesh, double hue) { return set_colour_hsb(mesh, hue, 1.0, 1.0); }

MSH& set_colour_hsb(MSH& mesh, double hue, double saturation, double brightness) {
    if (!has_colourable_vertices(mesh)) {
        return mesh;
    }
    // Must run before uniform_colour, which takes no colour argument and reads the three globals.
    MISC::hsb_to_rgb(hue, saturation, brightness);
    uniform_colour(mesh);
    return mesh;
}

MSH& set_alpha(MSH& mesh, double alpha) {
    set_every_alpha(mesh.C, mesh.V, mesh.D, alpha);
    return mesh;
}

MSH& set_alpha_selected_faces(MSH& mesh, const std::vector<std::int32_t>& tags, double alpha) {
    if (mesh.V.empty() || mesh.D < 1) {
        return mesh;
    }
    if (mesh.T == 0) {
        // For polygons I[0] holds the number of faces. It must equal the number of tags, because
        // the loop below indexes K by face number.
        if (mesh.I.empty() || mesh.I[0] < 0 || static_cast<std::size_t>(mesh.I[0]) != mesh.K.size()) {
            return mesh;
        }
    } else if (mesh.T >= 2) {
        // With a fixed face size the number of faces is the list length over T: 12 indices at T =
        // 4 need 3 tags.
        if (mesh.I.size() / static_cast<std::size_t>(mesh.T) != mesh.K.size()) {
            return mesh;
        }
    } else {
        return mesh;
    }
    const std::size_t n = mesh.V.size() / static_cast<std::size_t>(mesh.D);
    // Colours created here start with alpha 1, where set_every_alpha passes 0.75, so vertices
    // outside the chosen faces end up at 1.
    complete_colours(mesh.C, n, 1.0);
    MSH_FACES::for_each_face(mesh.I, mesh.T, [&](std::int64_t f, const std::int32_t* corners, std::int32_t size) {
        if (std::find(tags.begin(), tags.end(), mesh.K[static_cast<std::size_t>(f)]) == tags.end()) {
            return;
        }
        for (std::int32_t c = 0; c < size; ++c) {
            if (corners[c] >= 0 && static_cast<std::size_t>(corners[c]) < n) {
                // Alpha belongs to the vertex, so a neighbouring face that is not selected changes
                // too where it shares this corner.
                mesh.C[4 * static_cast<std::size_t>(corners[c]) + 3] = alpha;
            }
        }
    });
    return mesh;
}

}  // namespace MSH_TFORM

namespace SHP_TFORM {

SHP& fill_colour(SHP& shape, double r, double g, double b, double a) {
    if (shape.V.empty() || shape.D < 1) {
        return shape;
    }
    const std::size_t n = shape.V.size() / static_cast<std::size_t>(shape.D);
    // The old contents need no clearing, since the loop overwrites all four values of each vertex.
    shape.C.resize(4 * n);
    for (std::size_t v = 0; v < n; ++v) {
        shape.C[4 * v] = r;
        shape.C[4 * v + 1] = g;
        shape.C[4 * v + 2] = b;
        shape.C[4 * v + 3] = a;
    }
    return shape;
}

SHP& set_alpha(SHP& shape, double alpha) {
    set_every_alpha(shape.C, shape.V, shape.D, alpha);
    return shape;
}

}  // namespace SHP_TFORM
