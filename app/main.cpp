// Glimvale. Boots the game headless the way it starts on a device, loads a level of the
// shipped library onto the board and reports the board and what the load raised.
#include <iostream>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/HeadlessBatch.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics2DWorld.h"

int main(int argc, char** argv) {
    const glimvale::ParsedCommandLine commandLine =
        glimvale::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    glimvale::HeadlessBatchOptions batch = commandLine.options.batch;
    try {
        batch.cloud = services::CloudSettings::FromEnvironment(commandLine.options.cloud);
    } catch (const std::invalid_argument& error) {
        std::cerr << "glimvale: " << error.what() << "\n";
        return 2;
    }
    engine::Engine engine;
    engine::Physics2DWorld physics;
    return glimvale::RunHeadlessBatch(batch, std::cout);
}
