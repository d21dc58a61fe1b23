#include "core/project.h"

#include "core/errors.h"
#include "core/fluids.h"
#include "core/pending_file.h"
#include "core/version.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvaris::core {
namespace {

using json = nlohmann::ordered_json;

[[noreturn]] void invalid(std::string detail = {}) {
    throw FluidError("project_invalid", std::move(detail));
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string library_text(const json::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text.front() == '[')
        if (const auto end = text.find("] "); end != std::string::npos)
            text.erase(0, end + 2);
    return text;
}

// A document that would cost more than the limits allow; thrown from inside the parser, so the
// part already read is dropped at once.
struct OverLimit {
    std::string why;
};

json parse_bounded(std::string_view text) {
    // Members read so far in each open object; arrays hold a place with no limit.
    constexpr std::size_t in_array = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> open;
    std::size_t values = 0;
    const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json&) {
        using E = json::parse_event_t;
        switch (event) {
        case E::object_start:
        case E::array_start:
            // `depth` counts the containers around this one.
            if (depth >= MAX_PROJECT_DEPTH)
                throw OverLimit{"nesting deeper than " + std::to_string(MAX_PROJECT_DEPTH) +
                                " levels"};
            open.push_back(event == E::object_start ? 0 : in_array);
            [[fallthrough]];
        case E::value:
            if (++values > MAX_PROJECT_VALUES)
                throw OverLimit{"more than " + std::to_string(MAX_PROJECT_VALUES) + " values"};
            break;
        case E::key:
            if (!open.empty() && open.back() != in_array && ++open.back() > MAX_OBJECT_MEMBERS)
                throw OverLimit{"an object with more than " + std::to_string(MAX_OBJECT_MEMBERS) +
                                " members"};
            break;
        case E::object_end:
        case E::array_end:
            if (!open.empty())
                open.pop_back();
            break;
        }
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), watch);
    } catch (const OverLimit& e) {
        invalid(e.why);
    } catch (const json::exception& e) {
        invalid(library_text(e));
    }
}

// "schema" as a whole number: a number truncated toward zero, a truth as 1 or 0, a text of
// decimal digits (with a sign and blanks around) as its value; none when it is missing. Kept
// in double, so 1e300 compares without overflow.
std::optional<double> schema_number(const json& doc) {
    const auto it = doc.find("schema");
    if (it == doc.end())
        return std::nullopt;
    if (it->is_boolean())
        return it->get<bool>() ? 1.0 : 0.0;
    if (it->is_number())
        return std::trunc(it->get<double>());
    if (it->is_string()) {
        std::string_view s = it->get_ref<const std::string&>();
        constexpr std::string_view blanks = " \t\n\r\f\v";
        s.remove_prefix(std::min(s.find_first_not_of(blanks), s.size()));
        s.remove_suffix(s.size() - std::min(s.find_last_not_of(blanks) + 1, s.size()));
        bool negative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        if (!s.empty() &&
            std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            double value = 0.0;
            for (const char c : s) // exact up to 2^53, then as close as a double gets
                value = value * 10.0 + (c - '0');
            return negative ? -value : value;
        }
    }
    invalid("schema");
}

// The saving program's version as a detail: a text as it is, anything else as compact JSON.
std::string version_text(const json& doc) {
    const auto it = doc.find("version");
    if (it == doc.end())
        return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

int null_non_finite(json& value) {
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        value = nullptr;
        return 1;
    }
    int count = 0;
    if (value.is_structured())
        for (json& child : value)
            count += null_non_finite(child);
    return count;
}

// --- the data section ---------------------------------------------------------------------------

// The member `key`, or nullptr when it is missing, null, {} or []: each of those means "the
// default".
const json* present(const json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null() || (it->is_structured() && it->empty()))
        return nullptr;
    return &*it;
}

// A text member; none when missing or null.
std::optional<std::string> text(const json& object, std::string_view key,
                                const std::string& member) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        invalid(member);
    return it->get<std::string>();
}

// The numeric members of an object in document order; null ones are left out.
InputList input_list(const json& object, std::string_view key, const std::string& member) {
    InputList out;
    const json* values = present(object, key);
    if (!values)
        return out;
    if (!values->is_object())
        invalid(member);
    for (const auto& [name, value] : values->items()) {
        if (value.is_null())
            continue;
        if (!value.is_number())
            invalid(member);
        out.emplace_back(name, value.get<double>());
    }
    return out;
}

const json& object_member(const json* value, const std::string& member) {
    if (!value->is_object())
        invalid(member);
    return *value;
}

std::vector<PointRef> read_points(const json& data) {
    std::vector<PointRef> points;
    const json* list = present(data, "fluid_points");
    if (!list)
        return points;
    if (!list->is_array())
        invalid("fluid_points");
    if (list->size() > MAX_PROJECT_POINTS)
        invalid("fluid_points: more than " + std::to_string(MAX_PROJECT_POINTS) + " points");
    points.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string at = "fluid_points[" + std::to_string(i) + "]";
        const json& element = (*list)[i];
        if (!element.is_object())
            invalid(at);
        points.push_back({text(element, "pair", at + ".pair").value_or(std::string()),
                          input_list(element, "values", at + ".values")});
    }
    return points;
}

std::optional<FluidRef> read_fluid(const json& data) {
    const json* member = present(data, "fluid");
    if (!member)
        return std::nullopt;
    const json& fluid = object_member(member, "fluid");
    std::optional<std::string> id = text(fluid, "id", "fluid.id");
    if (!id || id->empty())
        return std::nullopt;
    std::optional<double> fraction;
    if (const auto it = fluid.find("fraction"); it != fluid.end() && !it->is_null()) {
        if (!it->is_number())
            invalid("fluid.fraction");
        fraction = it->get<double>();
    }
    return FluidRef{std::move(*id), fraction};
}

std::optional<InputState> read_state(const json& data) {
    const json* member = present(data, "state");
    if (!member)
        return std::nullopt;
    const json& state = object_member(member, "state");
    std::optional<std::string> pair = text(state, "pair", "state.pair");
    if (!pair || pair->empty())
        return std::nullopt;
    return InputState{std::move(*pair), input_list(state, "values", "state.values")};
}

// The bytes of a text in the saved form, with its quotes and escapes: the writer escapes quotes
// and backslashes with one more byte and other control characters with up to five more, and
// writes every other byte as it is.
std::size_t text_bytes(std::string_view utf8) {
    std::size_t bytes = 2;
    for (const char c : utf8)
        bytes += c == '"' || c == '\\' ? 2 : static_cast<unsigned char>(c) < 0x20 ? 6 : 1;
    return bytes;
}

// The bytes `value` takes at most in the saved form where its closing bracket (or its only
// line) is indented `level` blanks, by project_size's counts.
std::size_t saved_bytes(const json& value, std::size_t level) {
    namespace size = project_size;
    std::size_t inside = 0;
    switch (value.type()) {
    case json::value_t::object:
        for (const auto& [key, child] : value.items())
            inside += size::member(level + 1, text_bytes(key), saved_bytes(child, level + 1));
        return size::container(level, inside);
    case json::value_t::array:
        for (const json& child : value)
            inside += size::element(level + 1, saved_bytes(child, level + 1));
        return size::container(level, inside);
    case json::value_t::string: return text_bytes(value.get_ref<const std::string&>());
    case json::value_t::boolean: return size::TRUTH;
    case json::value_t::null: return size::NONE;
    default: // a number (a parsed document holds no binary values)
        return size::NUMBER;
    }
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / MIB) + " MiB"; }

json pair_values_json(const PairValues& stored) {
    json values = json::object();
    for (const auto& [key, value] : stored.values)
        values[key] = value;
    return {{"pair", stored.pair}, {"values", std::move(values)}};
}

// The file's bytes, one more than MAX_PROJECT_BYTES at the most: that one tells a file that is
// too large without reading all of it. Only a regular file is read. It is opened without
// blocking, so a FIFO (or a device) cannot hold the window in open() until a writer comes,
// and its kind is taken from the opened descriptor, so no swap after a check can bring the
// wait back.
std::string file_bytes(const QString& path) {
    std::string bytes;
#ifndef _WIN32
    struct Descriptor {
        int fd;
        ~Descriptor() {
            if (fd >= 0)
                ::close(fd);
        }
    } const file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0)
        invalid(system_reason(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        invalid(system_reason(errno));
    if (S_ISDIR(st.st_mode))
        invalid(system_reason(EISDIR));
    if (!S_ISREG(st.st_mode))
        invalid(NOT_A_REGULAR_FILE);
    bytes.resize(MAX_PROJECT_BYTES + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            invalid(system_reason(errno));
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
#else
    if (QFileInfo info(path); info.exists() && !info.isFile())
        invalid(info.isDir() ? system_reason(EISDIR) : NOT_A_REGULAR_FILE);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        invalid(file.errorString().toStdString());
    const QByteArray read = file.read(static_cast<qint64>(MAX_PROJECT_BYTES) + 1);
    if (file.error() != QFileDevice::NoError)
        invalid(file.errorString().toStdString());
    bytes.assign(read.constData(), static_cast<std::size_t>(read.size()));
#endif
    return bytes;
}

} // namespace

// --- the document ---------------------------------------------------------------------------

std::string project_text(const json& data, const QDateTime& saved, int* nulled) {
    json doc = json::object();
    doc["app"] = APP_NAME;
    doc["schema"] = SCHEMA_VERSION;
    doc["version"] = VERSION;
    doc["saved"] = saved.toString(Qt::ISODate).toStdString();
    doc["data"] = data;
    // The library would write them as null silently; they are counted so the caller can log it.
    const int count = null_non_finite(doc["data"]);
    if (nulled)
        *nulled = count;
    return doc.dump(1, ' ', false);
}

SaveProjectResult save_project(const SaveProjectParams& params) {
    QString path = params.path;
    if (!path.toLower().endsWith(QLatin1String(PROJECT_EXT)))
        path += QLatin1String(PROJECT_EXT);
    SaveProjectResult result{true, path, 0};
    const std::string where = path.toStdString();

    std::string text;
    try {
        text = project_text(params.data, QDateTime::currentDateTime(), &result.nulled_values);
    } catch (const json::exception& e) { // a text that is not valid UTF-8
        throw FileError(where, library_text(e));
    }

    // The program's one whole-or-nothing writer: a temporary file beside the target replaces
    // it in one rename once complete, and is removed when anything fails before. (QSaveFile
    // reports success when its buffered last bytes cannot be written to a full disk, and then
    // leaves an empty target.)
    PendingFile file(where);
    file.device().setTextModeEnabled(true); // the platform's line ends
    file.write(text);
    file.commit();
    return result;
}

LoadProjectResult parse_project(std::string_view bytes) {
    if (bytes.size() > MAX_PROJECT_BYTES)
        invalid("the file is larger than " + megabytes(MAX_PROJECT_BYTES));
    // The parser would skip a byte-order mark silently; a project file never has one.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        invalid("unexpected UTF-8 byte-order mark at the start of the file");
    // The parser takes a NUL byte for the end of its input and would read no further; no JSON
    // text holds one, so a file with one is refused whatever follows it.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        invalid("unexpected NUL byte at offset " + std::to_string(nul));
    json doc = parse_bounded(bytes);

    if (!doc.is_object())
        invalid();
    const auto app = doc.find("app");
    if (app == doc.end() || !app->is_string() || app->get_ref<const std::string&>() != APP_NAME)
        invalid();
    const auto data = doc.find("data");
    if (data == doc.end() || !data->is_object())
        invalid();
    if (schema_number(doc).value_or(0.0) > SCHEMA_VERSION)
        throw FluidError("project_newer", version_text(doc));

    LoadProjectResult result;
    result.schema = schema_number(doc).value_or(1.0);
    const auto version = doc.find("version");
    result.version = version == doc.end() ? json("") : std::move(*version);
    result.data = std::move(*data);
    return result;
}

LoadProjectResult load_project(const LoadProjectParams& params) {
    return parse_project(file_bytes(params.path));
}

// --- the data section, typed -------------------------------------------------------------------

json to_json(const ProjectData& data) {
    json out = json::object();
    out["humid_air"] = humid_air::to_dict(data.humid_air);
    json points = json::array();
    for (const PointRef& p : data.fluid_points)
        points.push_back(pair_values_json(p));
    out["fluid_points"] = std::move(points);
    if (data.fluid)
        out["fluid"] = {{"id", data.fluid->id},
                        {"fraction", data.fluid->fraction ? json(*data.fluid->fraction) : json()}};
    if (data.state)
        out["state"] = pair_values_json(*data.state);
    return out;
}

ProjectData read_project_data(const json& data) {
    ProjectData out;
    if (const json* humid = present(data, "humid_air")) {
        const json& section = object_member(humid, "humid_air");
        try {
            out.humid_air = humid_air::parse_humid_air_document(section);
        } catch (const ProjectFormatError& e) {
            invalid(e.member);
        }
    }
    out.fluid_points = read_points(data);
    out.fluid = read_fluid(data);
    out.state = read_state(data);
    if (saved_size_bound(out) > MAX_PROJECT_BYTES)
        invalid("the project would be larger than " + megabytes(MAX_PROJECT_BYTES) + " when saved");
    return out;
}

std::size_t saved_size_bound(const ProjectData& data) {
    return project_size::envelope(saved_bytes(to_json(data), 1)) + project_size::WINDOW_MEMBERS;
}

void check_project_fluid(const ProjectData& data, Engine& engine) {
    if (!data.fluid)
        return;
    const std::vector<CatalogEntry> entries = list_fluids({}, engine);
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const CatalogEntry& e) { return e.id == data.fluid->id; });
    if (entry == entries.end())
        invalid("fluid.id: " + data.fluid->id);
    if (!entry->solution || !data.fluid->fraction)
        return;
    const double fraction = *data.fluid->fraction;
    const auto [low, high] = fraction_limits(entry->name, engine);
    if (!(fraction >= low && fraction <= high))
        invalid("fluid.fraction: " + json(fraction).dump());
}

std::optional<double> input_value(const InputList& values, std::string_view key) {
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const auto& entry) { return entry.first == key; });
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

std::optional<StateRequest> point_request(const PointRef& point, const FluidDescriptor& fluid) {
    const InputPair* pair = find_input_pair(point.pair);
    if (!pair)
        return std::nullopt;
    StateRequest request{fluid, point.pair, {}};
    for (const std::string_view key : {pair->first, pair->second}) {
        const std::optional<double> value = input_value(point.values, key);
        if (!value)
            return std::nullopt;
        request.values.emplace(std::string(key), *value);
    }
    return request;
}

} // namespace kelvaris::core
