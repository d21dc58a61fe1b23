#include "core/coolprop.h"

// No Qt header may come into this file: Qt's `slots` macro breaks Python's headers.
#include "core/coolprop_native.h"
#include "core/errors.h"
#include "core/worker_pool.h"
#include "python_paths.h"

#include <pybind11/embed.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace py = pybind11;

namespace kelvaris::core {
namespace {

// Holds the interpreter lock for one call, on whichever thread calls. Each calling thread gets
// an interpreter thread state of its own on its first call and keeps it: making and deleting
// one per call costs time for nothing (and pybind11's own lock, which deletes it, crashes the
// 3.11 interpreter on a thread other than the one that started it).
class InterpreterLock {
public:
    InterpreterLock() {
        thread_local const bool primed = [] {
            PyGILState_Ensure(); // never released: the thread state stays
            PyEval_SaveThread();
            return true;
        }();
        (void)primed;
        state_ = PyGILState_Ensure();
    }
    ~InterpreterLock() { PyGILState_Release(state_); }
    InterpreterLock(const InterpreterLock&) = delete;
    InterpreterLock& operator=(const InterpreterLock&) = delete;

private:
    PyGILState_STATE state_;
};

// Which Python exceptions count as the library refusing a request.
enum class Refusals { value_error, value_or_runtime_error };

// --- threads of the vectorised call ----------------------------------------------------------

// A call's first points run on the calling thread and are timed: a point costs from under a
// microsecond (a saturation point of a fluid with superancillaries) to hundreds (an (h, s)
// flash), so only its own points tell what the call will cost. Timing ends after kTimedPoints
// points, or sooner once they have taken kTimedWork (the others wait meanwhile). The rest goes
// to the pool when it would take longer than kPoolPaysFrom on one thread; below that, waking
// the pool's threads costs more than it saves (measured with the bench's points: the pool
// starts to pay between 100 and 200 µs of one-thread work).
constexpr std::size_t kTimedPoints = 4;
constexpr std::chrono::duration<double> kTimedWork = std::chrono::microseconds(30);
constexpr std::chrono::duration<double> kPoolPaysFrom = std::chrono::microseconds(150);
// The least work one thread takes from a call at a time: shorter runs cost more in handing
// out than they spread.
constexpr std::chrono::duration<double> kShortestRun = std::chrono::microseconds(20);

// The threads a call may use, read once: KELVARIS_WORKERS when it holds a whole number from 1
// up, else the processors the process may run on.
std::size_t configured_workers() {
    static const std::size_t workers = [] {
        if (const char* text = std::getenv("KELVARIS_WORKERS")) {
            std::size_t n = 0;
            const char* end = text + std::strlen(text);
            const auto [ptr, ec] = std::from_chars(text, end, n);
            if (ec == std::errc() && ptr == end && n >= 1)
                return std::min<std::size_t>(n, 256);
        }
        return machine_threads();
    }();
    return workers;
}

// The pool is made on the first call that needs it and never destroyed, like the interpreter:
// its threads hold the states of the fluids they were given.
WorkerPool& worker_pool() {
    static WorkerPool* pool = new WorkerPool(configured_workers());
    return *pool;
}

std::atomic<std::size_t>& active_workers() {
    static std::atomic<std::size_t> n{configured_workers()};
    return n;
}

class PythonLibrary final : public PropertyLibrary {
public:
    PythonLibrary() {
        PyConfig cfg;
        // Isolated: ignores PYTHONPATH/PYTHONHOME, the user site and installs no signal
        // handlers; site_import = 0 also skips every .pth file of the environment.
        PyConfig_InitIsolatedConfig(&cfg);
        cfg.site_import = 0;
        cfg.install_signal_handlers = 0;
        for (const char* path : kPythonModulePaths) {
            // Decoded as the interpreter itself decodes paths, before it is initialised.
            wchar_t* wide = Py_DecodeLocale(path, nullptr);
            PyStatus st = wide ? PyWideStringList_Append(&cfg.module_search_paths, wide)
                               : PyStatus_NoMemory();
            PyMem_RawFree(wide);
            if (PyStatus_Exception(st)) {
                PyConfig_Clear(&cfg);
                throw LibraryFault("cannot configure the Python module path");
            }
        }
        cfg.module_search_paths_set = 1;
        // The last argument keeps '' (the working directory) off sys.path: a folder named
        // CoolProp beside an opened project must never be imported.
        try {
            py::initialize_interpreter(&cfg, 0, nullptr, false);
        } catch (const std::exception& e) {
            throw LibraryFault(std::string("cannot start the Python interpreter: ") + e.what());
        }
        try {
            py::module_ cp = py::module_::import("CoolProp.CoolProp");
            propssi_ = cp.attr("PropsSI");
            hapropssi_ = cp.attr("HAPropsSI");
            fluid_param_ = cp.attr("get_fluid_param_string");
            abstract_state_ = cp.attr("AbstractState");
            global_param_ = cp.attr("get_global_param_string");
            py::module_ np = py::module_::import("numpy");
            frombuffer_ = np.attr("frombuffer");
            asarray_ = np.attr("asarray");
            ravel_ = np.attr("ravel");
            ascontiguous_ = np.attr("ascontiguousarray");
            version_ = py::str(py::module_::import("CoolProp").attr("__version__"));
            native_ = native_table(cp);
        } catch (py::error_already_set& e) {
            const std::string text = text_of(e);
            PyEval_SaveThread();
            throw LibraryFault("cannot load the property library: " + text);
        }
        // The starting thread holds the interpreter lock; let go of it, so that the library may
        // be loaded on one thread and called from another. Every call takes the lock itself.
        PyEval_SaveThread();
    }

    // The library's C table where it serves the call, else the interpreter. A call whose every
    // value failed on the table goes through the interpreter as well: only there does the
    // library tell a refusal of the whole call (and its message) from values that failed.
    std::vector<double> props_si(const std::vector<std::string>& outputs, const std::string& in1,
                                 std::span<const double> a1, const std::string& in2,
                                 std::span<const double> a2, const std::string& fluid) override {
        if (!a1.empty() && a1.size() == a2.size()) {
            if (const std::optional<native::Call> call = native_plan(outputs, in1, in2, fluid)) {
                std::vector<double> values(a1.size() * outputs.size());
                const auto finite = [](double v) { return std::isfinite(v); };
                if (evaluate_natively(*call, a1, a2, values.data()) &&
                    std::any_of(values.begin(), values.end(), finite))
                    return values;
            }
        }
        return script_props_si(outputs, in1, a1, in2, a2, fluid);
    }

    // How the table would serve the call; none when it goes through the interpreter.
    std::optional<native::Call> native_plan(const std::vector<std::string>& outputs,
                                            const std::string& in1, const std::string& in2,
                                            const std::string& fluid) {
        return native_ ? native_->plan(outputs, in1, in2, fluid) : std::nullopt;
    }

    const std::string& native_notice() const { return native_notice_; }

    // PropsSI over arrays through the interpreter, as a script calls it.
    std::vector<double> script_props_si(const std::vector<std::string>& outputs,
                                        const std::string& in1, std::span<const double> a1,
                                        const std::string& in2, std::span<const double> a2,
                                        const std::string& fluid) {
        const std::size_t n = a1.size();
        return guarded(Refusals::value_error, [&] {
            py::list names;
            for (const auto& o : outputs)
                names.append(o);
            py::object r = propssi_(names, in1, array_of(a1), in2, array_of(a2), fluid);
            return values_of(r, n * outputs.size());
        });
    }

    double props_si_scalar(const std::string& output, const std::string& in1, double v1,
                           const std::string& in2, double v2, const std::string& fluid) override {
        return guarded(Refusals::value_error,
                       [&] { return propssi_(output, in1, v1, in2, v2, fluid).cast<double>(); });
    }

    // A constant comes from the fluid's kept state where that answers with a finite value.
    double props1(const std::string& key, const std::string& fluid) override {
        return guarded(Refusals::value_error, [&] {
            const std::optional<double> kept = ask_kept_state(fluid, [&](const py::object& s) {
                return s.attr("trivial_keyed_output")(parameter_index_(key)).cast<double>();
            });
            if (kept && std::isfinite(*kept))
                return *kept;
            return propssi_(key, fluid).cast<double>();
        });
    }

    std::vector<double> ha_props_si(const std::string& output, const std::string& in1,
                                    std::span<const double> a1, const std::string& in2,
                                    std::span<const double> a2, const std::string& in3,
                                    std::span<const double> a3) override {
        return guarded(Refusals::value_or_runtime_error, [&] {
            py::object r =
                hapropssi_(output, in1, array_of(a1), in2, array_of(a2), in3, array_of(a3));
            return values_of(r, a1.size());
        });
    }

    double ha_props_si_scalar(const std::string& output, const std::string& in1, double v1,
                              const std::string& in2, double v2, const std::string& in3,
                              double v3) override {
        return guarded(Refusals::value_or_runtime_error, [&] {
            return hapropssi_(output, in1, v1, in2, v2, in3, v3).cast<double>();
        });
    }

    // A text comes from the fluid's kept state where that answers.
    std::string fluid_param_string(const std::string& fluid, const std::string& key) override {
        return guarded(Refusals::value_error, [&] {
            const std::optional<std::string> kept = ask_kept_state(fluid, [&](const py::object& s) {
                return s.attr("fluid_param_string")(key).cast<std::string>();
            });
            return kept ? *kept : fluid_param_(fluid, key).cast<std::string>();
        });
    }

    std::string script_fluid_param_string(const std::string& fluid, const std::string& key) {
        return guarded(Refusals::value_error,
                       [&] { return fluid_param_(fluid, key).cast<std::string>(); });
    }

    double script_props1(const std::string& key, const std::string& fluid) {
        return guarded(Refusals::value_error, [&] { return propssi_(key, fluid).cast<double>(); });
    }

    std::string global_param_string(const std::string& key) override {
        return guarded(Refusals::value_error,
                       [&] { return global_param_(key).cast<std::string>(); });
    }

    std::string version() override { return version_; }

    void enable_fault_handler(int fd) {
        guarded(Refusals::value_error, [&] {
            py::module_::import("faulthandler")
                .attr("enable")(py::arg("file") = fd, py::arg("all_threads") = true);
            return 0;
        });
    }

    std::vector<std::string> module_path() {
        return guarded(Refusals::value_error, [] {
            return py::module_::import("sys").attr("path").cast<std::vector<std::string>>();
        });
    }

    void probe(const std::string& statement) {
        guarded(Refusals::value_error, [&] {
            py::exec(statement);
            return 0;
        });
    }

private:
    // The library's C table and the lists of fluids it serves, read from the module once; none
    // when the module has no table or it cannot be read (the table's layout is the library's
    // own detail, which another version may change or drop): every call then goes through the
    // interpreter, slower but the same, and the notice says why.
    std::unique_ptr<native::NativeTable> native_table(const py::module_& cp) {
        try {
            return read_native_table(cp);
        } catch (py::error_already_set& e) {
            native_notice_ = "The property library's C table cannot be used (" + text_of(e) +
                             "): every property call goes through the interpreter.";
            return nullptr;
        }
    }

    std::unique_ptr<native::NativeTable> read_native_table(const py::module_& cp) {
        auto* table = static_cast<const CoolProp_StateCAPI*>(PyCapsule_GetPointer(
            cp.attr(detail::native_table_attribute().c_str()).ptr(), "CoolProp._capi"));
        if (!table)
            throw py::error_already_set();
        parameter_index_ = cp.attr("get_parameter_index");
        trivial_ = cp.attr("is_trivial_parameter");
        parameters_ = cp.attr("parameters");
        update_pair_ = cp.attr("generate_update_pair");
        invalid_pair_ = py::int_(cp.attr("INPUT_PAIR_INVALID")).cast<long>();
        const auto list = [&](const char* key) { return global_param_(key).cast<std::string>(); };
        // The pairs on which the table answers exactly as PropsSI does (the program's pairs,
        // compared point by point in the tests). Not (T, s): for a few fluids (MD3M, MD4M,
        // methyl oleate and linoleate) the table's (T, s) update ends on a state whose entropy
        // is not the input, without an error, where PropsSI refuses the point.
        std::vector<long> pairs;
        for (const char* name :
             {"PT_INPUTS", "HmassP_INPUTS", "PSmass_INPUTS", "PQ_INPUTS", "QT_INPUTS",
              "DmassT_INPUTS", "DmassP_INPUTS", "HmassSmass_INPUTS"})
            pairs.push_back(py::int_(cp.attr("input_pairs").attr(name)).cast<long>());
        native::Lookups lookups{[this](const std::string& name) { return key_index(name); },
                                [this](long k1, long k2) { return update_pair(k1, k2); },
                                [this](const std::string& fluid) { return is_pure(fluid); }};
        return std::make_unique<native::NativeTable>(*table, list("FluidsList"),
                                                     list("incompressible_list_pure"),
                                                     std::move(pairs), std::move(lookups));
    }

    // A fluid the library cannot say is pure counts as a mixture, whose calls the interpreter
    // answers where they differ.
    bool is_pure(const std::string& fluid) {
        try {
            return guarded(Refusals::value_error, [&] {
                return fluid_param_(fluid, "pure").cast<std::string>() == "true";
            });
        } catch (const LibraryError&) {
            return false;
        }
    }

    std::optional<long> key_index(const std::string& name) {
        try {
            return guarded(Refusals::value_error, [&]() -> std::optional<long> {
                py::object index = parameter_index_(name);
                if (trivial_(index).cast<bool>())
                    return std::nullopt;
                return py::int_(index).cast<long>();
            });
        } catch (const LibraryError&) {
            return std::nullopt; // not a key: a derivative, or no name of the library's
        }
    }

    // The library's ordering of a pair, read from where it puts two known values.
    std::optional<native::UpdatePair> update_pair(long k1, long k2) {
        try {
            return guarded(Refusals::value_error, [&]() -> std::optional<native::UpdatePair> {
                py::tuple r = update_pair_(parameters_(k1), 1.0, parameters_(k2), 2.0);
                const long pair = py::int_(r[0]).cast<long>();
                const double first = r[1].cast<double>(), second = r[2].cast<double>();
                if (pair == invalid_pair_)
                    return std::nullopt;
                if (first == 1.0 && second == 2.0)
                    return native::UpdatePair{pair, false};
                if (first == 2.0 && second == 1.0)
                    return native::UpdatePair{pair, true};
                return std::nullopt;
            });
        } catch (const LibraryError&) {
            return std::nullopt;
        }
    }

    // Fills `out` from the table, the points spread over the pool. False when a thread could
    // not make the fluid's state.
    bool evaluate_natively(const native::Call& call, std::span<const double> a1,
                           std::span<const double> a2, double* out) const {
        const std::size_t n = a1.size();
        const std::size_t threads = active_workers().load();
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double> timed{0};
        std::size_t first = 0;
        while (first < std::min(n, kTimedPoints) && timed < kTimedWork) {
            if (!native_->evaluate(call, a1, a2, out, first, first + 1))
                return false;
            ++first;
            timed = std::chrono::steady_clock::now() - start;
        }
        const std::chrono::duration<double> per_point = timed / static_cast<double>(first);
        const std::size_t rest = n - first;
        // A clock too coarse to see the timed points tells no cost: such points are cheap, and
        // the shortest run below would divide by zero.
        if (threads == 1 || per_point <= per_point.zero() ||
            per_point * static_cast<double>(rest) < kPoolPaysFrom)
            return native_->evaluate(call, a1, a2, out, first, n);
        const auto min_run = static_cast<std::size_t>(
            std::min(std::ceil(kShortestRun / per_point), static_cast<double>(rest)));
        std::atomic<bool> made = true;
        worker_pool().for_each_run(rest, min_run, threads, [&](std::size_t b, std::size_t e) {
            if (!native_->evaluate(call, a1, a2, out, first + b, first + e))
                made = false;
        });
        return made;
    }

    // The exception's own message: what() would add the type name and a traceback.
    static std::string text_of(py::error_already_set& e) {
        try {
            return py::str(e.value()).cast<std::string>();
        } catch (...) {
            return e.what();
        }
    }

    // Runs `body` holding the interpreter lock, whichever thread calls.
    template <class F> static auto guarded(Refusals refusals, F&& body) -> decltype(body()) {
        InterpreterLock lock;
        try {
            return body();
        } catch (py::error_already_set& e) {
            bool refusal =
                e.matches(PyExc_ValueError) ||
                (refusals == Refusals::value_or_runtime_error && e.matches(PyExc_RuntimeError));
            if (refusal)
                throw LibraryError(text_of(e));
            throw LibraryFault(text_of(e));
        } catch (py::cast_error& e) {
            throw LibraryFault(std::string("unexpected library result: ") + e.what());
        }
    }

    // A numpy view of the caller's doubles, made through the buffer protocol: pybind11's own
    // numpy arrays predate NumPy 2 and build broken arrays under it.
    py::object array_of(std::span<const double> a) const {
        // Read-only view: the const_cast only satisfies pybind11's signature.
        auto view = py::memoryview::from_buffer(const_cast<double*>(a.data()),
                                                {static_cast<py::ssize_t>(a.size())},
                                                {static_cast<py::ssize_t>(sizeof(double))},
                                                /*readonly=*/true);
        return frombuffer_(view, py::arg("dtype") = "float64");
    }

    // Reads a result of any shape (an n×m array squeezed to 2-D, 1-D or 0-d, a list or a
    // float) as `expected` doubles in point order.
    std::vector<double> values_of(const py::object& r, std::size_t expected) const {
        py::object flat = ascontiguous_(ravel_(asarray_(r, py::arg("dtype") = "float64")));
        py::buffer_info info = py::buffer(flat).request();
        if (info.format != py::format_descriptor<double>::format() || info.ndim != 1)
            throw LibraryFault("the property library returned an unexpected result type");
        if (static_cast<std::size_t>(info.size) != expected)
            throw LibraryFault("the property library returned " + std::to_string(info.size) +
                               " values where " + std::to_string(expected) + " were expected");
        const double* d = static_cast<const double*>(info.ptr);
        return std::vector<double>(d, d + expected);
    }

    // The library's get_fluid_param_string and PropsSI(key, fluid) build the fluid's state for
    // every text or constant they are asked (about 100–200 µs with superancillaries), and the
    // catalogue and the basic data ask several of one fluid in a row: the last fluid's state is
    // kept and asked instead. It answers as those functions do; whatever it refuses goes to
    // them, so every refusal keeps the library's own message (the tests compare the two for
    // every fluid). What `ask` reads from the kept state of `fluid`; none where the fluid has
    // none or it refuses.
    template <class Ask>
    auto ask_kept_state(const std::string& fluid, Ask&& ask)
        -> std::optional<decltype(ask(std::declval<const py::object&>()))> {
        const py::object& state = kept_state(fluid);
        if (state.is_none())
            return std::nullopt;
        try {
            return ask(state);
        } catch (py::error_already_set&) {
            return std::nullopt;
        }
    }

    // The state of the Helmholtz-energy fluid last asked for a text or a constant, by its name
    // with or without "HEOS::" (none when it could not be made, or the fluid string names no
    // such fluid); the interpreter lock guards both.
    const py::object& kept_state(const std::string& fluid) {
        const std::string name = fluid.starts_with("HEOS::") ? fluid.substr(6) : fluid;
        if (name != kept_fluid_ || !kept_state_) {
            kept_fluid_ = name;
            kept_state_ = py::none();
            if (!name.empty() && name.find_first_of(":&[") == std::string::npos) {
                try {
                    kept_state_ = abstract_state_("HEOS", name);
                } catch (py::error_already_set&) {
                }
            }
        }
        return kept_state_;
    }

    py::object propssi_, hapropssi_, fluid_param_, global_param_, abstract_state_;
    std::string kept_fluid_;
    py::object kept_state_;
    py::object frombuffer_, asarray_, ravel_, ascontiguous_;
    py::object parameter_index_, trivial_, parameters_, update_pair_;
    long invalid_pair_ = 0;
    std::string version_;
    std::unique_ptr<native::NativeTable> native_; // none: every call takes the interpreter
    std::string native_notice_;
};

PythonLibrary& python() {
    // Deliberately never destroyed: its Python objects must not outlive the interpreter, which
    // is never finalised either.
    static PythonLibrary* instance = new PythonLibrary();
    return *instance;
}

} // namespace

PropertyLibrary& property_library() { return python(); }

std::vector<double> script_props_si(const std::vector<std::string>& outputs, const std::string& in1,
                                    std::span<const double> a1, const std::string& in2,
                                    std::span<const double> a2, const std::string& fluid) {
    return python().script_props_si(outputs, in1, a1, in2, a2, fluid);
}

std::string script_fluid_param_string(const std::string& fluid, const std::string& key) {
    return python().script_fluid_param_string(fluid, key);
}

double script_props1(const std::string& key, const std::string& fluid) {
    return python().script_props1(key, fluid);
}

bool serves_natively(const std::vector<std::string>& outputs, const std::string& in1,
                     const std::string& in2, const std::string& fluid) {
    return python().native_plan(outputs, in1, in2, fluid).has_value();
}

std::string native_table_notice() { return python().native_notice(); }

namespace detail {
std::string& native_table_attribute() {
    static std::string name = "_capi";
    return name;
}
} // namespace detail

std::size_t library_workers() { return active_workers().load(); }

void set_library_workers(std::size_t n) {
    active_workers() = std::clamp<std::size_t>(n, 1, configured_workers());
}

void start_property_library() { python(); }
void enable_library_fault_handler(int fd) { python().enable_fault_handler(fd); }
std::vector<std::string> library_module_path() { return python().module_path(); }
void run_library_probe(const std::string& statement) { python().probe(statement); }

// --- CountingLibrary -------------------------------------------------------------------------

std::vector<double> CountingLibrary::props_si(const std::vector<std::string>& outputs,
                                              const std::string& in1, std::span<const double> a1,
                                              const std::string& in2, std::span<const double> a2,
                                              const std::string& fluid) {
    calls_.push_back({"props_si", a1.size(), outputs, in1, in2, fluid});
    return inner_.props_si(outputs, in1, a1, in2, a2, fluid);
}

double CountingLibrary::props_si_scalar(const std::string& output, const std::string& in1,
                                        double v1, const std::string& in2, double v2,
                                        const std::string& fluid) {
    calls_.push_back({"props_si_scalar", 1, {output}, in1, in2, fluid});
    return inner_.props_si_scalar(output, in1, v1, in2, v2, fluid);
}

double CountingLibrary::props1(const std::string& key, const std::string& fluid) {
    calls_.push_back({"props1", 1, {key}, {}, {}, fluid});
    return inner_.props1(key, fluid);
}

std::vector<double> CountingLibrary::ha_props_si(const std::string& output, const std::string& in1,
                                                 std::span<const double> a1, const std::string& in2,
                                                 std::span<const double> a2, const std::string& in3,
                                                 std::span<const double> a3) {
    calls_.push_back({"ha_props_si", a1.size(), {output}, in1, in3, {}});
    return inner_.ha_props_si(output, in1, a1, in2, a2, in3, a3);
}

double CountingLibrary::ha_props_si_scalar(const std::string& output, const std::string& in1,
                                           double v1, const std::string& in2, double v2,
                                           const std::string& in3, double v3) {
    calls_.push_back({"ha_props_si_scalar", 1, {output}, in1, in3, {}});
    return inner_.ha_props_si_scalar(output, in1, v1, in2, v2, in3, v3);
}

std::string CountingLibrary::fluid_param_string(const std::string& fluid, const std::string& key) {
    calls_.push_back({"fluid_param_string", 1, {key}, {}, {}, fluid});
    return inner_.fluid_param_string(fluid, key);
}

std::string CountingLibrary::global_param_string(const std::string& key) {
    calls_.push_back({"global_param_string", 1, {key}, {}, {}, {}});
    return inner_.global_param_string(key);
}

// The version text is read once when the library loads: not a call worth counting.
std::string CountingLibrary::version() { return inner_.version(); }

std::size_t CountingLibrary::count(const std::string& operation) const {
    std::size_t k = 0;
    for (const auto& c : calls_)
        k += c.operation == operation;
    return k;
}

} // namespace kelvaris::core
