// The project document: its exact bytes, atomic saving, and what reading refuses or accepts.
#include "core/project.h"

#include "../support/fifo_release.h"
#include "../support/refusing_disks.h"
#include "core/errors.h"
#include "core/version.h"
#include "test_export_sample.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace kelvaris::core;
using kelvaris::core::testing::permissions_do_not_bind;
using kelvaris::core::testing::read_file;
using kelvaris::core::testing::write_file;
using json = nlohmann::ordered_json;

namespace {

// Tests the writing and reading of project documents through four calls: project_text builds the
// bytes, save_project puts them in a file, load_project and parse_project read them back. Text
// tests pass a fixed time and compare bytes. File tests work in a temporary folder of their own
// and also look at what is left there. Reading tests build a document from JSON fragments and
// compare the code and detail of the FluidError it gives. Failed saves are expected as FileError,
// failed reads as FluidError. The 123 ms in this time must not show up in the saved text.
const QDateTime SAVED(QDate(2026, 3, 1), QTime(9, 5, 7, 123));

// Adds only the braces, so a case can drop or alter any member, "app" and "data" included, and
// still be valid JSON.
std::string envelope(const std::string& members) { return "{" + members + "}"; }

// The envelope of this program around `data`, with `schema` and `version` as JSON texts
// (empty: the member is left out).
std::string document(const std::string& data, const std::string& schema = "1",
                     const std::string& version = "\"1.0.0\"") {
    // With the defaults and data {} the result is exactly 64 bytes long. Two rows of EnvelopeCases
    // rest on this layout: a NUL appended to it sits at offset 64, and its first 30 bytes end just
    // before the schema's value.
    std::string members = "\"app\": \"Kelvaris\"";
    if (!schema.empty())
        members += ", \"schema\": " + schema;
    // The text goes in as JSON, so a string version needs its own quotes: "\"2.4.0\"" is a string,
    // while "3" is the number 3.
    if (!version.empty())
        members += ", \"version\": " + version;
    return envelope(members + ", \"data\": " + data);
}

// The FluidError a document's bytes give; code "" when they are read.
FluidError parse_error(const std::string& bytes) {
    // Only a FluidError is caught. Any other exception leaves the helper and fails the test, so an
    // error of the JSON library that slipped through would be noticed.
    try {
        parse_project(bytes);
    } catch (const FluidError& e) {
        return e;
    }
    // Stands for "was read": callers compare the code with "" to tell success from refusal. The
    // parsed result is dropped here, so a test that needs it must parse again.
    return FluidError("");
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder that is
// removed with its contents afterwards. files() includes hidden names, so a leftover temporary
// would be listed, but it leaves out folders; tests that need those call entryList with their own
// filters.
class ProjectFile : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.path() + "/" + name; }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
};

// The shared document of the golden text and the save tests. The humid-air part leaves out members
// such as "by_altitude", "families" and "flow_auto", which parsing has to fill in; GoldenBytes
// shows the values they get. Any change here must be repeated in that text.
ProjectData sample_data() {
    ProjectData d;
    // Members of a newer program are kept after the known ones, in their own order.
    d.humid_air = humid_air::parse_humid_air_document(json::parse(R"({
        "P": 95000.0, "chart": "psychro",
        "items": [{"kind": "point", "pair": "T_RH", "values": {"T": 293.15, "RH": 0.5}},
                  {"kind": "process", "type": "heat", "from": 0, "flow": 0.5, "params": {"T2": 308.15}}],
        "zeta": 1, "alpha": {"ρ": "kg/m³"}, "empty": {}, "list": []})"));
    d.fluid_points = {{"TS", {{"T", 300.15}, {"S", 1.0}}}};
    // A fraction without a value is written as null and not left out, as the golden text shows.
    d.fluid = FluidRef{"HEOS::Water", std::nullopt};
    d.state = InputState{"PT", {{"P", 101325.0}, {"T", 293.15}}};
    return d;
}

} // namespace

// The whole text: members in insertion order (not sorted), one blank per level, raw UTF-8,
// {} and [] for empty containers, no line end after the last brace.
TEST(ProjectText, GoldenBytes) {
    // Compared byte for byte, so blanks, member order and number forms all count. Members the
    // sample did not give stand at their fixed places with default values, while "zeta", "alpha",
    // "empty" and "list" follow the known ones unsorted.
    const std::string expected = R"({
 "app": "Kelvaris",
 "schema": 1,
 "version": "1.0.0",
 "saved": "2026-03-01T09:05:07",
 "data": {
  "humid_air": {
   "by_altitude": false,
   "P": 95000.0,
   "altitude": 0.0,
   "chart": "psychro",
   "families": {
    "RH": true,
    "H": true,
    "T": true,
    "V": false,
    "TWB": true
   },
   "labels": true,
   "items": [
    {
     "kind": "point",
     "pair": "T_RH",
     "values": {
      "T": 293.15,
      "RH": 0.5
     }
    },
    {
     "kind": "process",
     "type": "heat",
     "from": 0,
     "flow": 0.5,
     "params": {
      "T2": 308.15
     },
     "flow_auto": false
    }
   ],
   "zeta": 1,
   "alpha": {
    "ρ": "kg/m³"
   },
   "empty": {},
   "list": []
  },
  "fluid_points": [
   {
    "pair": "TS",
    "values": {
     "T": 300.15,
     "S": 1.0
    }
   }
  ],
  "fluid": {
   "id": "HEOS::Water",
   "fraction": null
  },
  "state": {
   "pair": "PT",
   "values": {
    "P": 101325.0,
    "T": 293.15
   }
  }
 }
})";
    EXPECT_EQ(project_text(to_json(sample_data()), SAVED), expected);
    // The expected text holds the version literally. When VERSION changes, this line names the
    // cause; the text above and the version expected in SavedDocumentReadsBackWithItsEnvelope must
    // then change with it.
    ASSERT_EQ(std::string(VERSION), "1.0.0");
}

// Shortest texts that read back as the same double. The library writes 1e15 <= |x| < 1e16 in
// exponent form where a plain decimal would also be shortest; both read back exactly.
TEST(ProjectText, NumbersReadBackExactly) {
    // The rows cover both notations and the ends of the range: negative zero, the smallest
    // positive double 5e-324 and the largest finite one. 123456789012345.0 stays a plain decimal,
    // while 1234567890123456.0, one digit longer, takes an exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {{1.0, "1.0"},
                 {0.1, "0.1"},
                 {1e-05, "1e-05"},
                 {0.0001, "0.0001"},
                 {-0.0, "-0.0"},
                 {1e16, "1e+16"},
                 {123456789012345.0, "123456789012345.0"},
                 {1234567890123456.0, "1.234567890123456e+15"},
                 {293.15, "293.15"},
                 {5e-324, "5e-324"},
                 {1.7976931348623157e308, "1.7976931348623157e+308"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = project_text(json::object({{"x", c.value}}), SAVED);
        // The line end belongs to the search: "x" is the only member, so no comma follows its
        // value. Without it "0.1" would also match a longer text such as 0.10000000000000001.
        EXPECT_NE(text.find(std::string("\"x\": ") + c.text + "\n"), std::string::npos) << text;
        const double back = parse_project(text).data["x"].get<double>();
        EXPECT_EQ(back, c.value);
        // -0.0 == 0.0 is true, so the comparison above cannot see a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

TEST(ProjectText, NonFiniteNumbersBecomeNullAndAreCounted) {
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no notation for NaN or infinity. The bad values stand both directly in the object
    // and inside an array, so the writer has to go down into containers to find them.
    json data = {{"a", std::nan("")}, {"b", json::array({1.0, -inf, inf})}, {"c", 2.0}};
    // Starts at a value no count can have, so a call that never set it could not pass for one that
    // counted.
    int nulled = -1;
    const std::string text = project_text(data, SAVED, &nulled);
    // One NaN, one -inf and one inf make 3; the finite 1.0 and 2.0 are neither counted nor
    // changed.
    EXPECT_EQ(nulled, 3);
    EXPECT_EQ(parse_project(text).data.dump(), R"({"a":null,"b":[1.0,null,null],"c":2.0})");
}

TEST_F(ProjectFile, ExtensionIsAppendedUnlessPresentInAnyCase) {
    // Only the end of the name decides, and its case is kept as given: "mix.KvRs" stays, while
    // "a.kvrs.bak" gets a second extension because its first is not at the end.
    const struct {
        const char* given;
        const char* written;
    } cases[] = {{"projekat", "projekat.kvrs"},
                 {"Projekat.KVRS", "Projekat.KVRS"},
                 {"mix.KvRs", "mix.KvRs"},
                 {"plant.json", "plant.json.kvrs"},
                 {"a.kvrs.bak", "a.kvrs.bak.kvrs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const SaveProjectResult r = save_project({path(c.given), to_json(sample_data())});
        EXPECT_TRUE(r.ok);
        // The result carries the path really written, not the one asked for, so a caller that goes
        // on with the file must take it from here.
        EXPECT_EQ(r.path, path(c.written));
        EXPECT_TRUE(QFileInfo::exists(path(c.written)));
    }
    // One file for each row: the written names must stay distinct, and a new row changes this
    // count.
    EXPECT_EQ(files().size(), 5) << files().join(", ").toStdString(); // no temporary left
}

TEST_F(ProjectFile, SavedDocumentReadsBackWithItsEnvelope) {
    const ProjectData d = sample_data();
    const SaveProjectResult saved = save_project({path("p.kvrs"), to_json(d)});
    const std::string bytes = read_file(saved.path.toStdString());
    EXPECT_EQ(bytes.substr(0, 2), "{\n");
    EXPECT_EQ(bytes.back(), '}');
    // The reader refuses a byte-order mark (see EnvelopeCases), so writing one would make the
    // program's own files unreadable.
    EXPECT_EQ(bytes.find("\xEF\xBB\xBF"), std::string::npos);

    const LoadProjectResult loaded = load_project({saved.path});
    // Two comparisons: here the JSON tree, member order included, and below the typed data made
    // from it. The second would also notice a member that is written but not taken back by
    // read_project_data.
    EXPECT_EQ(loaded.data, to_json(d));
    EXPECT_EQ(loaded.schema, 1.0);
    EXPECT_EQ(loaded.version, json("1.0.0"));
    EXPECT_EQ(read_project_data(loaded.data), d);

    // "saved": the local time of saving to whole seconds, no zone.
    const json doc = json::parse(bytes);
    // The time comes from the clock here, so only its form and its nearness to now can be tested;
    // GoldenBytes checks the exact text with a fixed time.
    const QString stamp = QString::fromStdString(doc["saved"].get<std::string>());
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$").match(stamp).hasMatch())
        << stamp.toStdString();
    // A text without a zone is read as local time, the same as it was written in. secsTo is
    // signed, hence the abs, and the minute leaves room for the cut-off fraction and a slow run.
    EXPECT_LE(
        std::abs(QDateTime::fromString(stamp, Qt::ISODate).secsTo(QDateTime::currentDateTime())),
        60);
}

TEST_F(ProjectFile, SavingOverAnOldProjectReplacesItWhole) {
    const QString target = path("p.kvrs");
    write_file(target.toStdString(), "old project");
    save_project({target, to_json(sample_data())});
    EXPECT_EQ(read_project_data(load_project({target}).data), sample_data());
    // The list must hold the target alone: neither a temporary file nor a copy of the old project
    // may stay beside it.
    EXPECT_EQ(files(), QStringList{"p.kvrs"});
}

// Failures leave the old file as it was and no temporary file behind.
TEST_F(ProjectFile, FailedSavesKeepTheOldFile) {
    const QString target = path("p.kvrs");
    write_file(target.toStdString(), "old project");

    json bad_text = to_json(sample_data());
    // The bytes FF and FE never occur in UTF-8, so this string cannot be written as JSON text. The
    // save must report that as a FileError with the target's path, not as an exception of the JSON
    // library.
    bad_text["humid_air"]["chart"] = std::string("\xFF\xFE");
    try {
        save_project({target, bad_text});
        ADD_FAILURE() << "text that is not UTF-8 was written";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path, target.toStdString());
        EXPECT_NE(e.reason.find("UTF-8"), std::string::npos) << e.reason;
    }

    // The folder's name already ends in the extension. With a plain "folder" the save would append
    // it and write a new file beside the folder instead of meeting it.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.kvrs"));
    EXPECT_THROW(save_project({path("folder.kvrs"), to_json(sample_data())}), FileError);
    try {
        // The folder is not created on the way: a path into a missing one is an error, and its
        // reason must not be empty.
        save_project({path("missing/p.kvrs"), to_json(sample_data())});
        ADD_FAILURE() << "a missing folder was accepted";
    } catch (const FileError& e) {
        EXPECT_FALSE(e.reason.empty());
    }

    EXPECT_EQ(read_file(target.toStdString()), "old project");
    // Lists folders as well as files, so it also shows that "missing" was not created.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"folder.kvrs", "p.kvrs"}));
}

TEST_F(ProjectFile, ReadOnlyFolderAndFileStayUnchanged) {
    // The helper gives a reason to skip, or null where permission bits are obeyed. Under an
    // account that ignores them, such as root, both saves below could succeed.
    if (const char* why = permissions_do_not_bind())
        GTEST_SKIP() << why;
    const QString locked = path("locked.kvrs");
    write_file(locked.toStdString(), "keep me");
    QFile::setPermissions(locked, QFile::ReadOwner);
    // On POSIX systems a rename needs write permission on the folder only, so replacing the file
    // by rename would get past its read-only mode. The save has to refuse this case by itself.
    EXPECT_THROW(save_project({locked, to_json(sample_data())}), FileError);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("ro"));
    const QString inside = path("ro/old.kvrs");
    write_file(inside.toStdString(), "old");
    // Read and execute still let the old file be found and opened, but no entry can be added or
    // renamed, so the save cannot put a new file in place.
    QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(save_project({inside, to_json(sample_data())}), FileError);
    // Write permission comes back before the test ends; without it the temporary folder could not
    // delete what is in "ro".
    QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(read_file(locked.toStdString()), "keep me");
    EXPECT_EQ(read_file(inside.toStdString()), "old");
}

TEST_F(ProjectFile, SymbolicLinkIsWrittenThroughAndStaysALink) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so nothing below it runs on Windows.
    GTEST_SKIP() << "symbolic links need privileges on Windows";
#endif
    const QString real = path("real.kvrs");
    write_file(real.toStdString(), "old");
    ASSERT_TRUE(QFile::link(real, path("link.kvrs")));
    // Renaming a new file onto the link's own name would turn the link into a regular file and
    // leave real.kvrs old. The two checks below look for each half of that.
    save_project({path("link.kvrs"), to_json(sample_data())});
    EXPECT_TRUE(QFileInfo(path("link.kvrs")).isSymLink());
    EXPECT_EQ(read_project_data(load_project({real}).data), sample_data());
}

// Reading: the envelope's checks in their order, with the detail each failure carries.
TEST(ProjectRead, EnvelopeCases) {
    // The rows also fix the order of the checks: "newer other program" has schema 9 but gives
    // project_invalid, since "app" is looked at before the schema. A numeric schema is cut to a
    // whole number, so 1.9 counts as 1, while a text must be a whole number, so "1.5" is refused
    // although " +1 " is read.
    const struct {
        const char* name;
        std::string bytes;
        const char* code;    // "" : read
        // For project_newer the detail is the document's version: a string as it stands, anything
        // else as compact JSON, and empty when there is none. Parser messages are matched in part,
        // so their positions and other wording may differ.
        std::string detail;  // the exact detail, or a part of it after '~'
        // Kept as a double because a schema such as -1e300 fits no integer type. Rows that leave
        // it out expect 1, which is also what a document without a schema gets.
        double schema = 1.0; // when read
    } cases[] = {
        {"plain", document("{}"), "", ""},
        {"no schema", document("{}", ""), "", "", 1.0},
        {"schema 0", document("{}", "0"), "", "", 0.0},
        {"negative schema", document("{}", "-3"), "", "", -3.0},
        {"schema 1.9 truncates", document("{}", "1.9"), "", "", 1.0},
        {"schema true", document("{}", "true"), "", "", 1.0},
        {"schema false", document("{}", "false"), "", "", 0.0},
        {"schema text", document("{}", "\" +1 \""), "", "", 1.0},
        {"huge negative schema", document("{}", "-1e300"), "", "", -1e300},
        {"schema 2", document("{}", "2", "\"2.4.0\""), "project_newer", "2.4.0"},
        {"schema 2 no version", document("{}", "2", ""), "project_newer", ""},
        {"schema text 2", document("{}", "\"2\""), "project_newer", "1.0.0"},
        {"schema 1e300", document("{}", "1e300"), "project_newer", "1.0.0"},
        {"numeric version", document("{}", "7", "3"), "project_newer", "3"},
        {"object version", document("{}", "7", "{\"major\": 2}"), "project_newer", "{\"major\":2}"},
        {"schema null", document("{}", "null"), "project_invalid", "schema"},
        {"schema object", document("{}", "{}"), "project_invalid", "schema"},
        {"schema words", document("{}", "\"one\""), "project_invalid", "schema"},
        {"schema decimal text", document("{}", "\"1.5\""), "project_invalid", "schema"},
        {"other program", envelope("\"app\": \"Other\", \"data\": {}"), "project_invalid", ""},
        {"app in capitals", envelope("\"app\": \"KELVARIS\", \"data\": {}"), "project_invalid", ""},
        {"no app", envelope("\"data\": {}"), "project_invalid", ""},
        {"array", "[1, 2]", "project_invalid", ""},
        {"data array", document("[]"), "project_invalid", ""},
        {"data missing", envelope("\"app\": \"Kelvaris\""), "project_invalid", ""},
        {"newer other program", envelope("\"app\": \"Other\", \"schema\": 9, \"data\": {}"),
         "project_invalid", ""},
        {"empty", "", "project_invalid", "~unexpected end of input"},
        {"truncated", document("{}").substr(0, 30), "project_invalid", "~unexpected end of input"},
        {"byte-order mark", "\xEF\xBB\xBF" + document("{}"), "project_invalid", "~byte-order mark"},
        {"not UTF-8", document("{\"x\": \"\xC3\x28\"}"), "project_invalid", "~UTF-8"},
        {"lone surrogate", document("{\"x\": \"\\ud800\"}"), "project_invalid", "~surrogate"},
        {"number too large", document("{\"x\": 1e400}"), "project_invalid", "~overflow"},
        {"trailing text", document("{}") + " x", "project_invalid", "~syntax error"},
        // The whole file is the document: the parser would stop at a NUL byte.
        {"NUL then bytes that are not UTF-8", document("{}") + std::string(1, '\0') + "\xFF\xFE",
         "project_invalid", "~NUL byte at offset 64"},
        {"NUL then a second document", document("{}") + std::string(1, '\0') + document("{}"),
         "project_invalid", "~NUL byte"},
        {"NUL at the end", document("{}") + std::string(1, '\0'), "project_invalid", "~NUL byte"},
        {"NUL inside", document("{\"x\": 1" + std::string(1, '\0') + "}"), "project_invalid",
         "~NUL byte"},
        {"a second document", document("{}") + document("{}"), "project_invalid", "~syntax error"},
        {"a line end after the document", document("{}") + "\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FluidError e = parse_error(c.bytes);
        EXPECT_EQ(e.code, c.code);
        if (c.detail.starts_with("~"))
            EXPECT_NE(e.detail.find(c.detail.substr(1)), std::string::npos) << e.detail;
        else
            EXPECT_EQ(e.detail, c.detail);
        // parse_error dropped the result, so an accepted document is parsed again to look at it.
        // Refused rows stop here; calling parse_project for them would throw.
        if (e.code.empty()) {
            const LoadProjectResult r = parse_project(c.bytes);
            EXPECT_EQ(r.schema, c.schema);
            EXPECT_TRUE(r.data.is_object());
        }
    }
}

TEST(ProjectRead, VersionIsGivenBackUnchanged) {
    EXPECT_EQ(parse_project(document("{}", "1", "\"0.9\"")).version, json("0.9"));
    // The version is handed back as JSON of any type, even an array; as long as the schema is not
    // newer, it does not decide whether a document is read.
    EXPECT_EQ(parse_project(document("{}", "1", "[1, 2]")).version, json::array({1, 2}));
    // A missing version comes back as an empty string, not as null.
    EXPECT_EQ(parse_project(document("{}", "1", "")).version, json(""));
    // "b" stays before "a": the order of the file survives reading, so members keep their places
    // when a project is loaded and saved again.
    EXPECT_EQ(parse_project(document("{\"b\": 1, \"a\": 2}")).data.dump(), R"({"b":1,"a":2})");
}

// Hostile shapes are refused before they cost stack, memory or time.
TEST(ProjectRead, LimitsOfWhatADocumentMayHold) {
    // Opens and closes the same number of arrays, so the text is valid JSON and its depth is the
    // only extreme thing about it.
    const auto nested = [](int levels) {
        return document(std::string(levels, '[') + std::string(levels, ']'));
    };
    // The envelope and "data" are two levels: 62 arrays inside are the deepest a document may
    // nest (64 levels).
    EXPECT_EQ(
        parse_error(document("{\"x\": " + std::string(62, '[') + std::string(62, ']') + "}")).code,
        "");
    // One level more than the accepted case: 2 + 63 = 65.
    const FluidError deep =
        parse_error(document("{\"x\": " + std::string(63, '[') + std::string(63, ']') + "}"));
    EXPECT_EQ(deep.code, "project_invalid");
    // The detail is checked too, because project_invalid is also the code of a syntax error and
    // would not show that the depth limit was the reason.
    EXPECT_NE(deep.detail.find("nesting"), std::string::npos) << deep.detail;
    // A million open brackets neither overflow the stack nor wait for the end of the text.
    EXPECT_EQ(parse_error(std::string(1000000, '[')).code, "project_invalid");
    EXPECT_EQ(parse_error(nested(200000)).code, "project_invalid");

    std::string wide = "{";
    // The loop includes the limit itself, so the object gets MAX_OBJECT_MEMBERS + 1 members, k0,
    // k1 and so on. The names differ, so the count cannot shrink through repeated keys.
    for (std::size_t i = 0; i <= MAX_OBJECT_MEMBERS; ++i)
        wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    const FluidError members = parse_error(document(wide + "}"));
    EXPECT_NE(members.detail.find("members"), std::string::npos) << members.detail;

    std::string many = "[0";
    // The leading 0 and MAX_PROJECT_VALUES more make one number too many, however the containers
    // around them are counted. They stand in an array so that the limit on object members does not
    // apply first.
    for (std::size_t i = 0; i < MAX_PROJECT_VALUES; ++i)
        many += ",0";
    const FluidError values = parse_error(document("{\"x\": " + many + "]}"));
    EXPECT_NE(values.detail.find("values"), std::string::npos) << values.detail;

    // Blanks are legal JSON white space, so without the size limit this text would fail as an
    // empty document. "larger" in the detail shows that the size was the reason.
    const FluidError big = parse_error(std::string(MAX_PROJECT_BYTES + 1, ' '));
    EXPECT_NE(big.detail.find("larger"), std::string::npos) << big.detail;
}

TEST_F(ProjectFile, FilesThatCannotBeRead) {
    // The lambda turns the exception into a value so that its code and detail can be checked
    // outside the catch. If the load succeeded, the empty code would fail the next check.
    const FluidError missing = [&] {
        try {
            load_project({path("nothing.kvrs")});
        } catch (const FluidError& e) {
            return e;
        }
        return FluidError("");
    }();
    EXPECT_EQ(missing.code, "project_invalid");
    EXPECT_NE(missing.detail.find("No such file"), std::string::npos) << missing.detail;

    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.kvrs"));
    EXPECT_THROW(load_project({path("folder.kvrs")}), FluidError);

    // Too large: refused after reading one byte more than allowed.
    QFile large(path("large.kvrs"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // resize sets the length without the test having to build or write the content, four times the
    // allowed size.
    ASSERT_TRUE(large.resize(static_cast<qint64>(MAX_PROJECT_BYTES) * 4));
    large.close();
    try {
        load_project({path("large.kvrs")});
        ADD_FAILURE() << "a large file was read";
    } catch (const FluidError& e) {
        EXPECT_NE(e.detail.find("larger"), std::string::npos) << e.detail;
    }
}

#ifndef _WIN32
// Only a regular file is read: a FIFO is refused at once instead of waiting for a writer, and
// a device behind a link is not read either.
TEST_F(ProjectFile, OnlyARegularFileIsOpened) {
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and here
    // nobody does. Its kind must be found out without such an open.
    const std::string fifo = path("pipe.kvrs").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // /dev/zero delivers bytes without end, so a reader that waits for the end of the file would
    // never finish.
    ASSERT_TRUE(QFile::link("/dev/zero", path("device.kvrs")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.kvrs"));
    const struct {
        const char* name;
        std::string detail;
    } cases[] = {
        {"pipe.kvrs", NOT_A_REGULAR_FILE},
        {"device.kvrs", NOT_A_REGULAR_FILE},
        {"folder.kvrs", std::generic_category().message(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kelvaris::testing::FifoRelease release(fifo);
        // The limit of two seconds turns a wait into a failure: a refusal that came only after
        // blocking would still carry the right code and detail.
        const auto start = std::chrono::steady_clock::now();
        try {
            load_project({path(c.name)});
            ADD_FAILURE() << "read";
        } catch (const FluidError& e) {
            EXPECT_EQ(e.code, "project_invalid");
            EXPECT_EQ(e.detail, c.detail);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

// Saving over a FIFO or through a link to a device is refused; the link to a regular file is
// written through (SymbolicLinkIsWrittenThroughAndStaysALink).
TEST_F(ProjectFile, SavingOverWhatIsNoRegularFileIsRefused) {
    const std::string fifo = path("pipe.kvrs").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // /dev/null accepts and discards whatever is written, so a save that went through the link
    // would report success and lose the project.
    ASSERT_TRUE(QFile::link("/dev/null", path("device.kvrs")));
    for (const char* name : {"pipe.kvrs", "device.kvrs"}) {
        SCOPED_TRACE(name);
        try {
            save_project({path(name), to_json(sample_data())});
            ADD_FAILURE() << "saved";
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason, NOT_A_REGULAR_FILE);
        }
    }
    // The exception alone does not prove that nothing was touched: the FIFO must still be one, and
    // the link must still lead to the device.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(QFileInfo(path("device.kvrs")).symLinkTarget(), QStringLiteral("/dev/null"));
    // QDir::System is needed here, since Qt leaves FIFOs and devices out of a listing without it.
    // The exact list also rules out a temporary file left by either refusal.
    EXPECT_EQ(QDir(dir_.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"device.kvrs", "pipe.kvrs"}));
}
#endif

// A disk that is full or mounted read-only: the system's reason, and the old project stays.
TEST(ProjectOnAFullDisk, ReasonAndTheOldFileStays) {
    // The helper calls the save with paths of its own choosing and does the checks itself. They
    // need the file extension, because save_project would otherwise append it and write under
    // another name than the one being watched.
    const std::string skipped = kelvaris::testing::expect_refusing_disks_keep_old_file(
        64, PROJECT_EXT, [](const std::string& path) {
            save_project({QString::fromStdString(path), to_json(sample_data())});
        });
    // A text that is not empty says what could not be tried on this machine; the test is then
    // reported as skipped, with that reason, instead of passed.
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}
