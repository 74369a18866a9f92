#pragma once
// The glyph and text constructors: CHARACTER-2D, TEXT-2D, CHARACTER-3D,
// TEXT-3D and their B- and R- names, which build exactly the plain forms.
// Internal to builtins/constructors/.

#include "builtins/constructors/constructor_call.h"

namespace PRIM {

// The cases of CHARACTER-2D to R-TEXT-2D (outlines) and CHARACTER-3D to
// R-TEXT-3D (solids); no_case for any other id.
CaseOutcome run_text_case(ConstructorCall& call);

// The bare forms of the same ids: the letter A and the text "KETH", into
// shape (the outlines) or mesh (the solids); false for any other id.
bool build_text_default(KeywordId id, MSH& mesh, SHP& shape);

}  // namespace PRIM
