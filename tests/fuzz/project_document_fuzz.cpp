// Fuzz target over the project-document reader: the envelope and the typed data section of
// any bytes. Every input must end in a FluidError or be read; what is read must be written
// again and read back equal, as a project saved right after opening would be. Anything else
// (another exception, a crash, a sanitizer report, a hang) is a finding.
#include "core/errors.h"
#include "core/project.h"

#include <QDateTime>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaris::core;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProjectData project;
    try {
        project = read_project_data(parse_project(bytes).data);
    } catch (const FluidError&) {
        return 0;
    }
    const QDateTime saved(QDate(2026, 1, 1), QTime(12, 0));
    const std::string text = project_text(to_json(project), saved);
    if (read_project_data(parse_project(text).data) != project) {
        std::fputs("a document read back differently after saving\n", stderr);
        std::abort();
    }
    return 0;
}
