// Scaffolding shared by the widget tests of every layer: a scripted modal handler in place while
// an object lives, so that message boxes and modal dialogs answer from a script and are recorded
// instead of blocking.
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
