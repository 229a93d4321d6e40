// `masu_sim_cli --simulate GAMES ...`: the simulation without the window.
#include "sim/SimulationCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    return masu::sim::RunSimulationCommand(argc, argv, std::cout, std::cerr);
}
