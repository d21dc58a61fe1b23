// Fuzz target over the project-document reader: the envelope and the typed data section of
// any bytes. Every input must end in a FluidError or be read. What is read must be the whole
// file: no NUL byte, nothing after the document's closing brace but blanks, and the same bytes
// with anything after them are refused. And it must be written again and read back equal, as
// a project saved right after opening would be. Anything else (another exception, a crash, a
// sanitizer report, a hang) is a finding.
#include "core/errors.h"
#include "core/project.h"

#include <QDateTime>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

bool is_read(std::string_view bytes) {
    try {
        kelvaris::core::parse_project(bytes);
    } catch (const kelvaris::core::FluidError&) {
        return false;
    }
    return true;
}

// A document read from `bytes` took all of them.
void expect_whole_file(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos)
        finding("a document with a NUL byte was read");
    const auto last = bytes.find_last_not_of(" \t\n\r");
    if (last == std::string_view::npos || bytes[last] != '}')
        finding("a document was read with bytes after its closing brace");
    for (const std::string_view tail : {std::string_view("\0x", 2), std::string_view("\0", 1),
                                        std::string_view(" x"), std::string_view("{}")})
        if (is_read(std::string(bytes) + std::string(tail)))
            finding("a document was read with bytes after it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaris::core;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProjectData project;
    try {
        project = read_project_data(parse_project(bytes).data);
    } catch (const FluidError&) {
        return 0;
    }
    expect_whole_file(bytes);
    const QDateTime saved(QDate(2026, 1, 1), QTime(12, 0));
    const std::string text = project_text(to_json(project), saved);
    if (read_project_data(parse_project(text).data) != project)
        finding("a document read back differently after saving");
    return 0;
}
