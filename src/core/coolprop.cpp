#include "core/coolprop.h"

// No Qt header may come into this file: Qt's `slots` macro breaks Python's headers.
#include "core/errors.h"
#include "python_paths.h"

#include <pybind11/embed.h>
#include <pybind11/stl.h>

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
            global_param_ = cp.attr("get_global_param_string");
            py::module_ np = py::module_::import("numpy");
            frombuffer_ = np.attr("frombuffer");
            asarray_ = np.attr("asarray");
            ravel_ = np.attr("ravel");
            ascontiguous_ = np.attr("ascontiguousarray");
            version_ = py::str(py::module_::import("CoolProp").attr("__version__"));
        } catch (py::error_already_set& e) {
            const std::string text = text_of(e);
            PyEval_SaveThread();
            throw LibraryFault("cannot load the property library: " + text);
        }
        // The starting thread holds the interpreter lock; let go of it, so that the library may
        // be loaded on one thread and called from another. Every call takes the lock itself.
        PyEval_SaveThread();
    }

    std::vector<double> props_si(const std::vector<std::string>& outputs, const std::string& in1,
                                 std::span<const double> a1, const std::string& in2,
                                 std::span<const double> a2, const std::string& fluid) override {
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
        return guarded(Refusals::value_error, [&] {
            return propssi_(output, in1, v1, in2, v2, fluid).cast<double>();
        });
    }

    double props1(const std::string& key, const std::string& fluid) override {
        return guarded(Refusals::value_error,
                       [&] { return propssi_(key, fluid).cast<double>(); });
    }

    std::vector<double> ha_props_si(const std::string& output, const std::string& in1,
                                    std::span<const double> a1, const std::string& in2,
                                    std::span<const double> a2, const std::string& in3,
                                    std::span<const double> a3) override {
        return guarded(Refusals::value_or_runtime_error, [&] {
            py::object r = hapropssi_(output, in1, array_of(a1), in2, array_of(a2), in3,
                                      array_of(a3));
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

    std::string fluid_param_string(const std::string& fluid, const std::string& key) override {
        return guarded(Refusals::value_error,
                       [&] { return fluid_param_(fluid, key).cast<std::string>(); });
    }

    std::string global_param_string(const std::string& key) override {
        return guarded(Refusals::value_error,
                       [&] { return global_param_(key).cast<std::string>(); });
    }

    std::string version() override { return version_; }

    void enable_fault_handler(int fd) {
        guarded(Refusals::value_error, [&] {
            py::module_::import("faulthandler").attr("enable")(py::arg("file") = fd,
                                                             py::arg("all_threads") = true);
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
            bool refusal = e.matches(PyExc_ValueError) ||
                           (refusals == Refusals::value_or_runtime_error &&
                            e.matches(PyExc_RuntimeError));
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
        py::object flat =
            ascontiguous_(ravel_(asarray_(r, py::arg("dtype") = "float64")));
        py::buffer_info info = py::buffer(flat).request();
        if (info.format != py::format_descriptor<double>::format() || info.ndim != 1)
            throw LibraryFault("the property library returned an unexpected result type");
        if (static_cast<std::size_t>(info.size) != expected)
            throw LibraryFault("the property library returned " + std::to_string(info.size) +
                               " values where " + std::to_string(expected) + " were expected");
        const double* d = static_cast<const double*>(info.ptr);
        return std::vector<double>(d, d + expected);
    }

    py::object propssi_, hapropssi_, fluid_param_, global_param_;
    py::object frombuffer_, asarray_, ravel_, ascontiguous_;
    std::string version_;
};

PythonLibrary& python() {
    // Deliberately never destroyed: its Python objects must not outlive the interpreter, which
    // is never finalised either.
    static PythonLibrary* instance = new PythonLibrary();
    return *instance;
}

} // namespace

PropertyLibrary& property_library() { return python(); }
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

std::vector<double> CountingLibrary::ha_props_si(const std::string& output,
                                                 const std::string& in1,
                                                 std::span<const double> a1,
                                                 const std::string& in2,
                                                 std::span<const double> a2,
                                                 const std::string& in3,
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

std::string CountingLibrary::fluid_param_string(const std::string& fluid,
                                                const std::string& key) {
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
