// The Kestrel tables expanded on their own: their sizes, the values applications and the runtime
// rely on, and their agreement with the hardware design the library embeds.
#include "AppletInfoData.h"

#include "../support/TableChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kalt_test::childNames;
using kalt_test::countCategories;
using kalt_test::duplicates;
using kalt_test::kNone;

#include "../support/AppletTableRows.inc"

// Filled from SdkConstants.def by the macro below, one row per constant in file order.
struct ConstantRow {
    const char* name;
    std::int32_t value;
};
constexpr ConstantRow kConstantRows[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, VALUE},
#include "SdkConstants.def"
#undef KALT_SDK_CONSTANT
};

// Fails the build if the accessor's design parameter count differs from 170, the row count checked
// at runtime below.
static_assert(AccessorProbe::kHxParameterCount == 170);

// Keeps listed rows in table order, which is the index order applications see.
std::vector<SdkRow> listedRows() {
    std::vector<SdkRow> rows;
    std::copy_if(std::begin(kSdkRows), std::end(kSdkRows), std::back_inserter(rows),
                 [](const SdkRow& row) { return row.listed; });
    return rows;
}

TEST(KestrelTables, DesignParametersHaveOneRowEachAndBothAccessorsWhereBothAreUsed) {
    ASSERT_EQ(std::size(kHxRows), 170u);
    // Design names must be unique; each one should appear in exactly one row.
    EXPECT_EQ(duplicates(kHxRows, [](const HxRow& row) { return std::string(row.name); }),
              std::set<std::string>{});

    std::vector<std::size_t> both;
    for (std::size_t i = 0; i < std::size(kHxRows); ++i) {
        if (kHxRows[i].access == Access::GETSET) {
            both.push_back(i);
        }
    }
    // Exactly these 12 rows have both a getter and a setter.
    EXPECT_EQ(both, (std::vector<std::size_t>{37, 38, 97, 114, 123, 124, 127, 128, 131, 132, 135, 136}));

    AccessorProbe probe;
    // Each id is set to its row index plus 1000, so a recorded id shows which row was used. For
    // example, row 37 records 1037 and row 67 records 1067.
    for (std::size_t i = 0; i < probe.hxParameterIds.size(); ++i) {
        probe.hxParameterIds[i] = static_cast<std::int32_t>(i) + 1000;
    }
    std::uint64_t value = 0;
    probe.setHx(AccessorProbe::Hx::Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number, &value,
                0, 2, true);
    probe.getHx(AccessorProbe::Hx::Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number, &value,
                0, 2, true);
    probe.getHx(AccessorProbe::Hx::Device1_Process0_BoardStatus_FpgaDNA, &value, 0, 4, true);
    // Only the set on row 37 writes. Both of its reads and the read of FpgaDNA, row 67, are
    // recorded as reads.
    EXPECT_EQ(probe.written, std::vector<std::int32_t>{1037});
    EXPECT_EQ(probe.read, (std::vector<std::int32_t>{1037, 1067}));

    struct Case {
        std::size_t row;
        const char* name;
        Access access;
    };
    // Sampled rows pin the first and last rows and one of each access kind.
    const Case cases[] = {
        {0, "Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamAddressWidth", Access::GET},
        {2, "Device1_Process0_Buffer_0_TapGeometrySorter_SensorWidth", Access::SET},
        {39, "Device1_Process0_LookupTable_R_LUTcontent", Access::SET},
        {67, "Device1_Process0_BoardStatus_FpgaDNA", Access::GET},
        {169, "Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select", Access::SET},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(kHxRows[c.row].name, c.name) << "row " << c.row;
        EXPECT_EQ(kHxRows[c.row].access, c.access) << "row " << c.row;
    }
}

TEST(KestrelTables, SdkParametersAreRegisteredAndDispatchedOnce) {
    const std::vector<SdkRow> listed = listedRows();
    // 160 rows, of which 159 are listed; the unlisted row is FG_PARAM_DESCR, checked at the end of
    // the next test.
    ASSERT_EQ(listed.size(), 159u);
    EXPECT_EQ(std::size(kSdkRows), 160u);
    EXPECT_EQ(duplicates(kSdkRows, [](const SdkRow& row) { return std::string(row.name); }),
              std::set<std::string>{});
    EXPECT_EQ(duplicates(kSdkRows, [](const SdkRow& row) { return std::to_string(row.id); }),
              std::set<std::string>{});
    // Every SDK id must lie strictly between 0 and 1000000. Register ids start at 1000000 and
    // design ids at 2000000.
    for (const SdkRow& row : kSdkRows) {
        EXPECT_TRUE(row.id > 0 && row.id < 1000000) << row.name << " collides with the direct-access ids";
    }

    // Registration order is the index order applications see.
    struct Case {
        std::size_t index;
        const char* name;
        std::int32_t id;
    };
    // Indices 0, 51 and 158 match the names and ids the main-road test reads through the library.
    const Case cases[] = {
        {0, "FG_TIMEOUT", 600},
        {24, "FG_NR_OF_PROCESSES", 3070},
        {51, "FG_WIDTH", 100},
        {97, "FG_TRIGGER_FRAMESPERSECOND", 90},
        {158, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 300242},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(listed[c.index].name, c.name) << "index " << c.index;
        EXPECT_EQ(listed[c.index].id, c.id) << c.name;
    }

    // Seven parameters have an empty description, which they are still registered with.
    std::vector<std::size_t> undescribed;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (*listed[i].description == '\0') {
            undescribed.push_back(i);
        }
    }
    // Indices 23 to 29 in a row, among them FG_TRANSFER_LEN and FG_NR_OF_PROCESSES.
    EXPECT_EQ(undescribed, (std::vector<std::size_t>{23, 24, 25, 26, 27, 28, 29}));
    EXPECT_STREQ(listed[51].description, "Image width of the acquisition ROI.");
    EXPECT_STREQ(listed[48].description,
                 "Sensor width in selected tap geometry. Value is ignored if only one "
                 "X-zone and vantage pont = Top-Left");
}

TEST(KestrelTables, DispatchModesMatchTheIdsThatNeedThem) {
    // Returns setter counts by mode and, for each getter mode, the names that use it.
    auto [setCount, byGet] = dispatchModes();
    // 101 plain setters and a set_ and setField_ pair for each lookup table: 107 setters.
    EXPECT_EQ(setCount[Set::RW], 101u);
    EXPECT_EQ(setCount[Set::LUT], 3u);
    // 101 + 3 + 56 = 160, which is every row, FG_PARAM_DESCR included.
    EXPECT_EQ(setCount[Set::RO], 56u);

    using Names = std::set<std::string>;
    // These are the ids whose values the main-road test reads from the runtime with the caller's
    // type.
    EXPECT_EQ(byGet[Get::RUNTIME], (Names{"FG_APC_STOP_TIMEOUT", "FG_NR_OF_DMAS", "FG_NR_OF_CAMS",
                                          "FG_DMA_PORT", "FG_CAM_PORT", "FG_TRANSFER_LEN"}));
    // FG_APPLET_ID and FG_HAP_FILE are among these, which are handed out as copies with type 22.
    EXPECT_EQ(byGet[Get::TEXT],
              (Names{"FG_APPLET_ID", "FG_APPLET_BUILD_TIME", "FG_HAP_FILE", "FG_LUT_SAVE_FILE",
                     "FG_LUT_CUSTOM_FILE", "FG_DEBUGFILE", "FG_DEBUGSOURCENAME", "FG_DEBUGSAVECONFIG"}));
    EXPECT_EQ(byGet[Get::LUT], (Names{"FG_LUT_VALUE_RED", "FG_LUT_VALUE_GREEN", "FG_LUT_VALUE_BLUE"}));
    EXPECT_EQ(byGet[Get::PROCESSES], (Names{"FG_NR_OF_PROCESSES"}));
    EXPECT_EQ(byGet[Get::DESCRIPTION], (Names{"FG_PARAM_DESCR"}));

    // FG_PARAM_DESCR is answered by id only: no name, index or description of its own.
    const SdkRow* descr = std::find_if(std::begin(kSdkRows), std::end(kSdkRows), [](const SdkRow& row) {
        return std::string(row.name) == "FG_PARAM_DESCR";
    });
    ASSERT_NE(descr, std::end(kSdkRows));
    // Unlisted and read-only, which is why the library refuses to set it with kFunctionMissing and
    // cannot find it by name.
    EXPECT_EQ(descr->id, 24114);
    EXPECT_FALSE(descr->listed);
    EXPECT_EQ(descr->set, Set::RO);
}

TEST(KestrelTables, EventsAndConstants) {
    // 32 events with unique SDK and design names. Row order gives each event its mask bit.
    ASSERT_EQ(std::size(kEventRows), 32u);
    EXPECT_EQ(duplicates(kEventRows, [](const EventRow& row) { return std::string(row.sdkName); }),
              std::set<std::string>{});
    EXPECT_EQ(duplicates(kEventRows, [](const EventRow& row) { return std::string(row.designName); }),
              std::set<std::string>{});
    EXPECT_STREQ(kEventRows[0].sdkName, "FG_OVERFLOW_CAM0");
    EXPECT_STREQ(kEventRows[0].designName, "Device1_Process0_Overflow_Overflow");
    EXPECT_STREQ(kEventRows[31].sdkName, "FG_TRIGGER_OUTPUT_CAM0");

    // 137 constants with unique names; the first and last rows are pinned below.
    ASSERT_EQ(std::size(kConstantRows), 137u);
    EXPECT_EQ(duplicates(kConstantRows, [](const ConstantRow& row) { return std::string(row.name); }),
              std::set<std::string>{});
    struct Case {
        const char* name;
        std::int32_t value;
    };
    const Case cases[] = {
        {"FG_YES", 1},
        {"FG_GEOMETRY_1X_1Y", 17826064},
        {"FG_GEOMETRY_2XM_2YE", 34734609},
        {"FG_GEOMETRY_4X_1Y", 68157712},
        {"FG_CL_DUALTAP_12_BIT", 112},
        {"GreenFollowedByRed", 3},
        {"RISING_EDGE_TRIGGERS_FRAME", 9},
        {"NOT_PULSEGEN3", 9},
    };
    // Each sampled name must exist and carry exactly the listed value.
    for (const Case& c : cases) {
        const ConstantRow* row =
            std::find_if(std::begin(kConstantRows), std::end(kConstantRows),
                         [&](const ConstantRow& r) { return std::string(r.name) == c.name; });
        ASSERT_NE(row, std::end(kConstantRows)) << c.name;
        EXPECT_EQ(row->value, c.value) << c.name;
    }
    EXPECT_STREQ(kConstantRows[0].name, "FG_YES");
    EXPECT_STREQ(kConstantRows[136].name, "NOT_PULSEGEN3");
}

TEST(KestrelTables, InfoKeys) {
    using kalt::applets::info::InfoAnswer;
    using kalt::applets::info::InfoCheck;
    // 35 rows with unique keys. Each row gives a result, a check on the request and the kind of
    // answer.
    EXPECT_EQ(duplicates(kestrel::info::kInfoTable, [](const auto& row) { return std::to_string(row.key); }),
              std::set<std::string>{});
    EXPECT_EQ(std::size(kestrel::info::kInfoTable), 35u);

    struct Case {
        std::int32_t key;
        std::int32_t result;
        InfoCheck check;
        InfoAnswer answer;
    };
    const Case cases[] = {
        {848, 0, InfoCheck::None, InfoAnswer::Result},
        {1041, 0, InfoCheck::None, InfoAnswer::Icon},
        {2048, 131073, InfoCheck::None, InfoAnswer::Result},
        {2176, 30017, InfoCheck::None, InfoAnswer::Result},
        {2304, 0, InfoCheck::None, InfoAnswer::ZeroValue},
        {4608, 1, InfoCheck::None, InfoAnswer::Result},
        {4640, 1, InfoCheck::Index, InfoAnswer::Result},
        {4656, 0, InfoCheck::IndexAndFlag, InfoAnswer::Result},
        {4704, 10, InfoCheck::Index, InfoAnswer::Result},
    };
    for (const Case& c : cases) {
        const kalt::applets::info::InfoRow* row =
            kalt::applets::info::findInfoRow(kestrel::info::kInfoTable, c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->result, c.result) << c.key;
        EXPECT_EQ(row->check, c.check) << c.key;
        EXPECT_EQ(row->answer, c.answer) << c.key;
    }
    // Keys not in the table, such as 9999 and 4353, find no row.
    EXPECT_EQ(kalt::applets::info::findInfoRow(kestrel::info::kInfoTable, 9999), nullptr);
    EXPECT_EQ(kalt::applets::info::findInfoRow(kestrel::info::kInfoTable, 4353), nullptr);

    EXPECT_STREQ(kalt::applets::info::findInfoRow(kestrel::info::kInfoTable, 4176)->text, "Kestrel");
    EXPECT_STREQ(kalt::applets::info::findInfoRow(kestrel::info::kInfoTable, 4112)->text, "Snapforge:Area");
    // The build version must start with the applet version followed by a dot.
    EXPECT_EQ(std::string(kestrel::info::kAppletBuildVersion)
                  .rfind(std::string(kestrel::info::kAppletVersion) + ".", 0),
              0u);
}

TEST(KestrelTables, AgreeWithTheEmbeddedDesign) {
    // Checks the rows, events and both ids against the design file the library embeds.
    kalt_test::expectTablesAgreeWithDesign(KESTREL_DESIGN_FILE, kHxRows, kEventRows, kestrel::info::kHapId,
                                           kestrel::info::kHapMultiDataId);
}

TEST(KestrelTables, IconIsA32By32Png) {
    std::ifstream file(KESTREL_ICON_FILE, std::ios::binary);
    ASSERT_TRUE(file.is_open()) << KESTREL_ICON_FILE;
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    // 24 bytes cover the 8-byte signature, the IHDR length and type, and the width and height read
    // below.
    ASSERT_GE(bytes.size(), 24u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
    // Builds a 32-bit value from four bytes, most significant byte first, as PNG stores numbers.
    auto bigEndian = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    // The first chunk's type sits at bytes 12 to 15, after the signature and the 4-byte length.
    // Width and height follow at offsets 16 and 20.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndian(16), 32u);
    EXPECT_EQ(bigEndian(20), 32u);
}

} // namespace
