// The parameter description of the Merlin applet: the fixed tree of ParameterTree.def, then the
// design's registers and selected design parameters when asked for.
#include "AllowedValues.h"
#include "MerlinApplet.h"

#define KALT_TREE_NO_UNIT ""
#include "tree/ParameterTree.h"

namespace merlin {

namespace {

#define KALT_TREE_DEF "ParameterTree.def"
#include "tree/TreeRows.inc"
#undef KALT_TREE_DEF

static_assert(kalt::applets::tree::categoryCount(kTreeRows) == 29, "the description has 29 categories");
static_assert(kalt::applets::tree::parameterCount(kTreeRows) == 147, "the description has 147 parameters");

} // namespace

void FgHxWrapperImpl::buildParameterInfoTree() {
    kalt::applets::tree::buildParameterTree(*this, kTreeRows, directIdByName);
}

} // namespace merlin
