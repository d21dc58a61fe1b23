#pragma once
// The small table that the export tests share: the one every export layout is checked with.
// Also plain whole-file writing and reading, to set up and check the files on disk.
#include "core/export.h"

#include <fstream>
#include <iterator>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace kelvaris::core::testing {

inline ExportSheet sample_sheet() {
    ExportSheet t;
    t.title = "Tabela";
    t.meta = {{"Fluid", "Water"}};
    t.headers = {"T", "p"};
    t.units = std::vector<std::string>{"°C", "bar"};
    t.rows = {{number_cell(20.0), number_cell(1.01325)}};
    return t;
}

inline ExportTable table_of(const ExportSheet& sheet, const std::string& path = {}) {
    ExportTable t;
    static_cast<ExportSheet&>(t) = sheet;
    t.path = path;
    return t;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Why a test of read-only files and folders cannot run here, or nullptr when it can.
inline const char* permissions_do_not_bind() {
#ifdef _WIN32
    return "POSIX permissions";
#else
    return geteuid() == 0 ? "permissions do not bind the superuser" : nullptr;
#endif
}

} // namespace kelvaris::core::testing
