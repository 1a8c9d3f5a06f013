// The Kestrel applet's values in camera configuration files, and its defaults.
//
// One ordered table drives all three operations; each takes the rows it uses, in table order:
// - saved: written by saveConfigValues as the getters answer;
// - stored: read by the first pass of loadConfigValues straight into the stored values;
// - applied: read by the second pass and passed to the setters, errors dropped;
// - default: passed by applyDefaults to the setters at start-up, errors dropped.
// The order matters: setters read the stored values of rows before and after them (the camera
// simulator's select mode applies the stored geometry and rates, the lookup-table type the stored
// processing values), and each setter runs the limit updaters of what it changed.
#include "KestrelApplet.h"

#include "configfile/Fg_ConfigFileParser.h"

#include <cstdint>
#include <string>
#include <vector>

// X(key, kind, saved, stored, applied, has default, default)
#define KESTREL_CONFIGURATION_ROWS(X)                                                                        \
    X(FG_TIMEOUT, Int, yes, yes, yes, yes, 1000000)                                                          \
    X(FG_CAMERA_LINK_CAMTYPE, Int, yes, yes, yes, yes, 108)                                                  \
    X(FG_USEDVAL, Int, yes, yes, yes, yes, 1)                                                                \
    X(FG_DEBUGSOURCE, Int, yes, no, no, no, 0)                                                               \
    X(FG_DEBUGINENABLE, Int, yes, no, no, no, 0)                                                             \
    X(FG_DEBUGFILE, Text, yes, yes, yes, yes, "")                                                            \
    X(FG_DEBUGOUTENABLE, Int, yes, no, no, no, 0)                                                            \
    X(FG_TAPGEOMETRY, Int, yes, yes, yes, yes, 0x1100110)                                                    \
    X(FG_SENSORWIDTH, Int, yes, yes, yes, yes, 1024)                                                         \
    X(FG_SENSORHEIGHT, Int, yes, yes, yes, yes, 1024)                                                        \
    X(FG_VANTAGEPOINT, Int, yes, yes, yes, yes, 0)                                                           \
    X(FG_WIDTH, Int, yes, yes, yes, yes, 1024)                                                               \
    X(FG_HEIGHT, Int, yes, yes, yes, yes, 1024)                                                              \
    X(FG_XOFFSET, Int, yes, yes, yes, yes, 0)                                                                \
    X(FG_YOFFSET, Int, yes, yes, yes, yes, 0)                                                                \
    X(FG_FORMAT, Int, yes, yes, yes, yes, 2)                                                                 \
    X(FG_BITALIGNMENT, Int, yes, yes, yes, yes, 1)                                                           \
    X(FG_CUSTOM_BIT_SHIFT_RIGHT, Int, yes, yes, yes, yes, 0)                                                 \
    X(FG_CAMERASIMULATOR_ENABLE, Int, yes, yes, yes, yes, 0)                                                 \
    X(FG_CAMERASIMULATOR_WIDTH, Int, yes, yes, no, no, 0)                                                    \
    X(FG_CAMERASIMULATOR_LINE_GAP, Int, yes, yes, no, no, 0)                                                 \
    X(FG_CAMERASIMULATOR_HEIGHT, Int, yes, yes, no, no, 0)                                                   \
    X(FG_CAMERASIMULATOR_FRAME_GAP, Int, yes, yes, no, no, 0)                                                \
    X(FG_CAMERASIMULATOR_PATTERN, Int, yes, yes, yes, yes, 3)                                                \
    X(FG_CAMERASIMULATOR_PATTERN_OFFSET, Int, yes, yes, yes, yes, 0)                                         \
    X(FG_CAMERASIMULATOR_ROLL, Int, yes, yes, yes, yes, 1)                                                   \
    X(FG_CAMERASIMULATOR_SELECT_MODE, Int, yes, yes, yes, yes, 2)                                            \
    X(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, Double, yes, yes, no, no, 0)                                       \
    X(FG_CAMERASIMULATOR_LINERATE, Double, yes, yes, no, no, 0)                                              \
    X(FG_CAMERASIMULATOR_FRAMERATE, Double, yes, yes, no, no, 0)                                             \
    X(FG_CAMERASIMULATOR_TRIGGER_MODE, Int, yes, yes, yes, yes, 0)                                           \
    X(FG_CAMERASIMULATOR_ACTIVE, Int, yes, no, no, no, 0)                                                    \
    X(FG_CAMERASIMULATOR_PASSIVE, Int, yes, no, no, no, 0)                                                   \
    X(FG_IMG_SELECT_PERIOD, Int, yes, yes, yes, yes, 1)                                                      \
    X(FG_IMG_SELECT, Int, yes, yes, yes, yes, 0)                                                             \
    X(FG_LUT_TYPE, Int, yes, yes, yes, yes, 3)                                                               \
    X(FG_LUT_CUSTOM_FILE, Text, yes, yes, no, no, "")                                                        \
    X(FG_PROCESSING_OFFSET, Double, yes, yes, no, no, 0)                                                     \
    X(FG_PROCESSING_GAIN, Double, yes, yes, no, no, 0)                                                       \
    X(FG_PROCESSING_GAMMA, Double, yes, yes, no, no, 0)                                                      \
    X(FG_PROCESSING_INVERT, Int, yes, yes, no, no, 0)                                                        \
    X(FG_BAYERINIT, Int, yes, yes, yes, yes, 2)                                                              \
    X(FG_SCALINGFACTOR_GREEN, Double, yes, yes, yes, yes, 1.0)                                               \
    X(FG_SCALINGFACTOR_RED, Double, yes, yes, yes, yes, 1.0)                                                 \
    X(FG_SCALINGFACTOR_BLUE, Double, yes, yes, yes, yes, 1.0)                                                \
    X(FG_AREATRIGGERMODE, Int, yes, no, yes, yes, 1)                                                         \
    X(FG_TRIGGERSTATE, Int, yes, no, yes, yes, 2)                                                            \
    X(FG_TRIGGER_FRAMESPERSECOND, Double, yes, yes, yes, yes, 8.0)                                           \
    X(FG_TRIGGERIN_DEBOUNCE, Double, yes, yes, yes, yes, 1.0)                                                \
    X(FG_TRIGGERIN_SRC, Int, yes, yes, yes, yes, 0)                                                          \
    X(FG_TRIGGERIN_POLARITY, Int, yes, yes, yes, yes, 0)                                                     \
    X(FG_TRIGGERIN_DOWNSCALE, Int, yes, yes, yes, yes, 1)                                                    \
    X(FG_TRIGGERIN_DOWNSCALE_PHASE, Int, yes, yes, yes, yes, 0)                                              \
    X(FG_TRIGGERIN_STATS_SOURCE, Int, yes, yes, yes, yes, 0)                                                 \
    X(FG_TRIGGERIN_STATS_POLARITY, Int, yes, yes, yes, yes, 0)                                               \
    X(FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, Int, no, no, no, yes, 1)                                          \
    X(FG_TRIGGER_MULTIPLY_PULSES, Int, yes, yes, yes, yes, 1)                                                \
    X(FG_TRIGGERQUEUE_MODE, Int, yes, yes, yes, yes, 0)                                                      \
    X(FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, Int, yes, yes, yes, yes, 2047)                          \
    X(FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, Int, yes, yes, yes, yes, 2)                            \
    X(FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, Int, yes, yes, yes, yes, 1)                                        \
    X(FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, Int, yes, yes, yes, yes, 0)                                  \
    X(FG_TRIGGER_PULSEFORMGEN0_DELAY, Double, yes, yes, yes, yes, 0.0)                                       \
    X(FG_TRIGGER_PULSEFORMGEN0_WIDTH, Double, yes, yes, yes, yes, 4.0)                                       \
    X(FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, Int, yes, yes, yes, yes, 1)                                        \
    X(FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE, Int, yes, yes, yes, yes, 0)                                  \
    X(FG_TRIGGER_PULSEFORMGEN1_DELAY, Double, yes, yes, yes, yes, 0.0)                                       \
    X(FG_TRIGGER_PULSEFORMGEN1_WIDTH, Double, yes, yes, yes, yes, 4.0)                                       \
    X(FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE, Int, yes, yes, yes, yes, 1)                                        \
    X(FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE, Int, yes, yes, yes, yes, 0)                                  \
    X(FG_TRIGGER_PULSEFORMGEN2_DELAY, Double, yes, yes, yes, yes, 0.0)                                       \
    X(FG_TRIGGER_PULSEFORMGEN2_WIDTH, Double, yes, yes, yes, yes, 4.0)                                       \
    X(FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE, Int, yes, yes, yes, yes, 1)                                        \
    X(FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE, Int, yes, yes, yes, yes, 0)                                  \
    X(FG_TRIGGER_PULSEFORMGEN3_DELAY, Double, yes, yes, yes, yes, 0.0)                                       \
    X(FG_TRIGGER_PULSEFORMGEN3_WIDTH, Double, yes, yes, yes, yes, 4.0)                                       \
    X(FG_TRIGGERCC_SELECT0, Int, yes, yes, yes, yes, 6)                                                      \
    X(FG_TRIGGERCC_SELECT1, Int, yes, yes, yes, yes, 5)                                                      \
    X(FG_TRIGGERCC_SELECT2, Int, yes, yes, yes, yes, 5)                                                      \
    X(FG_TRIGGERCC_SELECT3, Int, yes, yes, yes, yes, 5)                                                      \
    X(FG_TRIGGEROUT_SELECT_GPO_0, Int, yes, yes, yes, yes, 60)                                               \
    X(FG_TRIGGEROUT_SELECT_GPO_1, Int, yes, yes, yes, yes, 61)                                               \
    X(FG_TRIGGEROUT_SELECT_GPO_2, Int, yes, yes, yes, yes, 5)                                                \
    X(FG_TRIGGEROUT_SELECT_GPO_3, Int, yes, yes, yes, yes, 5)                                                \
    X(FG_TRIGGEROUT_SELECT_GPO_4, Int, yes, yes, yes, yes, 5)                                                \
    X(FG_TRIGGEROUT_SELECT_GPO_5, Int, yes, yes, yes, yes, 5)                                                \
    X(FG_TRIGGEROUT_SELECT_GPO_6, Int, yes, yes, yes, yes, 5)                                                \
    X(FG_TRIGGEROUT_SELECT_GPO_7, Int, yes, yes, yes, yes, 5)                                                \
    X(FG_TRIGGEROUT_SELECT_FRONT_GPO_0, Int, yes, yes, yes, yes, 60)                                         \
    X(FG_TRIGGEROUT_SELECT_FRONT_GPO_1, Int, yes, yes, yes, yes, 61)                                         \
    X(FG_TRIGGEROUT_STATS_SOURCE, Int, yes, yes, yes, yes, 0)                                                \
    X(FG_TRIGGER_OUTPUT_EVENT_SELECT, Int, yes, yes, yes, yes, 0)

namespace kestrel {

namespace {

constexpr int kPort = 0;
// Texts read from a file fit this buffer (the reader cuts longer ones).
constexpr std::size_t kFileTextCapacity = 1024;

// A text answer of a getter is collected in a buffer as large as the one the get dispatch uses,
// so no getter can write past it.
std::vector<char> textAnswerSpace() {
    return std::vector<char>(kalt::framework::kTextAnswerCapacity + 1, '\0');
}

// ---- saving: the getter's answer, or an empty text when it has none ----

template <class Object, class Owner, class T>
void saveInt(Object& applet, Fg_ConfigFileParser& parser, const char* key, void (Owner::*getter)(T*)) {
    T value{};
    (applet.*getter)(&value);
    parser.writeConfigFileIntKey(key, static_cast<std::int32_t>(value));
}

template <class Object, class Owner>
void saveDouble(Object& applet, Fg_ConfigFileParser& parser, const char* key,
                void (Owner::*getter)(double*)) {
    double value = 0.0;
    (applet.*getter)(&value);
    parser.writeConfigFileDoubleKey(key, value);
}

template <class Object, class Owner>
void saveText(Object& applet, Fg_ConfigFileParser& parser, const char* key, void (Owner::*getter)(char*)) {
    std::vector<char> text = textAnswerSpace();
    (applet.*getter)(text.data());
    text.back() = '\0';
    parser.writeConfigFile(key, text.data());
}

// A value that cannot be obtained is saved as an empty text, so that the file still loads.
template <class Save> void saveRow(Fg_ConfigFileParser& parser, const char* key, Save&& save) {
    try {
        save();
    } catch (std::int32_t) {
        parser.writeConfigFile(key, "");
    }
}

// ---- loading: false when the key is missing ----

bool readValue(Fg_ConfigFileParser& parser, const char* key, std::int32_t& value) {
    value = 0;
    return parser.parsePortIntKey(kPort, key, &value) == 0;
}
bool readValue(Fg_ConfigFileParser& parser, const char* key, double& value) {
    value = 0.0;
    return parser.parsePortDoubleKey(kPort, key, &value) == 0;
}
bool readValue(Fg_ConfigFileParser& parser, const char* key, std::vector<char>& text) {
    text.assign(kFileTextCapacity, '\0');
    return parser.parsePortKey(kPort, key, text.data(), text.size()) == 0;
}

// The file's value as it stands, unchecked, in the stored value.
template <class T> void storeUnchecked(T& stored, std::int32_t value) {
    stored = static_cast<T>(value);
}
void storeUnchecked(double& stored, double value) {
    stored = value;
}
void storeUnchecked(std::string& stored, const std::vector<char>& text) {
    stored = text.data();
}

// What a setter receives of a value read from the file.
std::int32_t setterArgument(std::int32_t value) {
    return value;
}
double setterArgument(double value) {
    return value;
}
const char* setterArgument(const std::vector<char>& text) {
    return text.data();
}

using IntValue = std::int32_t;
using DoubleValue = double;
using TextValue = std::vector<char>;

} // namespace

// Saving costs a row only the row itself: the next row follows.
void FgHxWrapperImpl::saveConfigValues(Fg_ConfigFileParser& parser) {
    parser.writePortSection(kPort);
#define KESTREL_SAVE_Int(NAME) saveInt(*this, parser, #NAME, &FgHxWrapperImpl::get_##NAME)
#define KESTREL_SAVE_Double(NAME) saveDouble(*this, parser, #NAME, &FgHxWrapperImpl::get_##NAME)
#define KESTREL_SAVE_Text(NAME) saveText(*this, parser, #NAME, &FgHxWrapperImpl::get_##NAME)
#define KESTREL_SAVE_yes(NAME, KIND) saveRow(parser, #NAME, [&] { KESTREL_SAVE_##KIND(NAME); });
#define KESTREL_SAVE_no(NAME, KIND)
#define KESTREL_SAVE_ROW(NAME, KIND, SAVED, STORED, APPLIED, HAS_DEFAULT, DEFAULT)                           \
    KESTREL_SAVE_##SAVED(NAME, KIND)
    KESTREL_CONFIGURATION_ROWS(KESTREL_SAVE_ROW)
#undef KESTREL_SAVE_ROW
#undef KESTREL_SAVE_no
#undef KESTREL_SAVE_yes
#undef KESTREL_SAVE_Text
#undef KESTREL_SAVE_Double
#undef KESTREL_SAVE_Int
}

// Two passes: every stored value first, so that the setters of the second pass compute with the
// file's values of rows both before and after their own.
bool FgHxWrapperImpl::loadConfigValues(Fg_ConfigFileParser& parser) {
    try {
#define KESTREL_STORE_yes(NAME, KIND)                                                                        \
    {                                                                                                        \
        KIND##Value value;                                                                                   \
        if (!readValue(parser, #NAME, value)) {                                                              \
            return false;                                                                                    \
        }                                                                                                    \
        storeUnchecked(sdkShadow.NAME, value);                                                               \
    }
#define KESTREL_STORE_no(NAME, KIND)
#define KESTREL_STORE_ROW(NAME, KIND, SAVED, STORED, APPLIED, HAS_DEFAULT, DEFAULT)                          \
    KESTREL_STORE_##STORED(NAME, KIND)
        KESTREL_CONFIGURATION_ROWS(KESTREL_STORE_ROW)
#undef KESTREL_STORE_ROW
#undef KESTREL_STORE_no
#undef KESTREL_STORE_yes

#define KESTREL_APPLY_yes(NAME, KIND)                                                                        \
    {                                                                                                        \
        KIND##Value value;                                                                                   \
        if (!readValue(parser, #NAME, value)) {                                                              \
            return false;                                                                                    \
        }                                                                                                    \
        set_##NAME(setterArgument(value), false);                                                            \
    }
#define KESTREL_APPLY_no(NAME, KIND)
#define KESTREL_APPLY_ROW(NAME, KIND, SAVED, STORED, APPLIED, HAS_DEFAULT, DEFAULT)                          \
    KESTREL_APPLY_##APPLIED(NAME, KIND)
        KESTREL_CONFIGURATION_ROWS(KESTREL_APPLY_ROW)
#undef KESTREL_APPLY_ROW
#undef KESTREL_APPLY_no
#undef KESTREL_APPLY_yes
        return true;
    } catch (std::int32_t) {
        return false;
    }
}

// A creation step: a default the setter refuses is dropped and its stored value kept.
void FgHxWrapperImpl::applyDefaults() {
#define KESTREL_DEFAULT_VALUE_Int(VALUE) static_cast<std::int32_t>(VALUE)
#define KESTREL_DEFAULT_VALUE_Double(VALUE) static_cast<double>(VALUE)
#define KESTREL_DEFAULT_VALUE_Text(VALUE) static_cast<const char*>(VALUE)
#define KESTREL_DEFAULT_yes(NAME, KIND, VALUE)                                                               \
    try {                                                                                                    \
        set_##NAME(KESTREL_DEFAULT_VALUE_##KIND(VALUE), false);                                              \
    } catch (std::int32_t) {                                                                                 \
    }
#define KESTREL_DEFAULT_no(NAME, KIND, VALUE)
#define KESTREL_DEFAULT_ROW(NAME, KIND, SAVED, STORED, APPLIED, HAS_DEFAULT, DEFAULT)                        \
    KESTREL_DEFAULT_##HAS_DEFAULT(NAME, KIND, DEFAULT)
    KESTREL_CONFIGURATION_ROWS(KESTREL_DEFAULT_ROW)
#undef KESTREL_DEFAULT_ROW
#undef KESTREL_DEFAULT_no
#undef KESTREL_DEFAULT_yes
#undef KESTREL_DEFAULT_VALUE_Text
#undef KESTREL_DEFAULT_VALUE_Double
#undef KESTREL_DEFAULT_VALUE_Int
}

} // namespace kestrel

#undef KESTREL_CONFIGURATION_ROWS
