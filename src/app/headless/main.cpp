// The headless-only executable entry (builds without SDL): the same command line as
// `orbelune --headless`.
#include <iostream>

#include "app/headless/runner.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return orb::headless::run(args, std::cout, std::cerr);
}
