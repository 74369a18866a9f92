// The kernel's stages that the element assembly runs, in its order: settings
// reset and kernel directives, assembly, the mesh pair and its finishing, the
// post directives, the #POST operation and the unit directive. The kernel
// sits above this layer and runs the interop commands; it fills `stages` once
// at start-up. An element whose stages are not wired builds nothing and is
// reported as a failed element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/msh.h"
#include "interpreter/evaluation.h"

namespace INTEROP {

struct KernelStages {
    void (*reset_kernel_settings)(bool no_optimisation, bool no_booleans) = nullptr;
    void (*apply_kernel_directives)(const std::vector<std::string>& directives) = nullptr;
    EvaluationResult (*assemble_mesh)(const std::string& script_text) = nullptr;
    // The polygon mesh and the triangle mesh of a result (exactly two meshes when built).
    std::vector<MSH> (*make_mesh_pair)(const MSH& mesh, const std::vector<MSH>& parts) = nullptr;
    void (*finalise_mesh_pair)(MSH& polygons, MSH& triangles, std::int32_t mode) = nullptr;
    void (*apply_post_directives)(const std::vector<std::string>& directives, MSH& polygons, MSH& triangles) = nullptr;
    void (*run_post_operation)(const std::vector<std::string>& directives, const std::vector<std::string>& parameters,
                               MSH& polygons, MSH& triangles, const std::vector<std::string>& identifiers) = nullptr;
    void (*apply_unit_directive)(const std::vector<std::string>& directives, MSH& polygons, MSH& triangles) = nullptr;

    // True when every stage is wired.
    bool complete() const;
};

// The one stage record, constant-initialised empty before any code runs.
extern KernelStages stages;

// Wires the prefix restore of this layer into the interpreter's seam
// (interpreter/entry_points.h). Called once at start-up; again changes nothing.
void connect_interpreter();

}  // namespace INTEROP
