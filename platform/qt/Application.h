// The application object: the program's title, the standard error box for any exception that
// escapes an event handler, the activation handler, the hook that sees the program's registered
// messages as they are taken from the queue, processing of waiting messages, and the terminated
// flag.
#pragma once

#include "platform/core/Messages.h"

#include <QApplication>

#include <functional>
#include <string>

namespace platform {

class TSoundBackend;

class TApplication : public QApplication {
public:
    // The screen's depth becomes the emulated display's depth. The desktop's scale factor is taken
    // as Qt gives it, fractional ones included, so that the window has the size of every other
    // program's at that scale; the surfaces draw fractional factors by area averaging
    // (SurfaceWidget, AreaScale).
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The application object, or null while there is none.
    static TApplication* Instance();

    // Gives the sound player the Qt backend of the sound module at modulePath, unless a backend is
    // installed already; the backend finds the audio output on its own thread, so that the first
    // sound starts at once. The game calls it after its first frame: loading the audio libraries
    // takes longer than drawing the window. A module that is missing, damaged (checked before it
    // is loaded) or without the entry point leaves the game silent, with one line on standard
    // error that names the module's file.
    void StartSound(const std::string& modulePath);

    const std::string& Title() const { return AppTitle; }
    void SetTitle(std::string title) { AppTitle = std::move(title); }

    // Called whenever the program becomes the active application.
    std::function<void()> OnActivate;
    // Called with every message posted by PostAppMessage when the queue hands it out, before it is
    // dispatched; setting the flag marks it handled (nothing else reacts to these messages).
    std::function<void(TMessage& message, bool& handled)> OnMessage;

    // Puts a message into the program's queue.
    void PostAppMessage(const TMessage& message);
    // Handles the events that are waiting, then returns; safe to call from inside any handler.
    void ProcessMessages();
    // True once the program has been asked to end (Terminate, the last window closed, a quit).
    bool Terminated() const { return IsTerminated; }
    // Ends the program's loops the way the end of a session does: the message loop and every
    // modal loop return, also one that starts later, and no window is asked to close.
    void Terminate();
    // Runs the message loop until the program ends.
    int Run();

    // The standard error box: the message, captioned with the title, one OK button.
    void ShowException(const std::string& message);
    // Inside a catch block: shows the standard error box for the exception being handled, at once
    // or, when deferred, once the current event is over (from a paint event, for instance).
    void ShowCurrentException(bool deferred = false);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    std::string AppTitle;
    bool IsTerminated = false;
    TSoundBackend* StartedSound = nullptr; // the module's backend, once StartSound installed it
};

} // namespace platform
