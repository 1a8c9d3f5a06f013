// What the design offers beyond its fixed parameters, found once at start-up: its debug sources
// and, where it has one, the inputs of its output-format stage. Then the applet gives the design
// its starting state (setDesignStartState, composed by each applet from the steps below: an area
// applet sets the camera simulator, clears its trigger pulse-form generators once and sets the
// trigger outputs it reports).
//
// The design describes these capabilities in text parameters whose names are composed here
// ("..._Debug_Name0", "..._FG_FORMAT_Input1"); they are resolved by name when read. A failed or
// malformed answer ends the step where it stands: what was found so far stays, the rest (the
// starting state included) keeps its constructor values, and creation of the instance goes on.
//
// The applet class supplies kDebugSourceCapacity (the size of its debug-source table),
// kDesignHasOutputFormatStage and setDesignStartState(). The output format
// (output_format/OutputFormat.h) reads the inputs found here.
#pragma once

#include "SharedHandlers.h"
#include "wrapper/FgHxWrapper.h"
#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>

namespace kalt::applets {

// ---- links: what discovery calls on its neighbours ----

// Through neighbours(): the debug-source table it fills (DebugSourceHandlers,
// wrapper/DebugSourceHandlers.h).
template <class A>
concept DiscoveryNeighbours = requires(A& a, std::size_t i) {
    { a.debugSourceCount } -> std::same_as<std::int32_t&>;
    a.debugSources[i].type;
    a.debugSources[i].name;
    a.debugSources[i].path;
};

// Through areaTrigger(), only in the start-state steps of an applet with the area trigger
// (area_trigger/): holding its generator (TriggerModes) and the outputs it reports before any is
// set (TriggerOutputs).
template <class A>
concept DiscoveryAreaTriggerNeighbours = requires(A& a, bool run) {
    a.enableTriggerGenerator(run);
    { a.reportedTriggerOutSelect } -> std::same_as<std::array<std::int32_t, 10>&>;
};

// One input of the output-format stage.
struct OutputFormatInput {
    std::int32_t format = 0;           // the FG_FORMAT value the input delivers
    std::int32_t bitsPerComponent = 0; // of that format
    bool hasTrashSwitch = false;       // the design can discard the input
    std::int32_t trashEnableId = 0;    // design id of the input's trash switch; 0 without one
};

// A format name of the design and what it stands for.
struct DesignFormat {
    const char* name;
    std::int32_t format;
    std::int32_t bitsPerComponent;
};

inline constexpr DesignFormat kDesignFormats[] = {
    {"FG_GRAY", 3, 8},      {"FG_GRAY10", 21, 10},  {"FG_GRAY12", 22, 12},  {"FG_GRAY14", 23, 14},
    {"FG_GRAY16", 1, 16},   {"FG_COL24", 2, 8},     {"FG_COL30", 5, 10},    {"FG_COL36", 7, 12},
    {"FG_COL42", 9, 14},    {"FG_COL48", 6, 16},    {"FG_RGBX32", 408, 8},  {"FG_RGBX40", 410, 10},
    {"FG_RGBX48", 412, 12}, {"FG_RGBX56", 414, 14}, {"FG_RGBX64", 416, 16},
};

template <class Applet> class Discovery {
public:
    static constexpr std::size_t kMaxOutputFormatInputs = 16;

    // The output-format stage; empty (count 0) until discovery fills it.
    std::int32_t outputFormatInputCount = 0;
    std::int32_t outputFormatMaxBits = 0;
    std::array<OutputFormatInput, kMaxOutputFormatInputs> outputFormatInputs{};

    // The creation step after the parameter description: never throws, reports nothing.
    void discoverDesignCapabilities() {
        try {
            discoverDebugTable();
            if constexpr (Applet::kDesignHasOutputFormatStage) {
                discoverOutputFormats();
            }
            self().setDesignStartState();
        } catch (...) {
            // Ends the step: what was found and set so far stays.
        }
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

    // ---- start-state steps, composed by the applet's setDesignStartState ----

    // One clearing pulse to an area trigger's pulse-form generators: they are held cleared in
    // between. Any failure is the design's and ends the start state.
    void clearPulseFormGenerators() {
        Applet& a = self();
        std::uint32_t on = 1;
        std::uint32_t off = 0;
        a.setHx(Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode, &on, 0, 2,
                true);
        areaTrigger().enableTriggerGenerator(false);
        a.setHx(Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode, &off, 0, 2,
                true);
    }

    // The trigger-output selections an area trigger reports before any is set: the inverted pulse
    // form generators 0 and 1 on GPO 0 and 1 and on the front GPOs, VCC on the others.
    void setReportedTriggerOutputs() {
        areaTrigger().reportedTriggerOutSelect = {60, 61, 5, 5, 5, 5, 5, 5, 60, 61};
    }

private:
    // The ports to what DiscoveryNeighbours and DiscoveryAreaTriggerNeighbours name, checked where
    // the applet class is complete: creation and the start-state steps are compiled with the
    // applet's constructor.
    Applet& neighbours() {
        static_assert(DiscoveryNeighbours<Applet>);
        return self();
    }
    Applet& areaTrigger() {
        static_assert(DiscoveryAreaTriggerNeighbours<Applet>);
        return self();
    }

    static constexpr std::size_t kTextSize = 128; // names, paths and answers of the design
    using Text = std::array<char, kTextSize>;
    static constexpr std::int32_t kTypeText = 6;

    struct Stop {}; // a failed or malformed answer of the design

    // The design's text of a parameter; false when it cannot be read. The answer is cut to the
    // buffer.
    bool readText(const std::string& name, Text& text) {
        text.fill('\0');
        Applet& a = self();
        std::int32_t id = a.getHxParameterIdByName(name.c_str());
        auto read = a.getRuntimeFunctions()->Fg_getParameterWithType;
        if (read == nullptr || a.getRuntimeHandle() == nullptr) {
            return false;
        }
        std::int32_t rc = read(a.getRuntimeHandle(), id, text.data(), 0, kTypeText);
        text.back() = '\0';
        return rc == 0;
    }

    Text requireText(const std::string& name) {
        Text text;
        if (!readText(name, text)) {
            throw Stop{};
        }
        return text;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // A count the design writes as one digit; the read's own result is not looked at, but an
    // answer that does not start with a digit is no count.
    std::int32_t readCount(const std::string& name) {
        Text text;
        readText(name, text);
        if (!isDigit(text[0])) {
            throw Stop{};
        }
        return text[0] - '0';
    }

    static std::string numbered(const char* prefix, std::int32_t i) {
        return std::string(prefix) + static_cast<char>('0' + i);
    }

    template <std::size_t N> static void copyText(char (&target)[N], const Text& text) {
        std::size_t length = std::min(std::strlen(text.data()), N - 1);
        std::memcpy(target, text.data(), length);
        target[length] = '\0';
    }

    void discoverDebugTable() {
        std::int32_t count = readCount("Device1_Process0_Debug_Entries");
        if (static_cast<std::size_t>(count) > Applet::kDebugSourceCapacity) {
            throw Stop{};
        }
        neighbours().debugSourceCount = count;
        for (std::int32_t i = 0; i < count; ++i) {
            auto& entry = neighbours().debugSources[i];
            copyText(entry.name, requireText(numbered("Device1_Process0_Debug_Name", i)));
            Text type = requireText(numbered("Device1_Process0_Debug_Type", i));
            if (std::strcmp(type.data(), "Inject") == 0) {
                entry.type = 0;
            } else if (std::strcmp(type.data(), "InjectMonitor") == 0) {
                entry.type = 1;
            } else {
                throw Stop{};
            }
            copyText(entry.path, requireText(numbered("Device1_Process0_Debug_Path", i)));
        }
    }

    void discoverOutputFormats() {
        std::int32_t count = readCount("Device1_Process0_OutputFormat_FG_FORMAT_NoOfInputs");
        if (static_cast<std::size_t>(count) > kMaxOutputFormatInputs) {
            throw Stop{};
        }
        outputFormatInputCount = count;
        Text maxBits;
        readText("Device1_Process0_OutputFormat_FG_FORMAT_MaxBits", maxBits);
        if (!isDigit(maxBits[0]) || !isDigit(maxBits[1])) {
            throw Stop{};
        }
        outputFormatMaxBits = 10 * (maxBits[0] - '0') + (maxBits[1] - '0');
        for (std::int32_t i = 0; i < count; ++i) {
            OutputFormatInput& input = outputFormatInputs[static_cast<std::size_t>(i)];
            Text name = requireText(numbered("Device1_Process0_OutputFormat_FG_FORMAT_Input", i));
            const DesignFormat* known = nullptr;
            for (const DesignFormat& format : kDesignFormats) {
                if (std::strcmp(format.name, name.data()) == 0) {
                    known = &format;
                    break;
                }
            }
            if (known == nullptr) {
                throw Stop{};
            }
            input.format = known->format;
            input.bitsPerComponent = known->bitsPerComponent;
            Text flag = requireText(numbered("Device1_Process0_OutputFormat_FG_FORMAT_InputFlag", i));
            input.hasTrashSwitch = flag[0] == '1';
            std::string trashSwitch =
                numbered("Device1_Process0_OutputFormat_Convert", i) + "_VirtualTrash_EnableTrash_Value";
            input.trashEnableId =
                input.hasTrashSwitch ? self().getHxParameterIdByName(trashSwitch.c_str()) : 0;
        }
    }
};

} // namespace kalt::applets
