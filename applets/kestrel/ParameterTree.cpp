// The parameter description of the Kestrel applet: the fixed tree of ParameterTree.def, then the
// design's registers and selected design parameters when asked for.
#include "AllowedValues.h"
#include "KestrelApplet.h"

#include "tree/ParameterTree.h"

namespace kestrel {

namespace {

#define KALT_TREE_DEF "ParameterTree.def"
#include "tree/TreeRows.inc"
#undef KALT_TREE_DEF

static_assert(kalt::applets::tree::categoryCount(kTreeRows) == 31, "the description has 31 categories");
static_assert(kalt::applets::tree::parameterCount(kTreeRows) == 152, "the description has 152 parameters");

} // namespace

void FgHxWrapperImpl::buildParameterInfoTree() {
    kalt::applets::tree::buildParameterTree(*this, kTreeRows, directIdByName);
}

} // namespace kestrel
