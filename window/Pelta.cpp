// The program entry: the platform sets itself up, then the game starts. No argument is read and
// the exit code is always 0.
#include "platform/qt/Application.h"
#include "window/Startup.h"

int main(int argc, char** argv) {
    platform::TApplication app(argc, argv);
    return RunPelta(app);
}
