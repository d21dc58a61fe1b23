#pragma once
// The engine a window or panel calculates with: the one it was given, or else the program's
// own. The program's engine exists only once the property library has loaded, and the start
// builds the windows while the library is still loading, so it is reached at the first
// calculation rather than when the window is made.

#include "core/properties.h"

namespace kelvaris::gui {

class EngineRef {
public:
    EngineRef() = default; // the program's engine
    // Implicit both ways, so that constructors and call sites read as with the engine itself.
    EngineRef(core::Engine& engine) : engine_(&engine) {}
    operator core::Engine&() const { return engine_ ? *engine_ : core::default_engine(); }

private:
    core::Engine* engine_ = nullptr; // none: the program's engine
};

} // namespace kelvaris::gui
