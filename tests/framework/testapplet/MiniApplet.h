// A minimal applet built on the framework: a handful of SDK parameters over the small test
// design "Mini", enough to drive every generic path of the framework through the real exports.
#pragma once

#include "wrapper/AppletInstance.h"
#include "wrapper/CommonSdkHandlers.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace mini {

// The two bases take this class as their template argument, and the friend declarations let them
// and createInstance reach the private constructor path and the handlers.
class FgHxWrapperImpl final : public kalt::framework::AppletInstance<FgHxWrapperImpl>,
                              public kalt::framework::CommonSdkHandlers<FgHxWrapperImpl> {
    friend class kalt::framework::AppletInstance<FgHxWrapperImpl>;
    friend class kalt::framework::CommonSdkHandlers<FgHxWrapperImpl>;
    friend FgHxWrapper* kalt::framework::createInstance<FgHxWrapperImpl>(std::uint64_t, std::int32_t*,
                                                                         std::uint32_t);

public:
    static constexpr const char* kAppletName = "Mini";
    static constexpr const char* kAppletVersion = "1.0";
    static constexpr const char* kHapFileName = "Mini.hap";
    static constexpr std::size_t kProcessCount = 1;
    // Sets the length of the gray LUT shadow table and of every table-wide field record built from
    // it.
    static constexpr std::size_t kLutSize = 16;
    static const void* hapImage();
    static std::uint64_t hapImageSize();

    explicit FgHxWrapperImpl(std::int32_t portCount);

    // Declares the dispatch tables that SdkTables.inc defines in the source file.
    KALT_APPLET_TABLE_DECLARATIONS(FgHxWrapperImpl)

#define KALT_HX_PARAMETERS_DEF "HxParameters.def"
#include "wrapper/HxAccessors.inc"
#undef KALT_HX_PARAMETERS_DEF

public:
    bool loadConfigValues(Fg_ConfigFileParser& parser) override;
    void saveConfigValues(Fg_ConfigFileParser& parser) override;
    void buildParameterInfoTree() override;

private:
    // The Mini design has no optional capabilities, so this step does nothing.
    void discoverDesignCapabilities() {}
    void applyDefaults();

    void set_FG_WIDTH(std::uint32_t value, bool throwOnError);
    void get_FG_WIDTH(std::uint32_t* out);
    void set_FG_PROCESSING_GAIN(double value, bool throwOnError);
    void get_FG_PROCESSING_GAIN(double* out);
    void set_FG_DEBUGWRITEPIXEL(std::uint64_t value, bool throwOnError);
    void get_FG_DEBUGWRITEPIXEL(std::uint64_t* out);
    void get_FG_HAP_FILE(char* out);
    void setField_FG_LUT_VALUE_GRAY(const FieldParameterAccess* record, bool throwOnError);
    void set_FG_LUT_VALUE_GRAY(const FieldParameterInt* record, bool throwOnError);
    void getField_FG_LUT_VALUE_GRAY(FieldParameterAccess* record);
    void get_FG_LUT_VALUE_GRAY(FieldParameterInt* record);
    void set_FG_TEST_SLOW(std::int32_t value, bool throwOnError);
    void get_FG_TEST_SLOW(std::int32_t* out);
    void set_FG_TEST_REENTER(std::int32_t value, bool throwOnError);
    void get_FG_TEST_REENTER(std::int32_t* out);

    // The initial values here are the defaults that applyDefaults pushes to the design at
    // creation.
    struct SdkShadowValues {
        std::int32_t FG_TIMEOUT = 1000000;
        std::int32_t FG_USEDVAL = 1;
        std::uint32_t FG_WIDTH = 1024;
        double FG_PROCESSING_GAIN = 1.0;
        std::uint64_t FG_DEBUGWRITEPIXEL = 0;
        // Value-initialised, so all 16 entries start at 0.
        std::array<std::int32_t, kLutSize> FG_LUT_VALUE_GRAY{};
        // The most requests seen inside FG_TEST_SLOW at once.
        std::int32_t FG_TEST_SLOW = 0;
    } sdkShadow;
    // Atomic because concurrent requests can enter set_FG_TEST_SLOW together and must count each
    // other.
    std::atomic<std::int32_t> slowInside{0};
};

} // namespace mini
