/*
 * Implements the Mini test applet's SDK parameters over the embedded design image. The scalar
 * setters go through runSetter with a range check and a write lambda that passes the address of a
 * sdkShadow field to setHx, and the getters read sdkShadow back. The gray LUT handlers move values
 * between SDK field records and the 16-entry shadow table, and only the field-access set writes
 * the whole table to the design. SdkTables.inc builds the dispatch tables from the three macros
 * defined below, and the C exports create instances and answer Info keys.
 */
#include "MiniApplet.h"

#include "configfile/Fg_ConfigFileParser.h"
#include "kalt_design_mini_image.h"
#include "wrapper/SdkIds.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace mini {

using kalt::framework::checkedOut;
using kalt::framework::runSetter;
namespace codes = kalt::framework::codes;

const void* FgHxWrapperImpl::hapImage() {
    return kalt::design::mini::kalt_design_image;
}
std::uint64_t FgHxWrapperImpl::hapImageSize() {
    return kalt::design::mini::kalt_design_image_size;
}

FgHxWrapperImpl::FgHxWrapperImpl(std::int32_t portCount) : AppletInstance(portCount) {}

// Pushes the shadow start values for timeout, used value and width with throwOnError false, so a
// refused default does not stop creation.
void FgHxWrapperImpl::applyDefaults() {
    set_FG_TIMEOUT(sdkShadow.FG_TIMEOUT, false);
    set_FG_USEDVAL(sdkShadow.FG_USEDVAL, false);
    set_FG_WIDTH(sdkShadow.FG_WIDTH, false);
}

// FG_WIDTH: 1 to 4096, written to the design's unsigned test parameter.
void FgHxWrapperImpl::set_FG_WIDTH(std::uint32_t value, bool throwOnError) {
    runSetter(
        sdkShadow.FG_WIDTH, value, throwOnError,
        [&] {
            // The range is inclusive: 1 and 4096 pass, while 0 and 4097 throw kValueNotAllowed.
            if (value < 1 || value > 4096) {
                throw codes::kValueNotAllowed;
            }
        },
        [&] { setHx(Hx::Device1_Process0_Test_Unsigned, &sdkShadow.FG_WIDTH, 0, 2, true); });
}
void FgHxWrapperImpl::get_FG_WIDTH(std::uint32_t* out) {
    *checkedOut(out) = sdkShadow.FG_WIDTH;
}

void FgHxWrapperImpl::set_FG_PROCESSING_GAIN(double value, bool throwOnError) {
    runSetter(
        sdkShadow.FG_PROCESSING_GAIN, value, throwOnError,
        [&] {
            // The test is written as a negated conjunction so that NaN, which fails both
            // comparisons, is refused too.
            if (!(value >= 0.0 && value <= 8.0)) {
                throw codes::kValueNotAllowed;
            }
        },
        [&] { setHx(Hx::Device1_Process0_Test_Gain, &sdkShadow.FG_PROCESSING_GAIN, 0, 5, true); });
}
void FgHxWrapperImpl::get_FG_PROCESSING_GAIN(double* out) {
    *checkedOut(out) = sdkShadow.FG_PROCESSING_GAIN;
}

void FgHxWrapperImpl::set_FG_DEBUGWRITEPIXEL(std::uint64_t value, bool throwOnError) {
    runSetter(
        sdkShadow.FG_DEBUGWRITEPIXEL, value, throwOnError, [] {},
        [&] {
            setHx(Hx::Device1_Process0_Monitor_Inject_WritePixel, &sdkShadow.FG_DEBUGWRITEPIXEL, 0, 4, true);
        });
}
void FgHxWrapperImpl::get_FG_DEBUGWRITEPIXEL(std::uint64_t* out) {
    *checkedOut(out) = sdkShadow.FG_DEBUGWRITEPIXEL;
}

void FgHxWrapperImpl::get_FG_HAP_FILE(char* out) {
    // The caller's buffer must hold kHapFileName and its terminator, because strcpy does not check
    // its length.
    std::strcpy(checkedOut(out), kHapFileName);
}

void FgHxWrapperImpl::setField_FG_LUT_VALUE_GRAY(const FieldParameterAccess* record, bool throwOnError) {
    auto& table = sdkShadow.FG_LUT_VALUE_GRAY;
    // A copy is kept before anything is stored, so a refused record or a failed HX write restores
    // the previous table; the error is rethrown only when throwOnError is set.
    auto kept = table;
    try {
        if (!kalt::framework::storeFieldValues(table.data(), table.size(), record)) {
            throw codes::kValueNotAllowed;
        }
        // This record covers every table entry starting at index 0, so the design always gets the
        // full table, not just the changed entries.
        FieldParameterAccess all{1, 0, static_cast<std::uint32_t>(table.size()), 0, table.data()};
        setHx(Hx::Device1_Process0_Test_Table, &all, 0, 0x1000, true);
    } catch (std::int32_t) {
        table = kept;
        if (throwOnError) {
            throw;
        }
    }
}

void FgHxWrapperImpl::set_FG_LUT_VALUE_GRAY(const FieldParameterInt* record, bool throwOnError) {
    auto& table = sdkShadow.FG_LUT_VALUE_GRAY;
    // Stores one entry in the shadow table only, with no HX write; a refused record throws only
    // when throwOnError is set.
    if (!kalt::framework::storeFieldValue(table.data(), table.size(), record) && throwOnError) {
        throw codes::kValueNotAllowed;
    }
}

void FgHxWrapperImpl::getField_FG_LUT_VALUE_GRAY(FieldParameterAccess* record) {
    auto& table = sdkShadow.FG_LUT_VALUE_GRAY;
    if (!kalt::framework::loadFieldValues(table.data(), table.size(), checkedOut(record))) {
        throw codes::kValueNotAllowed;
    }
}

void FgHxWrapperImpl::get_FG_LUT_VALUE_GRAY(FieldParameterInt* record) {
    auto& table = sdkShadow.FG_LUT_VALUE_GRAY;
    if (!kalt::framework::loadFieldValue(table.data(), table.size(), checkedOut(record))) {
        throw codes::kValueNotAllowed;
    }
}

// Records how many requests are inside at once while it waits a little.
void FgHxWrapperImpl::set_FG_TEST_SLOW(std::int32_t, bool) {
    // The atomic counter holds the callers currently inside; the highest count seen is kept in the
    // shadow. For example, two overlapping calls give inside 2 for the second, so FG_TEST_SLOW
    // becomes 2.
    std::int32_t inside = ++slowInside;
    if (inside > sdkShadow.FG_TEST_SLOW) {
        sdkShadow.FG_TEST_SLOW = inside;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    --slowInside;
}
void FgHxWrapperImpl::get_FG_TEST_SLOW(std::int32_t* out) {
    *checkedOut(out) = sdkShadow.FG_TEST_SLOW;
}

// A handler that calls set of its own instance: the lock refuses the re-entry.
void FgHxWrapperImpl::set_FG_TEST_REENTER(std::int32_t value, bool) {
    setParameterWithType(kalt::sdk::FG_WIDTH, &value, 0, 2);
}
void FgHxWrapperImpl::get_FG_TEST_REENTER(std::int32_t* out) {
    *checkedOut(out) = 0;
}

// Adds one top-level category holding the Width node for port 0 and registers that node under
// FG_WIDTH in parameterNodes.
void FgHxWrapperImpl::buildParameterInfoTree() {
    ParameterInfoStore* store = getParameterInfoStore();
    ParameterInfoNode* category = store->addCategory(0, nullptr, "Image Format Control");
    ParameterInfoNode* width = store->addInteger(category, "Width", "FG_WIDTH", 1, 4096, 1, 7, 1, 1, "pixel",
                                                 kalt::sdk::FG_WIDTH, 0);
    parameterNodes[0][kalt::sdk::FG_WIDTH] = width;
}

bool FgHxWrapperImpl::loadConfigValues(Fg_ConfigFileParser& parser) {
    std::int32_t width = 0;
    // A return of 0 means the key was read; otherwise the current shadow width stays and is
    // applied again below.
    if (parser.parsePortIntKey(0, "FG_WIDTH", &width) == 0) {
        sdkShadow.FG_WIDTH = static_cast<std::uint32_t>(width);
    }
    set_FG_WIDTH(sdkShadow.FG_WIDTH, false);
    return true;
}

void FgHxWrapperImpl::saveConfigValues(Fg_ConfigFileParser& parser) {
    parser.writePortSection(0);
    parser.writeConfigFileIntKey("FG_WIDTH", static_cast<std::int32_t>(sdkShadow.FG_WIDTH));
}

// These macros tell SdkTables.inc which class and which definition files to build the parameter
// and event tables from.
#define KALT_APPLET_CLASS FgHxWrapperImpl
#define KALT_SDK_PARAMETERS_DEF "SdkParameters.def"
#define KALT_SDK_EVENTS_DEF "Events.def"
#include "wrapper/SdkTables.inc"

} // namespace mini

extern "C" {

KALT_EXPORT FgHxWrapper* Std_entry(std::uint64_t deviceHandle, std::int32_t* error, std::uint32_t flags) {
    return kalt::framework::createInstance<mini::FgHxWrapperImpl>(deviceHandle, error, flags);
}

// The keys the framework tests read: the handles of the last initialisation and the process count.
KALT_EXPORT std::int32_t Info(std::int32_t key, std::int32_t, std::uint32_t, void* value, const void**) {
    switch (key) {
    case 4144:
        // With a null value the key still answers 0 and nothing is written.
        if (value != nullptr) {
            std::uint64_t device = storedDeviceHandle(0);
            std::memcpy(value, &device, sizeof device);
        }
        return 0;
    case 4160:
        if (value != nullptr) {
            HapHandle hap = storedHardwareApplet(nullptr);
            std::memcpy(value, &hap, sizeof hap);
        }
        return 0;
    // This key answers through the return value rather than through value.
    case 4608:
        return 1;
    default:
        return kalt::framework::codes::kNotAvailable;
    }
}
}
