// Kelvaris: properties of fluids and humid air for engineers.
#include "gui/error_handler.h"
#include "gui/start_up.h"

int main(int argc, char** argv) {
    kelvaris::gui::prepare_process();
    kelvaris::gui::GuardedApplication app(argc, argv);
    return kelvaris::gui::run_program(app);
}
