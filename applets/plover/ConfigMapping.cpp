// The Plover applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Most values are saved as stored;
// measurements, the debug selections, the simulator's programmed geometry and rates and the
// applied signal routing come from their getters. The order matters: setters read the stored
// values of rows before and after them (the simulator's select mode applies the stored geometry
// and rates, the lookup-table type the stored processing values and file), and the legacy
// camera-control and digital-output keys come after the routing they override.
#include "PloverApplet.h"

#include "config/ConfigMapping.h"

namespace plover {

namespace {

namespace config = kalt::applets::config;
using namespace config::columns;

// KALT_CONFIG_ROW(key, kind, saved from, loaded, default)
// clang-format off
constexpr auto kConfigurationRows = config::table<FgHxWrapperImpl>(
    KALT_CONFIG_ROW(FG_TIMEOUT, Int32, FromStored, StoredAndApplied, 1000000),
    KALT_CONFIG_ROW(FG_CAMERA_LINK_CAMTYPE, Int32, FromStored, StoredAndApplied, 108),
    KALT_CONFIG_ROW(FG_USEDVAL, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_DEBUGSOURCE, Int32, FromStored, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_DEBUGINENABLE, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_DEBUGFILE, Text, FromGetter, StoredAndApplied, ""),
    KALT_CONFIG_ROW(FG_DEBUGOUTENABLE, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_TAPGEOMETRY, Int32, FromStored, StoredAndApplied, 0x1100000),
    KALT_CONFIG_ROW(FG_SENSORWIDTH, Int32, FromStored, StoredAndApplied, 1024),
    KALT_CONFIG_ROW(FG_VANTAGEPOINT, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_WIDTH, Int32, FromStored, StoredAndApplied, 1024),
    KALT_CONFIG_ROW(FG_HEIGHT, Int32, FromStored, StoredAndApplied, 1024),
    KALT_CONFIG_ROW(FG_XOFFSET, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_YOFFSET, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_FORMAT, Int32, FromStored, StoredAndApplied, 3),
    KALT_CONFIG_ROW(FG_BITALIGNMENT, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CUSTOM_BIT_SHIFT_RIGHT, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ENABLE, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_WIDTH, Int32, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_LINE_GAP, Int32, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_HEIGHT, Int32, FromStored, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_FRAME_GAP, Int32, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PATTERN, Int32, FromStored, StoredAndApplied, 3),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PATTERN_OFFSET, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ROLL, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_SELECT_MODE, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, Double, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_LINERATE, Double, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_FRAMERATE, Double, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_TRIGGER_MODE, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ACTIVE, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PASSIVE, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_IMG_SELECT_PERIOD, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_IMG_SELECT, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_LUT_ENABLE, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_LUT_TYPE, Int32, FromStored, StoredAndApplied, 3),
    KALT_CONFIG_ROW(FG_LUT_CUSTOM_FILE, Text, FromStored, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_PROCESSING_OFFSET, Double, FromStored, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_PROCESSING_GAIN, Double, FromStored, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_PROCESSING_GAMMA, Double, FromStored, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_PROCESSING_INVERT, Int32, FromStored, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_LINETRIGGERMODE, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_EXSYNCON, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_LINETRIGGERINSRC, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_LINETRIGGERINPOLARITY, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_LINETRIGGERDEBOUNCING, Double, FromStored, StoredAndApplied, 0.112),
    KALT_CONFIG_ROW(FG_LINE_DOWNSCALE, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_LINE_DOWNSCALEINIT, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_SHAFTENCODERON, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_SHAFTENCODERMODE, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_SHAFTENCODERINSRC, Int32, FromStored, StoredAndApplied, 2),
    KALT_CONFIG_ROW(FG_SHAFTENCODERLEADING, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_SHAFTENCODER_COMPENSATION_ENABLE, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_SHAFTENCODER_COMPENSATION_COUNT, Int32, FromGetter, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_LINEPERIODE, Double, FromStored, StoredAndApplied, 200.0),
    KALT_CONFIG_ROW(FG_LINEEXPOSURE, Double, FromStored, StoredAndApplied, 19.0),
    KALT_CONFIG_ROW(FG_EXSYNCPOLARITY, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_LINETRIGGERDELAY, Double, FromStored, StoredAndApplied, 0.0),
    KALT_CONFIG_ROW(FG_IMGTRIGGERMODE, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_IMGTRIGGERON, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_FLASHON, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_IMGTRIGGER_ASYNC_HEIGHT, Int32, FromStored, StoredAndApplied, 1024),
    KALT_CONFIG_ROW(FG_IMGTRIGGERINSRC, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_IMGTRIGGERINPOLARITY, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_IMGTRIGGERGATEDELAY, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_IMGTRIGGERDEBOUNCING, Double, FromStored, StoredAndApplied, 0.112),
    KALT_CONFIG_ROW(FG_FLASH_POLARITY, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_STROBEPULSEDELAY, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_SETSOFTWARETRIGGER, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CC1_SOURCE, Int32, FromStored, StoredAndApplied, 2000),
    KALT_CONFIG_ROW(FG_CC1_POLARITY, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CC2_SOURCE, Int32, FromStored, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_CC2_POLARITY, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CC3_SOURCE, Int32, FromStored, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_CC3_POLARITY, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CC4_SOURCE, Int32, FromStored, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_CC4_POLARITY, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_0_SOURCE, Int32, FromGetter, StoredAndApplied, 2002),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_0_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_1_SOURCE, Int32, FromGetter, StoredAndApplied, 2001),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_1_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_2_SOURCE, Int32, FromGetter, StoredAndApplied, 2000),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_2_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_3_SOURCE, Int32, FromGetter, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_3_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_4_SOURCE, Int32, FromGetter, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_4_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_5_SOURCE, Int32, FromGetter, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_5_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_6_SOURCE, Int32, FromGetter, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_6_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_7_SOURCE, Int32, FromGetter, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_GPO_7_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_FRONT_GPO_0_SOURCE, Int32, FromGetter, StoredAndApplied, 2002),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_FRONT_GPO_0_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_FRONT_GPO_1_SOURCE, Int32, FromGetter, StoredAndApplied, 2001),
    KALT_CONFIG_ROW(FG_TRIGGEROUT_FRONT_GPO_1_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_DIGIO_OUTPUT, Int32, FromGetter, StoredAndApplied, 3),
    KALT_CONFIG_ROW(FG_DIGIO_INPUT, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_0_SOURCE, Int32, FromGetter, StoredAndApplied, 2000),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_0_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT, Double, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_0_PERIOD_MAX, Double, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_0_PERIOD_MIN, Double, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_0_PULSE_COUNT, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_1_SOURCE, Int32, FromGetter, StoredAndApplied, 2100),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_1_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_1_PERIOD_CURRENT, Double, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_1_PERIOD_MAX, Double, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_1_PERIOD_MIN, Double, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_1_PULSE_COUNT, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, Int64, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_CLEAR, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CCSEL0, Int32, FromGetter, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CCSEL1, Int32, FromGetter, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_CCSEL2, Int32, FromGetter, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_CCSEL3, Int32, FromGetter, StoredAndApplied, 5),
    KALT_CONFIG_ROW(FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, Int32, FromGetter, StoredAndApplied, 2000),
    KALT_CONFIG_ROW(FG_CUSTOM_SIGNAL_EVENT_0_POLARITY, Int32, FromGetter, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CUSTOM_SIGNAL_EVENT_1_SOURCE, Int32, FromGetter, StoredAndApplied, 2002),
    KALT_CONFIG_ROW(FG_CUSTOM_SIGNAL_EVENT_1_POLARITY, Int32, FromGetter, StoredAndApplied, 1)
);
// clang-format on
static_assert(config::countRows(kConfigurationRows) ==
              config::RowCounts{.saved = 121, .stored = 106, .applied = 94, .defaults = 94});

} // namespace

KALT_CONFIGURATION_OPERATIONS(FgHxWrapperImpl, kConfigurationRows)

} // namespace plover
