#pragma once
// The program's identity: the one place where its version is written down. The version comes
// from the build's project version; author and support address are build settings.

#include "core/version_config.h"

namespace kelvaris::core {

inline constexpr const char* VERSION = KELVARIS_VERSION_TEXT; // "__version__"
inline constexpr const char* APP_NAME = "Kelvaris";
inline constexpr const char* AUTHOR = KELVARIS_AUTHOR_TEXT;
inline constexpr const char* AUTHOR_EMAIL = KELVARIS_AUTHOR_EMAIL_TEXT;
inline constexpr const char* COPYRIGHT_YEAR = "2026";

} // namespace kelvaris::core
