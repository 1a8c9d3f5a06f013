// How full the image buffer is, in percent (FG_FILLLEVEL): the fullest of the design's buffer
// banks, or 100 while the buffer overflows. The applet supplies kFillLevelBanks: 1 (a single
// bank) or 4 (four banks, the fullest counts).
// Links: none; the common handlers' camera status reads it.
#pragma once

#include "SharedHandlers.h"

#include <algorithm>
#include <cstdint>

namespace kalt::applets {

template <class Applet> class FillLevel {
public:
    void get_FG_FILLLEVEL(std::uint32_t* out) {
        static_assert(Applet::kFillLevelBanks == 1 || Applet::kFillLevelBanks == 4,
                      "a design has one buffer bank or four");
        Applet& a = static_cast<Applet&>(*this);
        checkedOut(out);
        std::uint32_t overflow = 0;
        a.getHx(Applet::Hx::Device1_Process0_Overflow_OverflowOccurred, &overflow, 0, 2, true);
        if (overflow == 1) {
            *out = 100;
            return;
        }
        a.getHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_FillLevel, out, 0, 2, true);
        if constexpr (Applet::kFillLevelBanks == 4) {
            std::uint32_t level = 0;
            a.getHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_1_FillLevel, &level, 0, 2, true);
            *out = std::max(*out, level);
            a.getHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_2_FillLevel, &level, 0, 2, true);
            *out = std::max(*out, level);
            a.getHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_3_FillLevel, &level, 0, 2, true);
            *out = std::max(*out, level);
        }
    }
};

} // namespace kalt::applets
