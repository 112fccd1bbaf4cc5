// Scaffolding shared by the widget tests of every layer: a scripted modal handler in place while
// an object lives, so that message boxes and modal dialogs answer from a script and are recorded
// instead of blocking; and a flush of the event loop for tests that check that nothing happened.
#pragma once

#include "platform/qt/Dialogs.h"

#include <cstddef>
#include <memory>
#include <string>

// Installs a scripted modal handler for the lifetime of the object and brings the previous one
// back after it.
class TScriptedSeam {
public:
    TScriptedSeam();
    ~TScriptedSeam();
    TScriptedSeam(const TScriptedSeam&) = delete;
    TScriptedSeam& operator=(const TScriptedSeam&) = delete;

    // How many of the dialogs shown so far had this window title.
    size_t CountDialogs(const std::string& title) const;

    platform::TScriptedModalHandler* Script;

private:
    std::unique_ptr<platform::TModalHandler> Previous;
};

// Delivers the events that are waiting, the ones they post in turn and the timers that are due,
// for a few rounds: a paint that asks for another paint, an error box put off to the next round.
// A test that then finds no such event knows that none was on its way, on a slow machine too.
void FlushEvents();
