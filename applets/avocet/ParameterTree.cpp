// The parameter description of the Avocet applet: the fixed tree of ParameterTree.def, then the
// design's registers and selected design parameters when asked for.
#include "AllowedValues.h"
#include "AvocetApplet.h"

#define KALT_TREE_NO_UNIT ""
#include "tree/ParameterTree.h"

namespace avocet {

namespace {

#define KALT_TREE_DEF "ParameterTree.def"
#include "tree/TreeRows.inc"
#undef KALT_TREE_DEF

static_assert(kalt::applets::tree::categoryCount(kTreeRows) == 31, "the description has 31 categories");
static_assert(kalt::applets::tree::parameterCount(kTreeRows) == 166, "the description has 166 parameters");

} // namespace

void FgHxWrapperImpl::buildParameterInfoTree() {
    kalt::applets::tree::buildParameterTree(*this, kTreeRows, directIdByName);
}

} // namespace avocet
