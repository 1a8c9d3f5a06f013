// What the shared applet handlers take from the framework: the setter contract, the checks of
// outputs and allowed values, the design-parameter handles, the error codes and the
// description-node updates. Each shared capability includes this once instead of naming the
// framework on every line.
#pragma once

#include "wrapper/CommonSdkHandlers.h"
#include "wrapper/EnumValueEntry.h"
#include "wrapper/HxParameter.h"
#include "wrapper/NodeAccess.h"
#include "wrapper/SdkIds.h"

namespace kalt::applets {

namespace codes = kalt::framework::codes;

using kalt::framework::checkedOut;
using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;
using kalt::framework::HxReadable;
using kalt::framework::HxWritable;
using kalt::framework::isAllowed;
using kalt::framework::LimitUpdater;
using kalt::framework::refresh;
using kalt::framework::refreshLimits;
using kalt::framework::requireAllowed;
using kalt::framework::runSetter;
using kalt::framework::setNodeAccess;
using kalt::framework::setNodeMax;
using kalt::framework::setNodeMaxDouble;
using kalt::framework::setNodeMin;
using kalt::framework::throwIfFailed;

} // namespace kalt::applets
