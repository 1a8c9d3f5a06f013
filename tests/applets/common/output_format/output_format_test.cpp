// The output format with its bit alignment and custom shift (applets/common/output_format) through
// the exports of every applet that builds it in, on the simulated board: the format selects its
// input of the design's output stage, discards the others through their trash switches, and the
// dynamic shift moves the processed bits to the chosen alignment within the widest output of 16
// bits. Each applet's output stage delivers a narrow format of 8 bits a component on input 0 and
// a wide one of 16 on input 1 (Kestrel: 24- and 48-bit colour; Plover and Merlin: 8- and 16-bit
// grey); Plover's wide input has no trash switch, and Kestrel processes 12 bits (Plover and Merlin
// 16), which a right-aligned wide format shows.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x0F07;
constexpr std::int32_t kInjected = -77; // a design write refused by the simulated runtime

const std::string kShift = "Device1_Process0_OutputFormat_DynamicShift_Shift_Value";
const std::string kSource = "Device1_Process0_OutputFormat_FG_FORMAT_SelectSource";
const std::string kTrash0 = "Device1_Process0_OutputFormat_Convert0_VirtualTrash_EnableTrash_Value";
const std::string kTrash1 = "Device1_Process0_OutputFormat_Convert1_VirtualTrash_EnableTrash_Value";

// Kestrel, Plover, Merlin.
template <class T> using PerFormatApplet = PerApplet<T, 3>;

// With the defaults applied (the narrow format, left aligned); the journal starts empty.
class OutputFormat : public CapabilityTest<kAppletsWithOutputFormat> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }
    // The formats of 8 and 16 bits a component, on inputs 0 and 1, and a format of the other
    // kind of applet, which the setter refuses.
    std::int32_t narrow() const { return of<std::int32_t>({2, 3, 3}); }
    std::int32_t wide() const { return of<std::int32_t>({6, 1, 1}); }
    std::int32_t foreign() const { return of<std::int32_t>({3, 2, 2}); }
    std::int32_t format(bool isWide) const { return isWide ? wide() : narrow(); }
    // The shift of a right-aligned wide format: 16 less the processed bits.
    std::uint32_t wideRightShift() const { return of<std::uint32_t>({4, 0, 0}); }
    bool wideInputHasTrashSwitch() const { return !is("Plover"); }
    // The trash switch of input 1: set while another input is selected, where it has one.
    std::uint32_t trash1(std::uint32_t input) const {
        return wideInputHasTrashSwitch() && input != 1 ? 1 : 0;
    }
};
KALT_TEST_OVER_APPLETS(OutputFormat, kAppletsWithOutputFormat);

TEST_P(OutputFormat, FormatAlignmentAndCustomShiftSetTheDynamicShift) {
    constexpr std::uint32_t kWideRight = 99; // the applet's right shift of the wide format
    struct Case {
        bool wide;
        std::int32_t alignment;
        std::uint32_t customShift;
        std::int32_t expected; // of the custom shift
        std::uint32_t written; // shift (MaxBits 16)
        std::uint32_t input;
        std::uint32_t shiftMax;
    };
    const Case cases[] = {
        {false, 1, 0, 0, 8, 0, 7},
        {false, 0, 0, 0, 8, 0, 7},
        {false, 2, 0, 0, 8, 0, 7},
        {false, 2, 3, 0, 11, 0, 7},
        {false, 2, 7, 0, 15, 0, 7},
        {false, 2, 8, kValueNotAllowed, 8, 0, 7},
        {true, 1, 0, 0, 0, 1, 15},
        {true, 0, 0, 0, kWideRight, 1, 15},
        {true, 2, 15, 0, 15, 1, 15},
        {true, 0, 15, 0, kWideRight, 1, 15}, // the custom shift counts only in its own mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(format(c.wide)) + "/" + std::to_string(c.alignment) + "/" +
                     std::to_string(c.customShift));
        start(kDevice);
        ASSERT_EQ(sdk->set(FG_FORMAT, format(c.wide)), 0);
        ASSERT_EQ(sdk->set(FG_BITALIGNMENT, c.alignment), 0);
        EXPECT_EQ(sdk->set(FG_CUSTOM_BIT_SHIFT_RIGHT, c.customShift), c.expected);
        EXPECT_EQ(designValue(kShift), c.written == kWideRight ? wideRightShift() : c.written);
        EXPECT_EQ(designValue(kSource), c.input);
        EXPECT_EQ(designValue(kTrash0), c.input == 0 ? 0u : 1u);
        EXPECT_EQ(designValue(kTrash1), trash1(c.input));
        EXPECT_EQ(sdk->nodeMax(FG_CUSTOM_BIT_SHIFT_RIGHT), c.shiftMax);
        EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), format(c.wide));
    }
    EXPECT_EQ(sdk->set(FG_FORMAT, foreign()), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_BITALIGNMENT, 3), kValueNotAllowed);
}

// The custom shift, set before the alignment that takes it, in both formats.
TEST_P(OutputFormat, CustomShiftSetFirstCountsOnceItsAlignmentIsChosen) {
    struct Case {
        bool wide;
        std::uint32_t customShift;
        std::uint32_t shift;
    };
    for (const Case& c : {Case{false, 3, 11}, Case{false, 7, 15}, Case{true, 15, 15}}) {
        SCOPED_TRACE(c.customShift);
        start(kDevice);
        ASSERT_EQ(sdk->set(FG_FORMAT, format(c.wide)), 0);
        ASSERT_EQ(sdk->set(FG_CUSTOM_BIT_SHIFT_RIGHT, c.customShift), 0);
        EXPECT_EQ(designValue(kShift), c.wide ? 0u : 8u); // left aligned
        ASSERT_EQ(sdk->set(FG_BITALIGNMENT, 2), 0);
        EXPECT_EQ(designValue(kShift), c.shift);
    }
}

// Nothing is switched for a format the applet does not deliver, nor for a shift beyond the
// format's bits.
TEST_P(OutputFormat, RefusedFormatOrShiftSwitchesNothing) {
    EXPECT_EQ(designValue(kShift), 8u); // the narrow format left aligned: the upper 8 of 16 bits
    EXPECT_EQ(designValue(kSource), 0u);
    EXPECT_EQ(sdk->set(FG_FORMAT, foreign()), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_CUSTOM_BIT_SHIFT_RIGHT, 8u), kValueNotAllowed);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), narrow());
}

// One setting after another: the shift that one format allows may be too wide for the other.
TEST_P(OutputFormat, FormatsSelectTheirInputAndShiftInTurn) {
    ASSERT_EQ(sdk->set(FG_FORMAT, wide()), 0);
    EXPECT_EQ(designValue(kSource), 1u);
    EXPECT_EQ(designValue(kShift), 0u);
    EXPECT_EQ(designValue(kTrash0), 1u);
    EXPECT_EQ(designValue(kTrash1), 0u);
    ASSERT_EQ(sdk->set(FG_BITALIGNMENT, 2), 0);
    EXPECT_EQ(sdk->set(FG_CUSTOM_BIT_SHIFT_RIGHT, 15u), 0);
    EXPECT_EQ(designValue(kShift), 15u);

    EXPECT_EQ(sdk->set(FG_FORMAT, foreign()), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), wide());
    EXPECT_EQ(sdk->set(FG_FORMAT, narrow()), kValueNotAllowed); // 15 is no shift of an 8-bit format
    ASSERT_EQ(sdk->set(FG_CUSTOM_BIT_SHIFT_RIGHT, 3u), 0);
    ASSERT_EQ(sdk->set(FG_FORMAT, narrow()), 0);
    EXPECT_EQ(designValue(kShift), 11u);
    EXPECT_EQ(designValue(kTrash0), 0u);
    EXPECT_EQ(designValue(kTrash1), trash1(0));
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_PIXELDEPTH), of<std::uint32_t>({12, 16, 16}));
}

TEST_P(OutputFormat, FailedFormatWritesKeepTheStoredFormat) {
    ksim_failWrite(kSource.c_str(), kInjected, KSIM_ONCE);
    EXPECT_EQ(sdk->set(FG_FORMAT, wide()), kInjected);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), narrow());
    // A refused trash switch is reported as a failure of the design access.
    ksim_failWrite(kTrash0.c_str(), kInjected, KSIM_ONCE);
    EXPECT_EQ(sdk->set(FG_FORMAT, wide()), kRuntimeFailed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), narrow());
    // A failing re-application puts the alignment back as well.
    ksim_failWrite(kShift.c_str(), kInjected, KSIM_ONCE);
    EXPECT_EQ(sdk->set(FG_BITALIGNMENT, 0), kInjected);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_BITALIGNMENT), 1);
}

// Kept for the applets whose design comes in a variant whose output stage delivers only the
// narrow format (Kestrel's, 24-bit colour): the wide format is refused and every trash switch stays
// as it was.
class OutputFormatNarrowOnly : public OutputFormat {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        folder = std::make_unique<ScopedWorkFolder>("output-format-col24");
        std::filesystem::copy_file(programFolder() / (applet() + "_col24.hap"),
                                   folder->path() / (applet() + ".hap"));
        ScopedEnv external("__KALT_FORCE_EXTERNAL_HAP", "1");
        start(kDevice);
    }
    void TearDown() override {
        OutputFormat::TearDown();
        folder.reset();
    }
    std::unique_ptr<ScopedWorkFolder> folder;
};
KALT_TEST_OVER_APPLETS(OutputFormatNarrowOnly, kAppletsWithNarrowOutputVariant);

TEST_P(OutputFormatNarrowOnly, FormatNoInputDeliversLeavesTheTrashSwitches) {
    EXPECT_EQ(designValue(kTrash0), 0u);
    EXPECT_EQ(sdk->set(FG_FORMAT, wide()), kValueNotAllowed);
    EXPECT_EQ(ksim_journalCount(), 0);
    EXPECT_EQ(designValue(kTrash0), 0u);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), narrow());
}

} // namespace
