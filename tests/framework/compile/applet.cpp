// An applet whose parameter table names the shared FG_USEDVAL handler. Built as it stands it
// compiles; it must not with KALT_LEAVE_OUT_STORED_VALUE (no stored FG_USEDVAL),
// KALT_LEAVE_OUT_ACCESSOR (the design parameter only readable) or KALT_DUPLICATE_ID (two rows for
// one SDK id).
#include "wrapper/AppletInstance.h"
#include "wrapper/CommonSdkHandlers.h"

namespace probe {

class FgHxWrapperImpl final : public kalt::framework::AppletInstance<FgHxWrapperImpl>,
                              public kalt::framework::CommonSdkHandlers<FgHxWrapperImpl> {
    friend class kalt::framework::AppletInstance<FgHxWrapperImpl>;
    friend class kalt::framework::CommonSdkHandlers<FgHxWrapperImpl>;

public:
    static constexpr const char* kAppletName = "Probe";
    static constexpr const char* kAppletVersion = "0";
    static constexpr const char* kHapFileName = "Probe.hap";
    static constexpr std::size_t kProcessCount = 1;
    explicit FgHxWrapperImpl(std::int32_t ports) : AppletInstance(ports) {}
    bool loadConfigValues(Fg_ConfigFileParser&) override { return true; }
    void saveConfigValues(Fg_ConfigFileParser&) override {}
    void buildParameterInfoTree() override {}

    KALT_APPLET_TABLE_DECLARATIONS(FgHxWrapperImpl)
#define KALT_HX_PARAMETERS_DEF "Design.def"
#include "wrapper/HxAccessors.inc"
#undef KALT_HX_PARAMETERS_DEF

private:
    struct {
        std::int32_t FG_TIMEOUT = 1000000;
#if !defined(KALT_LEAVE_OUT_STORED_VALUE)
        std::int32_t FG_USEDVAL = 1;
#endif
    } sdkShadow;
};

#define KALT_APPLET_CLASS FgHxWrapperImpl
#define KALT_SDK_PARAMETERS_DEF "Parameters.def"
#define KALT_SDK_EVENTS_DEF "Events.def"
#include "wrapper/SdkTables.inc"

} // namespace probe
