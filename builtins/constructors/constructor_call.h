#pragma once
// One parametric constructor call as the cases see it: the classified
// arguments, the working result records and the three reports with which a
// case rejects the call. Internal to builtins/constructors/.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "core/msh.h"
#include "core/shp.h"
#include "vocabulary/keyword.h"

namespace PRIM {

// Classification of every argument, one entry per argument in call order
// (vectors, so that any number of arguments can be tested).
struct ArgumentClasses {
    std::vector<double> d;              // INT, DBL, LNG as double; 0 otherwise
    std::vector<std::int32_t> i;        // value of an INT; 0 otherwise
    std::vector<std::uint8_t> numeric;  // INT, DBL or LNG
    std::vector<std::uint8_t> integer;  // INT only
    std::vector<std::uint8_t> text;     // STR
    std::vector<const SHP*> shape;      // the SHP value of an SHP argument, else null
    std::vector<const MSH*> mesh;       // the MSH value of an MSH argument, else null
    bool all_numeric = true;            // also with no arguments
    bool all_shapes = true;             // also with no arguments

    static ArgumentClasses classify(const std::vector<Entity*>& arguments);
    std::size_t count() const { return d.size(); }
};

// Which reports a case prints when it rejects a call, in the fixed order
// cardinality, types, forms.
enum class CountRejection { cardinality_types_forms, cardinality_forms, cardinality_only, forms_only };
enum class TypeRejection { types_forms, forms_only };

enum class CaseOutcome {
    built,     // the result records hold what the generator made (maybe empty)
    rejected,  // the case printed its reports
    no_case,   // no case exists for the id (yet): the failure line alone
};

struct ConstructorCall {
    DTS* scope = nullptr;
    KeywordId id = KEYWORD_NONE;
    const std::string& name;
    const std::vector<Entity*>& arguments;
    ArgumentClasses args;
    MSH& result_mesh;
    SHP& result_shape;

    // Slot tests: a DBL slot takes an INT, DBL or LNG; an INT slot only an INT.
    // `kinds` holds one letter per argument, 'D' or 'I'; false when the count differs.
    bool matches(std::string_view kinds) const;

    // The three reports.
    void report_cardinality(std::string_view counts) const;
    void report_types() const;
    void report_forms(std::span<const std::string_view> signatures) const;
    void report_forms(std::initializer_list<std::string_view> signatures) const;

    // Prints the chain of a count rejection or a type rejection.
    void reject_count(CountRejection chain, std::string_view counts,
                      std::span<const std::string_view> signatures) const;
    void reject_type(TypeRejection chain, std::span<const std::string_view> signatures) const;
};

// One accepted form of a case: its slot kinds and what it builds.
struct CaseForm {
    std::string_view kinds;
    std::function<void()> build;
};

// Runs the form whose slot count equals the argument count; a count that no
// form has, or arguments that do not fit the form, reject the call with the
// given chains.
CaseOutcome run_forms(const ConstructorCall& call, std::span<const CaseForm> forms, CountRejection count_chain,
                      TypeRejection type_chain, std::string_view counts, std::span<const std::string_view> signatures);

// The cases of the plain solids (CUBE to C-ELLIPSOID, O-CUBE, M-O-CUBE and
// S-CUBE); no_case for any other id.
CaseOutcome run_plain_solid_case(ConstructorCall& call);

// The default solid of a bare plain-solid keyword (the same ids) into mesh;
// nothing for any other id.
void build_plain_solid_default(KeywordId id, MSH& mesh, SHP& shape);

// The cases of the extrusions (EXTRUSION-XYZ, -X, -Y, -Z); no_case for any
// other id.
CaseOutcome run_extrusion_case(ConstructorCall& call);

// The cases of the 2-D shapes (BOX-2D to R-RAIL-2D and LINE to O-R-RAIL-2D);
// no_case for any other id.
CaseOutcome run_shape_case(ConstructorCall& call);

// The cases of TOROID, REVOLUTION, P-REVOLUTION and the planar rails (RAIL-XY
// to O-RAIL-YZ); no_case for any other id.
CaseOutcome run_sweep_case(ConstructorCall& call);

// The profile's first RGBA colour on every vertex of the solid; nothing when
// the profile has no colour.
void colour_from_profile(MSH& mesh, const SHP& profile);

// The cases of the bevelled and rounded solids (B-CUBE to R-HEXAHEDRON and
// B-P-CONE to R-P-CYLICONE); no_case for any other id.
CaseOutcome run_bevelled_solid_case(ConstructorCall& call);

// The default solid of a bare bevelled or rounded keyword (the same ids)
// into out; false for any other id.
bool build_bevelled_solid_default(KeywordId id, MSH& out);

// The cases of the subdivided solids, boxes and spheres (S-CONE to R-O-CUBE
// and S-P-CONE to GEOSPHERE); no_case for any other id.
CaseOutcome run_subdivided_case(ConstructorCall& call);

// The default solid of a bare subdivided keyword (the same ids) into out;
// false for any other id.
bool build_subdivided_default(KeywordId id, MSH& out);

// Stores the result in the root frame's store and returns a new entity for
// it: the MSH (moved in, convex flag from the keyword) when it has
// coordinates, else a copy of the SHP when it has points; null when both are
// empty or the frame reaches no store.
Entity* store_result(DTS* scope, KeywordId id, MSH& mesh, const SHP& shape);

// Post-steps on a result mesh (three coordinates per vertex).
void scale_mesh(MSH& mesh, double sx, double sy, double sz);
void move_mesh(MSH& mesh, double tx, double ty, double tz);

}  // namespace PRIM
