// The parameter description of the Godwit applet: the fixed tree of ParameterTree.def, then the
// design's registers and selected design parameters when asked for.
#include "AllowedValues.h"
#include "GodwitApplet.h"

#include "tree/ParameterTree.h"

namespace godwit {

namespace {

#define KALT_TREE_DEF "ParameterTree.def"
#include "tree/TreeRows.inc"
#undef KALT_TREE_DEF

static_assert(kalt::applets::tree::categoryCount(kTreeRows) == 30, "the description has 30 categories");
static_assert(kalt::applets::tree::parameterCount(kTreeRows) == 149, "the description has 149 parameters");

} // namespace

void FgHxWrapperImpl::buildParameterInfoTree() {
    kalt::applets::tree::buildParameterTree(*this, kTreeRows, directIdByName);
}

} // namespace godwit
