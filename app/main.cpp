// Glimvale. Boots the game the way it starts on a device and plays a level of the shipped
// library: in a desktop window with --window, else headless, reporting the board and what the
// load raised.
#include <iostream>
#include <stdexcept>

#include "app/BatchRun.h"
#include "app/BotBatch.h"
#include "app/CommandLine.h"
#include "app/HeadlessBatch.h"
#include "app/WindowGame.h"
#include "platform/backends/SdlSession.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics2DWorld.h"
#include "platform/ui/EventSystem.h"

int main(int argc, char** argv) {
    const glimvale::ParsedCommandLine commandLine =
        glimvale::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    glimvale::HeadlessBatchOptions batch = commandLine.options.batch;
    batch.catchFatalSignals = true;
    try {
        batch.cloud = services::CloudSettings::FromEnvironment(commandLine.options.cloud);
    } catch (const std::invalid_argument& error) {
        std::cerr << "glimvale: " << error.what() << "\n";
        return 2;
    }
    // Each of a bot's plays runs on an engine of its own.
    if (batch.bot) {
        const glimvale::BatchLogEcho echo(std::cerr);
        return glimvale::RunBotBatch(batch, std::cout);
    }
    if (batch.safeAreaInsets)
        engine::Screen::SetSafeAreaInsets(*batch.safeAreaInsets);
    engine::Engine engine;
    engine::Physics2DWorld physics;
    engine::EventSystem events;
    if (commandLine.options.window) {
        if (!backends::SdlSession::DisplayAvailable()) {
            std::cerr << "glimvale: --window needs a display (DISPLAY or WAYLAND_DISPLAY); run "
                         "without it to play headless\n";
            return 2;
        }
        return glimvale::RunWindowGame(batch, std::cout, commandLine.options.screenshot);
    }
    const glimvale::BatchLogEcho echo(std::cerr);
    return glimvale::RunHeadlessBatch(batch, std::cout);
}
