// Entry point of mimbleton-master; everything else is in MasterTool.
#include "launch/LaunchOptions.h"
#include "master/MasterTool.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    // The progress line is for a person watching; piped output stays quiet.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    return App::RunMasterTool(App::ArgumentsOf(argc, argv), std::cout, std::cerr, terminal);
}
