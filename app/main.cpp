// The game executable: the window front-end by default, the headless one with --headless.
#include <iostream>
#include <string>
#include <vector>

#include "app/runner_cli.h"
#ifdef RUNNER_HAS_WINDOW
#include "app/window_game.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    app::FrontEnd window;
#ifdef RUNNER_HAS_WINDOW
    window = app::RunWindowGame;
#endif
    return app::RunnerMain(args, std::cout, std::cerr, window);
}
