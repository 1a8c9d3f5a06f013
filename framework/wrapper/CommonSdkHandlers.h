// SDK-parameter handlers that every applet has in the same form. They are members of the applet
// class through this mixin, written once against what the applet declares: its stored values
// (applet.sdkShadow.FG_<name>) and its design parameters (Applet::Hx::<design name>, written and
// read through setHx/getHx). A handler that an applet's dispatch table names is compiled for that
// applet only; when the applet lacks a stored value or design parameter the handler uses, or may
// only read one it writes, the library does not build.
#pragma once

#include "wrapper/EnumValueEntry.h"
#include "wrapper/FgHxWrapper.h"
#include "wrapper/SdkIds.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace kalt::framework {

// The two guarded stages of every setter. check() validates the new value alone (nothing changed
// yet); write() computes and writes what depends on the newly stored value. An integer code from
// either stage leaves the stored value as it was and is raised again only when throwOnError is
// set. Returns true when both stages completed, the point at which a setter runs its limit
// updaters.
template <class T, class Check, class Write>
bool runSetter(T& stored, const T& value, bool throwOnError, Check&& check, Write&& write) {
    try {
        check();
    } catch (std::int32_t) {
        if (throwOnError) {
            throw;
        }
        return false;
    }
    T kept = stored;
    stored = value;
    try {
        write();
    } catch (std::int32_t) {
        stored = kept;
        if (throwOnError) {
            throw;
        }
        return false;
    }
    return true;
}

// One entry of a setter's refresh list: refresh<&Applet::updateLimits_FG_WIDTH> runs the updater
// that recomputes one parameter's limits in the tree from the stored values, a member of the
// capability that owns the parameter. The member keeps the type of its own class, so the call
// reaches it as a plain member call.
template <class Applet> using LimitUpdater = void (*)(Applet&);
template <auto Updater, class Applet> void refresh(Applet& applet) {
    std::invoke(Updater, applet);
}

// Runs a setter's refresh list, in list order, once runSetter has completed: the list stands
// beside the setter (static constexpr LimitUpdater<Applet> k...Refreshes[]) and says which limits
// the setter refreshes. The list is a constant, so every call is a direct one.
template <auto& Refreshes, class Applet, std::size_t... I>
void refreshLimits(Applet& applet, std::index_sequence<I...>) {
    (Refreshes[I](applet), ...);
}
template <auto& Refreshes, class Applet> void refreshLimits(Applet& applet) {
    refreshLimits<Refreshes>(applet, std::make_index_sequence<std::size(Refreshes)>{});
}

// Refuses a NULL out pointer of a getter.
template <class T> T* checkedOut(T* out) {
    if (out == nullptr) {
        throw codes::kUnknown;
    }
    return out;
}

inline void throwIfFailed(std::int32_t rc) {
    if (rc != 0) {
        throw rc;
    }
}

// The check stage of an enumerated parameter: a value outside its table is refused.
inline void requireAllowed(EnumValueTable table, std::int32_t value) {
    if (!isAllowed(table, value)) {
        throw codes::kValueNotAllowed;
    }
}

// ---- links: what the common handlers call on the applet's other capabilities ----
// The camera status (get_FG_CAMSTATUS_EXTENDED) merges in the buffer's fill level (FillLevel,
// applets/common/fill_level/) and whether the camera simulator feeds the pipeline (its stored
// FG_CAMERASIMULATOR_ENABLE, applets/common/simulator/). Only that handler goes through
// neighbours(), so an applet without either builds every other common handler. The getters below
// that answer a stored value as it is serve parameters whose setters live in the capabilities;
// they read the stored value only. The capabilities call cameraFormatBitDepth,
// hasCameraFormatBitDepth, buildGammaLut and kMaxTextLength of these handlers in turn.
template <class A>
concept CommonSdkNeighbours = requires(A& a, std::uint32_t* out) {
    a.get_FG_FILLLEVEL(out);
    { a.sdkShadow.FG_CAMERASIMULATOR_ENABLE } -> std::convertible_to<std::int32_t>;
};

template <class Applet> class CommonSdkHandlers {
public:
    // FG_TIMEOUT: 2 to 2147483646, passed on to the runtime as its own time-out.
    void set_FG_TIMEOUT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_TIMEOUT, value, throwOnError,
            [&] {
                auto v = static_cast<std::uint32_t>(value);
                if (v < 2 || v > 0x7FFFFFFEu) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                std::uint32_t timeout = static_cast<std::uint32_t>(a.sdkShadow.FG_TIMEOUT);
                throwIfFailed(a.runtimeSetParameterWithType(sdk::FG_TIMEOUT, &timeout, 0, 2));
            });
    }
    void get_FG_TIMEOUT(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_TIMEOUT; }

    // FG_USEDVAL: yes (1) or no (0), the design's DVAL mode.
    void set_FG_USEDVAL(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_USEDVAL, value, throwOnError,
            [&] {
                if (!isAllowed(allowed::FG_USEDVAL, value)) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                std::uint32_t mode = static_cast<std::uint32_t>(a.sdkShadow.FG_USEDVAL);
                a.setHx(Applet::Hx::Device1_Process0_Camera_DvalMode, &mode, 0, 2, true);
            });
    }
    void get_FG_USEDVAL(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_USEDVAL; }

    void get_FG_APPLET_VERSION(std::int32_t* out) { *checkedOut(out) = 2; }
    void get_FG_APPLET_REVISION(std::int32_t* out) { *checkedOut(out) = 1; }

    // The design's identifier string, straight into the caller's buffer.
    void get_FG_APPLET_ID(char* out) {
        self().getHx(Applet::Hx::Device1_Process0_AppletProperties_AppletUid, checkedOut(out), 0, 6, true);
    }

    // FG_CAMERA_LINK_CORE_RESET: 1 holds the Camera Link receiver in reset, 0 releases it.
    void set_FG_CAMERA_LINK_CORE_RESET(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_CAMERA_LINK_CORE_RESET, value, throwOnError,
            [&] {
                if (value > 1) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                a.setHx(Applet::Hx::Device1_Process0_Camera_CameraLinkCoreReset,
                        &a.sdkShadow.FG_CAMERA_LINK_CORE_RESET, 0, 2, true);
            });
    }

    // The image selector passes one image out of every period: the phase must stay below the
    // period, so growing both needs the period first and shrinking both the phase first.
    void set_FG_IMG_SELECT_PERIOD(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_IMG_SELECT_PERIOD, value, throwOnError,
            [&] {
                if (value < 1 || value > 256) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                if (a.sdkShadow.FG_IMG_SELECT >= a.sdkShadow.FG_IMG_SELECT_PERIOD) {
                    throw codes::kValueNotAllowed;
                }
                a.setHx(Applet::Hx::Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor,
                        &a.sdkShadow.FG_IMG_SELECT_PERIOD, 0, 2, true);
            });
    }
    void set_FG_IMG_SELECT(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_IMG_SELECT, value, throwOnError,
            [&] {
                if (value > 255) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                if (a.sdkShadow.FG_IMG_SELECT >= a.sdkShadow.FG_IMG_SELECT_PERIOD) {
                    throw codes::kValueNotAllowed;
                }
                a.setHx(Applet::Hx::Device1_Process0_ImageSelector_FG_IMG_SELECT_PHASE_Number,
                        &a.sdkShadow.FG_IMG_SELECT, 0, 2, true);
            });
    }

    void get_FG_LUT_IMPLEMENTATION_TYPE(std::int32_t* out) { *checkedOut(out) = kFullLut; }

    void get_FG_APPLET_BUILD_TIME(char* out) {
        self().getHx(Applet::Hx::Device1_Process0_AppletProperties_BuildTime, checkedOut(out), 0, 6, true);
    }

    void get_FG_DMASTATUS(std::uint32_t* out) {
        throwIfFailed(self().runtimeGetParameterWithType(sdk::FG_DMASTATUS, checkedOut(out), 0, 2));
    }

    // Board status, read straight into the caller's result.
    void get_FG_SYSTEMMONITOR_FPGA_TEMPERATURE(double* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_FpgaTemperature, checkedOut(out), 0, 5, true);
    }
    void get_FG_SYSTEMMONITOR_FPGA_VCC_INT(double* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_FpgaVccInt, checkedOut(out), 0, 5, true);
    }
    void get_FG_SYSTEMMONITOR_FPGA_VCC_AUX(double* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_FpgaVccAux, checkedOut(out), 0, 5, true);
    }
    void get_FG_SYSTEMMONITOR_FPGA_VCC_BRAM(double* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_FpgaVccBram, checkedOut(out), 0, 5, true);
    }
    void get_FG_SYSTEMMONITOR_CURRENT_LINK_WIDTH(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_PcieCurrentLinkWidth, checkedOut(out), 0, 2,
                     true);
    }
    void get_FG_SYSTEMMONITOR_CURRENT_LINK_SPEED(double* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_PcieCurrentLinkSpeed, checkedOut(out), 0, 5,
                     true);
    }
    void get_FG_SYSTEMMONITOR_PCIE_LINK_GEN2_CAPABLE(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_PcieLinkGen2Capable, checkedOut(out), 0, 2,
                     true);
    }
    void get_FG_SYSTEMMONITOR_PCIE_LINK_PARTNER_GEN2_CAPABLE(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_PcieLinkPartnerGen2Capable, checkedOut(out), 0,
                     2, true);
    }
    void get_FG_SYSTEMMONITOR_PCIE_TRAINED_PAYLOAD_SIZE(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_PcieTrainedPayloadSize, checkedOut(out), 0, 2,
                     true);
    }
    void get_FG_SYSTEMMONITOR_EXTENSION_CONNECTOR_PRESENT(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_ExtensionConnectorPresent, checkedOut(out), 0,
                     2, true);
    }
    void get_FG_SYSTEMMONITOR_POCL_STATE_PORT_A(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_PoCLStatePortA, checkedOut(out), 0, 2, true);
    }
    void get_FG_SYSTEMMONITOR_POCL_STATE_PORT_B(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_PoCLStatePortB, checkedOut(out), 0, 2, true);
    }
    void get_FG_SYSTEMMONITOR_FPGA_DNA(std::uint64_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_FpgaDNA, checkedOut(out), 0, 4, true);
    }

    // The design reports the standard board detection as 1; the SDK value is the other way round.
    void get_FG_ALTERNATIVE_BOARD_DETECTION(std::uint32_t* out) {
        checkedOut(out);
        std::uint32_t standard = 0;
        self().getHx(Applet::Hx::Device1_Process0_BoardStatus_AlternativeBoardDetection, &standard, 0, 2,
                     true);
        if (standard > 1) {
            *out = 0;
            throw codes::kRuntimeFailed;
        }
        *out = standard == 0 ? 1 : 0;
    }

    void get_FG_CAMERA_LINK_PIXEL_CLOCK(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_Camera_PixelClock, checkedOut(out), 0, 2, true);
    }
    void get_FG_OVERFLOW(std::uint32_t* out) {
        self().getHx(Applet::Hx::Device1_Process0_Overflow_OverflowOccurred, checkedOut(out), 0, 2, true);
    }

    // The runtime's camera status with the applet's own view merged in: bit 0 (pixel clock) is
    // always on while the simulator feeds the pipeline, bit 5 is the buffer overflow and bits 6
    // and 7 the buffer fill in quarters.
    void get_FG_CAMSTATUS_EXTENDED(std::uint32_t* out) {
        Applet& a = self();
        checkedOut(out);
        std::uint32_t fill = 0;
        neighbours().get_FG_FILLLEVEL(&fill);
        std::uint32_t overflow = 0;
        a.getHx(Applet::Hx::Device1_Process0_Overflow_OverflowOccurred, &overflow, 0, 2, true);
        std::uint32_t status = 0;
        throwIfFailed(a.runtimeGetParameterWithType(sdk::FG_CAMSTATUS_EXTENDED, &status, 0, 2));
        if (neighbours().sdkShadow.FG_CAMERASIMULATOR_ENABLE == 1) {
            status |= 1u;
        }
        const std::uint32_t fillClass = fill < 25 ? 0 : fill < 50 ? 1 : fill < 75 ? 2 : 3;
        status = (status & ~0xC0u) | (fillClass << 6);
        status = (status & ~0x20u) | (overflow << 5);
        *out = status;
    }
    void get_FG_CAMSTATUS(std::uint32_t* out) {
        checkedOut(out);
        std::uint32_t extended = 0;
        get_FG_CAMSTATUS_EXTENDED(&extended);
        *out = extended & 1u;
    }

    // The stored lookup-table file paths, with their terminator. Their setters keep them short
    // enough for every buffer that reads them back (kMaxTextLength).
    void get_FG_LUT_CUSTOM_FILE(char* out) { copyText(self().sdkShadow.FG_LUT_CUSTOM_FILE, checkedOut(out)); }
    void get_FG_LUT_SAVE_FILE(char* out) { copyText(self().sdkShadow.FG_LUT_SAVE_FILE, checkedOut(out)); }

    // Stored values answered as they are.
    void get_FG_CAMERA_LINK_CORE_RESET(std::uint32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERA_LINK_CORE_RESET;
    }
    void get_FG_IMG_SELECT_PERIOD(std::uint32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_IMG_SELECT_PERIOD;
    }
    void get_FG_IMG_SELECT(std::uint32_t* out) { *checkedOut(out) = self().sdkShadow.FG_IMG_SELECT; }
    void get_FG_CAMERA_LINK_CAMTYPE(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERA_LINK_CAMTYPE;
    }
    void get_FG_TAPGEOMETRY(std::uint32_t* out) { *checkedOut(out) = self().sdkShadow.FG_TAPGEOMETRY; }
    void get_FG_SENSORWIDTH(std::uint32_t* out) { *checkedOut(out) = self().sdkShadow.FG_SENSORWIDTH; }
    void get_FG_VANTAGEPOINT(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_VANTAGEPOINT; }
    void get_FG_WIDTH(std::uint32_t* out) { *checkedOut(out) = self().sdkShadow.FG_WIDTH; }
    void get_FG_HEIGHT(std::uint32_t* out) { *checkedOut(out) = self().sdkShadow.FG_HEIGHT; }
    void get_FG_XOFFSET(std::uint32_t* out) { *checkedOut(out) = self().sdkShadow.FG_XOFFSET; }
    void get_FG_YOFFSET(std::uint32_t* out) { *checkedOut(out) = self().sdkShadow.FG_YOFFSET; }
    void get_FG_FORMAT(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_FORMAT; }
    void get_FG_LUT_TYPE(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_LUT_TYPE; }
    void get_FG_PROCESSING_INVERT(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_PROCESSING_INVERT;
    }
    void get_FG_PROCESSING_OFFSET(double* out) { *checkedOut(out) = self().sdkShadow.FG_PROCESSING_OFFSET; }
    void get_FG_PROCESSING_GAIN(double* out) { *checkedOut(out) = self().sdkShadow.FG_PROCESSING_GAIN; }
    void get_FG_PROCESSING_GAMMA(double* out) { *checkedOut(out) = self().sdkShadow.FG_PROCESSING_GAMMA; }
    void get_FG_SENDSOFTWARETRIGGER(std::uint32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_SENDSOFTWARETRIGGER;
    }

    // Whether a code is a Camera Link format with a bit depth, as cameraFormatBitDepth would answer.
    static bool hasCameraFormatBitDepth(std::int32_t format) {
        return findCameraFormatDepth(format) != nullptr;
    }

    // The bits per component of a Camera Link format and whether it carries three components;
    // -2031 for a code that is no Camera Link format.
    static void cameraFormatBitDepth(std::int32_t format, std::uint32_t& bits, bool& threeComponents) {
        const CameraFormatDepth* row = findCameraFormatDepth(format);
        if (row == nullptr) {
            throw codes::kRuntimeFailed;
        }
        bits = row->bits;
        threeComponents = row->threeComponents;
    }

    // Fills table (2^inBits entries) with the curve ((i / (N - 1) + offset) * gain)^(1 / gamma)
    // scaled to outBits, rounded, optionally inverted and clamped to 0 .. 2^outBits - 1. Values
    // beyond the output range (a large gain, a negative gamma at 0) and not-a-number are pinned in
    // floating point before they become integers.
    static void buildGammaLut(std::int32_t* table, std::uint32_t inBits, std::uint32_t outBits, double gain,
                              double gamma, double offset, std::int32_t invert) {
        const std::int64_t entries = std::int64_t{1} << inBits;
        const std::int64_t levels = std::int64_t{1} << outBits;
        const double top = static_cast<double>(levels - 1);
        for (std::int64_t i = 0; i < entries; ++i) {
            const double x = (static_cast<double>(i) / static_cast<double>(entries - 1) + offset) * gain;
            std::int64_t entry = 0;
            if (!(x < 0.0)) {
                const double scaled = std::pow(x, 1.0 / gamma) * top + 0.5;
                if (scaled >= top) {
                    entry = levels - 1;
                } else if (scaled >= 0.0) {
                    entry = static_cast<std::int64_t>(scaled);
                }
            }
            if (invert == 1) {
                entry = levels - entry - 1;
            }
            table[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(entry, 0, levels - 1));
        }
    }

    // The longest text a text parameter keeps: configuration files collect text answers in 1024
    // bytes.
    static constexpr std::size_t kMaxTextLength = 1023;

private:
    static constexpr std::int32_t kFullLut = 0; // LUT_IMPLEMENTATION_FULL_LUT

    struct CameraFormatDepth {
        std::int32_t formats[6]; // 0 ends a shorter list
        std::uint32_t bits;
        bool threeComponents;
    };
    static constexpr CameraFormatDepth kCameraFormatDepths[] = {
        {{8, 108, 120, 208, 308, 310}, 8, false},
        {{10, 110, 210, 219, 311}, 10, false},
        {{12, 112, 212, 220}, 12, false},
        {{14}, 14, false},
        {{16}, 16, false},
        {{214, 320, 321, 500}, 8, true},
        {{216, 218, 322}, 10, true},
    };

    // The bit depth of a Camera Link format; nullptr for a code that is no Camera Link format.
    static const CameraFormatDepth* findCameraFormatDepth(std::int32_t format) {
        for (const CameraFormatDepth& row : kCameraFormatDepths) {
            for (std::int32_t code : row.formats) {
                if (code != 0 && code == format) {
                    return &row;
                }
            }
        }
        return nullptr;
    }

    static void copyText(const std::string& text, char* out) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    }

    Applet& self() { return static_cast<Applet&>(*this); }

    // The port to what CommonSdkNeighbours names, checked where the applet class is complete: a
    // handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(CommonSdkNeighbours<Applet>);
        return self();
    }
};

} // namespace kalt::framework
