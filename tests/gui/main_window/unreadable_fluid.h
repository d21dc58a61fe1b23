#pragma once
// The real property library, except that the basic data of one chosen fluid cannot be read:
// its one-input calls fail with an invalid-value error.

#include "core/coolprop.h"
#include "core/errors.h"

#include <string>
#include <utility>

namespace kelvaris::test {

class UnreadableFluid : public core::CountingLibrary {
public:
    // `fluid` is a fluid string ("HEOS::R134a", a solution's with its fraction); empty: none.
    explicit UnreadableFluid(std::string fluid = {})
        : CountingLibrary(core::property_library()), fluid_(std::move(fluid)) {}
    void make_unreadable(std::string fluid) { fluid_ = std::move(fluid); }
    double props1(const std::string& key, const std::string& fluid) override {
        if (!fluid_.empty() && fluid == fluid_)
            throw core::ValueError("the library cannot read " + key);
        return CountingLibrary::props1(key, fluid);
    }

private:
    std::string fluid_;
};

} // namespace kelvaris::test
