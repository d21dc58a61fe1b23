// The size of a project document: the reader opens the largest project the window writes, and
// every project that opens can be saved and opened again.
#include "core/project.h"

#include "core/errors.h"
#include "core/fluids.h"
#include "test_export_sample.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace kelvaris::core;
using kelvaris::core::testing::read_file;
using kelvaris::core::testing::write_file;
using json = nlohmann::ordered_json;

namespace {

// The widest numbers a double prints: 24 characters, and 23 for one that may not be negative.
constexpr double WIDEST = -2.2250738585072014e-308;
constexpr double WIDEST_NOT_NEGATIVE = 1.7976931348623157e+308;

// Every diagram point and humid-air item the limits allow, each at its largest: the longest
// texts, the widest numbers, a mixing process with every parameter.
ProjectData largest_project() {
    namespace ha = humid_air;
    ProjectData d;
    ha::HumidAirDocument& tab = d.humid_air;
    tab.by_altitude = false;
    tab.P = WIDEST;
    tab.altitude = WIDEST;
    tab.chart = "psychro";
    tab.range = ha::HumidAirRange{WIDEST, WIDEST, WIDEST};
    tab.families = {false, false, false, false, false};
    tab.labels = false;
    tab.items.push_back(
        ha::PointItem{"T_TWB", {{{ha::HaKey::T, WIDEST}, {ha::HaKey::TWB, WIDEST}}}});
    for (std::size_t i = 1; i < ha::MAX_HUMID_AIR_ITEMS; ++i) {
        ha::ProcessItem mix;
        mix.type = "mix";
        mix.from = static_cast<int>(i - 1);
        mix.flow = WIDEST_NOT_NEGATIVE;
        mix.params = {WIDEST, WIDEST, WIDEST, WIDEST, WIDEST};
        mix.flow_auto = false;
        mix.mix = ha::MixInlet{static_cast<int>(i - 1), WIDEST_NOT_NEGATIVE, false};
        tab.items.emplace_back(mix);
    }
    d.fluid_points.assign(MAX_PROJECT_POINTS, {"PT", {{"P", WIDEST}, {"T", WIDEST}}});
    d.fluid = FluidRef{std::string(project_size::MAX_FLUID_ID_BYTES, 'F'), WIDEST};
    d.state = InputState{"PT", {{"P", WIDEST}, {"T", WIDEST}}};
    return d;
}

// A data section with a kept member that nests 60 levels deep `blocks` times, written compact:
// saved with one line per bracket, it grows about 35 times.
std::string nested_document(std::size_t blocks) {
    const std::string block = std::string(60, '[') + std::string(60, ']');
    std::string list;
    for (std::size_t i = 0; i < blocks; ++i)
        list += (i ? "," : "") + block;
    return R"({"app":"Kelvaris","schema":1,"data":{"humid_air":{"kept":[)" + list + "]}}}";
}

ProjectData open(const QString& path) { return read_project_data(load_project({path}).data); }

} // namespace

TEST(ProjectSize, TheLargestProjectIsSavedAndOpened) {
    const ProjectData largest = largest_project();
    QTemporaryDir dir;
    const QString path = dir.filePath("largest.kvrs");
    save_project({path, to_json(largest)});
    const auto bytes = static_cast<std::size_t>(QFileInfo(path).size());
    const std::size_t count =
        project_size::largest_document(MAX_PROJECT_POINTS, humid_air::MAX_HUMID_AIR_ITEMS);
    RecordProperty("saved_bytes", std::to_string(bytes));
    RecordProperty("counted_bytes", std::to_string(count));
    RecordProperty("limit_bytes", std::to_string(MAX_PROJECT_BYTES));
    // The counts hold: the text is within the count of the largest document and the limit.
    EXPECT_LE(bytes, count);
    EXPECT_LE(saved_size_bound(largest), MAX_PROJECT_BYTES);
    EXPECT_GT(bytes, 4u * 1024 * 1024); // more than the reader used to take
    EXPECT_EQ(open(path), largest);
}

// The count is never below the text project_text writes, escapes and kept members included.
TEST(ProjectSize, TheCountHoldsForEveryCorpusDocument) {
    int read = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(KELVARIS_TEST_DATA "/fuzz/project")) {
        SCOPED_TRACE(entry.path().filename().string());
        ProjectData data;
        try {
            data = read_project_data(parse_project(read_file(entry.path().string())).data);
        } catch (const FluidError&) {
            continue;
        }
        ++read;
        const std::string text = project_text(to_json(data), QDateTime::currentDateTime());
        EXPECT_LE(text.size() + project_size::WINDOW_MEMBERS, saved_size_bound(data));
    }
    EXPECT_GE(read, 5);
}

// A compact file of kept members that grows on saving: one that opens saves into a file that
// opens again; one whose saved form could pass the limit is refused when it is opened, not
// after the user's work went into it.
TEST(ProjectSize, WhatOpensCanBeSavedAndOpenedAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grows.kvrs");
    write_file(path.toStdString(), nested_document(1300));
    EXPECT_LT(QFileInfo(path).size(), 200 * 1024);
    const ProjectData opened = open(path);
    save_project({path, to_json(opened)});
    EXPECT_GT(QFileInfo(path).size(), 4 * 1024 * 1024); // past the reader's old limit
    EXPECT_EQ(open(path), opened);

    write_file(path.toStdString(), nested_document(2500));
    EXPECT_LT(static_cast<std::size_t>(QFileInfo(path).size()), MAX_PROJECT_BYTES / 10);
    try {
        open(path);
        ADD_FAILURE() << "opened";
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, "project_invalid");
        EXPECT_EQ(e.detail, "the project would be larger than " +
                                std::to_string(MAX_PROJECT_BYTES / MIB) + " MiB when saved");
    }
}

TEST(ProjectSize, EveryCatalogueIdFitsTheCount) {
    for (const CatalogEntry& entry : list_fluids({}))
        EXPECT_LE(entry.id.size(), project_size::MAX_FLUID_ID_BYTES) << entry.id;
}
