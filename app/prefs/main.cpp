// Entry point of mimbleton-prefs; everything else is in PrefsTool.
#include "launch/LaunchOptions.h"
#include "prefs/PrefsTool.h"

#include <iostream>

int main(int argc, char** argv) {
    return App::RunPrefsTool(App::ArgumentsOf(argc, argv), std::cout, std::cerr);
}
