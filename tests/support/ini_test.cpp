/*
 * Exercises IniConfig, built as IniConfig(sectioned, caseSensitive), against small files that the
 * IniFile fixture writes into a per-test temporary folder. Stores are filled by load(path, keep,
 * overwrite) or set() and checked through entries(), namesInSection() and get(). Per the
 * expectations, sectioned entries are keyed "Section::name", and a case-insensitive store reports
 * both parts in upper case. keep preserves entries already in the store; overwrite lets a later
 * duplicate key replace an earlier one.
 */
#include "ini/ini_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

using kalt::tools::IniConfig;
using Entries = std::map<std::string, std::string>;
using Names = std::set<std::string>;

// Writes each test's file into a fresh temporary folder.
class IniFile : public ::testing::Test {
protected:
    // Naming the folder after the running test keeps each test's files apart; create_directories
    // also succeeds when the folder already exists.
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("kalt-ini-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // count_ gives each call a new name (file0.conf, file1.conf, ...), so earlier files in the
    // same test survive; binary mode writes "\r\n" exactly as given.
    std::string write(const std::string& content) {
        auto path = folder_ / ("file" + std::to_string(count_++) + ".conf");
        // The temporary stream is flushed and closed at the end of this statement, before the
        // caller reads the file.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    std::string missing() const { return (folder_ / "missing.conf").string(); }

private:
    std::filesystem::path folder_;
    int count_ = 0;
};

// One key spelled twice, differing only in letter case and in blanks around '=', first with "yes"
// and then with "no".
const char* const kKestrelFile = "[Kestrel]\n"
                                 "Device1_Process0_Buffer_0_TapGeometrySorter_SensorWidth = yes\n"
                                 "device1_process0_buffer_0_tapgeometrysorter_sensorwidth=no\n";

TEST_F(IniFile, CaseAndOverwriteDecideWhichLinesSurvive) {
    struct Case {
        const char* name;
        bool caseSensitive;
        bool overwrite;
        Entries entries;
    };
    // Folding case makes the two lines one key: overwrite lets the second line's "no" win,
    // otherwise the first "yes" stays; a case-sensitive store keeps both.
    const Case cases[] = {
        {"insensitive, overwrite",
         false,
         true,
         {{"KESTREL::DEVICE1_PROCESS0_BUFFER_0_TAPGEOMETRYSORTER_SENSORWIDTH", "no"}}},
        {"insensitive, keep first",
         false,
         false,
         {{"KESTREL::DEVICE1_PROCESS0_BUFFER_0_TAPGEOMETRYSORTER_SENSORWIDTH", "yes"}}},
        {"sensitive",
         true,
         true,
         {{"Kestrel::Device1_Process0_Buffer_0_TapGeometrySorter_SensorWidth", "yes"},
          {"Kestrel::device1_process0_buffer_0_tapgeometrysorter_sensorwidth", "no"}}},
    };
    std::string path = write(kKestrelFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniConfig store(true, c.caseSensitive);
        ASSERT_TRUE(store.load(path, true, c.overwrite));
        EXPECT_EQ(store.entries(), c.entries);
    }
}

TEST_F(IniFile, NamesInSectionFollowTheStoresCase) {
    struct Case {
        bool caseSensitive;
        const char* section;
        Names names;
    };
    // Section lookup follows the store's case rule, and a prefix such as "Kes" never matches a
    // longer section name.
    const Case cases[] = {
        {false, "kestrel", {"DEVICE1_PROCESS0_BUFFER_0_TAPGEOMETRYSORTER_SENSORWIDTH"}},
        {false, "KESTREL", {"DEVICE1_PROCESS0_BUFFER_0_TAPGEOMETRYSORTER_SENSORWIDTH"}},
        {false, "Kes", {}},
        {true, "kestrel", {}},
        {true,
         "Kestrel",
         {"Device1_Process0_Buffer_0_TapGeometrySorter_SensorWidth",
          "device1_process0_buffer_0_tapgeometrysorter_sensorwidth"}},
    };
    std::string path = write(kKestrelFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + (c.caseSensitive ? " sensitive" : " insensitive"));
        IniConfig store(true, c.caseSensitive);
        ASSERT_TRUE(store.load(path, true, true));
        EXPECT_EQ(store.namesInSection(c.section), c.names);
    }
    // Without sections the bracket line has no '=' and is skipped, and names carry no prefix, so
    // no section has any names.
    IniConfig flat(false, true);
    ASSERT_TRUE(flat.load(path, true, true));
    EXPECT_EQ(flat.namesInSection("Kestrel"), Names{});
}

TEST_F(IniFile, Grammar) {
    struct Case {
        const char* name;
        bool sectioned;
        const char* content;
        Entries entries;
    };
    // Traced from the expectations: '#' ends a line's text anywhere, so "z = 3 # four" gives "3";
    // a line without ']' is a key line, so "[ab" is dropped for lacking '=' and "[c=d" gives key
    // "[c"; "[]" and "[" keep the current section, but "[ ]" trims to an empty section whose lines
    // are skipped; only the first '=' splits.
    const Case cases[] = {
        {"comments anywhere, blanks trimmed",
         true,
         "[S]\n"
         "x=1   \n"
         "   \n"
         "# y=2\n"
         "z = 3 # four\n"
         "\t w\t=\t5 \t\n",
         {{"S::x", "1"}, {"S::z", "3"}, {"S::w", "5"}}},
        {"key lines before the first section are ignored", true, "a=1\n[S]\nb=2\n", {{"S::b", "2"}}},
        {"unclosed bracket line is a key line", true, "[S]\n[ab\n[c=d\n", {{"S::[c", "d"}}},
        {"short bracket line keeps the section",
         true,
         "[S]\n[]\nx=1\n[\nx2=2\n",
         {{"S::x", "1"}, {"S::x2", "2"}}},
        {"section names are trimmed", true, "[  T s  ]\nx=1\n", {{"T s::x", "1"}}},
        {"an empty section skips its lines",
         true,
         "[S]\na=1\n[ ]\nb=2\n[T]\nc=3\n",
         {{"S::a", "1"}, {"T::c", "3"}}},
        {"value keeps later equals signs, may be empty",
         true,
         "[S]\nk = a=b \ne=\n",
         {{"S::k", "a=b"}, {"S::e", ""}}},
        {"empty key is stored as such", true, "[S]\n=x\n", {{"S::", "x"}}},
        {"lines without equals sign are skipped", true, "[S]\njust words\nk=v\n", {{"S::k", "v"}}},
        {"carriage returns read as blanks", true, "[S]\r\nk=v\r\nl=w", {{"S::k", "v"}, {"S::l", "w"}}},
        {"no sections: bracket lines are key lines",
         false,
         "[name]=x\nk=v\n[S]\n",
         {{"[name]", "x"}, {"k", "v"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniConfig store(c.sectioned, true);
        // keep is false and each store is new, so entries() holds exactly what this one file
        // produced.
        ASSERT_TRUE(store.load(write(c.content), false, true));
        EXPECT_EQ(store.entries(), c.entries);
    }
}

TEST_F(IniFile, KeepExistingAndMissingFiles) {
    IniConfig store(true, true);
    ASSERT_TRUE(store.set("Old::k", "1"));

    // A missing file reports false and leaves the store untouched although keep is false.
    EXPECT_FALSE(store.load(missing(), false, true));
    EXPECT_EQ(store.entries(), (Entries{{"Old::k", "1"}}));

    std::string path = write("[New]\nk=2\n[Old]\nk=3\n");
    // Keeping without overwrite adds New::k but leaves Old::k at 1 instead of the file's 3.
    ASSERT_TRUE(store.load(path, true, false));
    EXPECT_EQ(store.entries(), (Entries{{"New::k", "2"}, {"Old::k", "1"}}));

    // Without keep the store is emptied first, so only Third::k remains.
    ASSERT_TRUE(store.load(write("[Third]\nk=4\n"), false, true));
    EXPECT_EQ(store.entries(), (Entries{{"Third::k", "4"}}));
}

// A sectioned key needs a non-empty section and a non-empty name around "::" ("a::b::c" passes); a
// flat store takes any non-empty key, even "::x".
TEST(IniConfig, SetValidatesSectionedKeys) {
    struct Case {
        const char* key;
        bool sectioned;
        bool accepted;
    };
    const Case cases[] = {
        {"", true, false},          {"Kestrel", true, false},   {"::x", true, false},
        {"Kestrel::", true, false}, {"Kestrel::x", true, true}, {"a::b::c", true, true},
        {"", false, false},         {"Kestrel", false, true},   {"::x", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.key + (c.sectioned ? "' sectioned" : "' flat"));
        IniConfig store(c.sectioned, false);
        EXPECT_EQ(store.set(c.key, "v"), c.accepted);
        EXPECT_EQ(store.entries().size(), c.accepted ? 1u : 0u);
    }
}

TEST(IniConfig, GetReportsPresenceAndFollowsTheStoresCase) {
    IniConfig insensitive(true, false);
    ASSERT_TRUE(insensitive.set("Kestrel::x", "Value"));
    ASSERT_TRUE(insensitive.set("Kestrel::x", "Later Value"));
    bool found = false;
    EXPECT_EQ(insensitive.get("KESTREL::X", &found), "Later Value");
    EXPECT_TRUE(found);
    EXPECT_EQ(insensitive.get("kestrel::x"), "Later Value");
    // An absent key yields "", which is told apart from a stored empty value only through found.
    EXPECT_EQ(insensitive.get("Kestrel::y", &found), "");
    EXPECT_FALSE(found);

    IniConfig sensitive(true, true);
    ASSERT_TRUE(sensitive.set("Kestrel::x", "v"));
    EXPECT_EQ(sensitive.get("KESTREL::X", &found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(sensitive.get("Kestrel::x", &found), "v");
    EXPECT_TRUE(found);
}

} // namespace
