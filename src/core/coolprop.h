#pragma once
// The one door to the CoolProp property library. Nothing else in the program knows that the
// library is reached through an embedded Python interpreter.
//
// Refusals: every operation turns the library's refusal of a request (Python's ValueError; for
// the humid-air routine also its RuntimeError) into `LibraryError`, carrying the library's own
// message. Every other Python failure becomes `LibraryFault`.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kelvaris::core {

class PropertyLibrary {
public:
    virtual ~PropertyLibrary() = default;

    // PropsSI, vectorised: every output for every point in one call. Returns n·m values point
    // by point (the m outputs of point 0, then of point 1, ...), exactly as the library gave
    // them: a point it cannot compute is non-finite. Throws LibraryError when the library
    // refuses the whole call. a1 and a2 must have the same length n >= 1. The call returns when
    // every point is done, whichever threads computed them.
    virtual std::vector<double> props_si(const std::vector<std::string>& outputs,
                                         const std::string& in1, std::span<const double> a1,
                                         const std::string& in2, std::span<const double> a2,
                                         const std::string& fluid) = 0;

    // PropsSI for one point and one output; a refusal throws LibraryError with the library's
    // message (which ends with " : PropsSI(...)").
    virtual double props_si_scalar(const std::string& output, const std::string& in1, double v1,
                                   const std::string& in2, double v2, const std::string& fluid) = 0;

    // PropsSI in its one-input form: a fluid constant such as "Tcrit".
    virtual double props1(const std::string& key, const std::string& fluid) = 0;

    // HAPropsSI over arrays of equal length n >= 1 (one output); the library rejects the whole
    // array when one point is invalid.
    virtual std::vector<double> ha_props_si(const std::string& output, const std::string& in1,
                                            std::span<const double> a1, const std::string& in2,
                                            std::span<const double> a2, const std::string& in3,
                                            std::span<const double> a3) = 0;

    virtual double ha_props_si_scalar(const std::string& output, const std::string& in1, double v1,
                                      const std::string& in2, double v2, const std::string& in3,
                                      double v3) = 0;

    virtual std::string fluid_param_string(const std::string& fluid, const std::string& key) = 0;
    virtual std::string global_param_string(const std::string& key) = 0;

    // The library's version text, unchanged.
    virtual std::string version() = 0;
};

// The library of this process. The first call starts the embedded interpreter (isolated: no
// user site, no PYTHON* variables, no working directory on the module path, no signal
// handlers) and imports CoolProp; later calls return the same object. The interpreter is never
// finalised, so no library object can outlive it. Throws LibraryFault when the library cannot
// be loaded.
PropertyLibrary& property_library();

// Starts the interpreter and loads the library now rather than on first use (the splash).
void start_property_library();

// The vectorised PropsSI exactly as a Python script calls it, through the interpreter, with the
// same contract as PropertyLibrary::props_si. The process's library takes this route only for
// what the library's C table does not serve (aqueous solutions, other backends, names that are
// no plain keys, refusals); it stays callable for the tests that compare the two routes and for
// the bench.
std::vector<double> script_props_si(const std::vector<std::string>& outputs, const std::string& in1,
                                    std::span<const double> a1, const std::string& in2,
                                    std::span<const double> a2, const std::string& fluid);

// get_fluid_param_string and PropsSI(key, fluid) exactly as a script calls them, for the tests
// that compare them with PropertyLibrary::fluid_param_string and props1 (which ask a kept state
// of the fluid where it answers).
std::string script_fluid_param_string(const std::string& fluid, const std::string& key);
double script_props1(const std::string& key, const std::string& fluid);

// Whether props_si takes the library's C table for a call with these names (for tests: the
// two routes can only be compared when the call does take it).
bool serves_natively(const std::vector<std::string>& outputs, const std::string& in1,
                     const std::string& in2, const std::string& fluid);

// Empty when vectorised calls may take the library's C table; else the one line for the log
// that says why every call goes through the interpreter (a library whose module has no table,
// or one that cannot be read). Loads the library.
std::string native_table_notice();

namespace detail {
// The attribute of the library's module that holds its C table. A test names one the module
// lacks before the library loads, to run a process without the table.
std::string& native_table_attribute();
} // namespace detail

// The threads one vectorised call may spread its points over, the calling thread included:
// KELVARIS_WORKERS when it holds a whole number from 1 up (read once), else the processors the
// process may run on. 1 keeps every call on its calling thread.
std::size_t library_workers();

// Changes that number for later calls, within 1 and the number read at start; for the bench,
// which compares one worker with all of them in the same run.
void set_library_workers(std::size_t n);

// Makes the interpreter's fault handler write native crash traces to the open file `fd`.
void enable_library_fault_handler(int fd);

// The interpreter's module search path, as configured (for tests of the isolation).
std::vector<std::string> library_module_path();

// Runs a short Python statement in the interpreter; only for tests of the error mapping,
// which need a chosen Python exception. Throws like the library operations.
void run_library_probe(const std::string& statement);

// One recorded call into the library.
struct LibraryCall {
    std::string operation;  // "props_si", "props_si_scalar", "props1", "ha_props_si", ...
    std::size_t points = 0; // [–] points of a vectorised call, 1 for scalar calls
    std::vector<std::string> outputs;
    std::string in1;
    std::string in2;
    std::string fluid;
};

// Forwards to another library and records every call, so tests can check how many library
// calls an operation makes, and with what.
class CountingLibrary : public PropertyLibrary {
public:
    explicit CountingLibrary(PropertyLibrary& inner) : inner_(inner) {}

    std::vector<double> props_si(const std::vector<std::string>& outputs, const std::string& in1,
                                 std::span<const double> a1, const std::string& in2,
                                 std::span<const double> a2, const std::string& fluid) override;
    double props_si_scalar(const std::string& output, const std::string& in1, double v1,
                           const std::string& in2, double v2, const std::string& fluid) override;
    double props1(const std::string& key, const std::string& fluid) override;
    std::vector<double> ha_props_si(const std::string& output, const std::string& in1,
                                    std::span<const double> a1, const std::string& in2,
                                    std::span<const double> a2, const std::string& in3,
                                    std::span<const double> a3) override;
    double ha_props_si_scalar(const std::string& output, const std::string& in1, double v1,
                              const std::string& in2, double v2, const std::string& in3,
                              double v3) override;
    std::string fluid_param_string(const std::string& fluid, const std::string& key) override;
    std::string global_param_string(const std::string& key) override;
    std::string version() override;

    const std::vector<LibraryCall>& calls() const { return calls_; }
    std::size_t count() const { return calls_.size(); }
    // Calls of one operation.
    std::size_t count(const std::string& operation) const;
    void clear() { calls_.clear(); }

private:
    PropertyLibrary& inner_;
    std::vector<LibraryCall> calls_;
};

} // namespace kelvaris::core
