// The scripted modal seam of the widget tests.
#include "tests/platform/QtTestSupport.h"

#include <algorithm>

TScriptedSeam::TScriptedSeam() {
    auto handler = std::make_unique<platform::TScriptedModalHandler>();
    Script = handler.get();
    Previous = platform::SetModalHandler(std::move(handler));
}

TScriptedSeam::~TScriptedSeam() {
    platform::SetModalHandler(std::move(Previous));
}

size_t TScriptedSeam::CountDialogs(const std::string& title) const {
    return size_t(std::count(Script->Dialogs.begin(), Script->Dialogs.end(), title));
}
