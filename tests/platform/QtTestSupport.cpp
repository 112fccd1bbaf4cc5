// The scripted modal seam of the widget tests.
#include "tests/platform/QtTestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

TScriptedSeam::TScriptedSeam() {
    auto handler = std::make_unique<platform::TScriptedModalHandler>();
    Script = handler.get();
    Previous = platform::SetModalHandler(std::move(handler));
}

TScriptedSeam::~TScriptedSeam() {
    platform::SetModalHandler(std::move(Previous));
}

void FlushEvents() {
    // Each round delivers what the one before posted; a chain longer than this is an endless one,
    // and the test sees its first links.
    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

size_t TScriptedSeam::CountDialogs(const std::string& title) const {
    return size_t(std::count(Script->Dialogs.begin(), Script->Dialogs.end(), title));
}
