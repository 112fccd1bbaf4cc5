// One running copy per user: the running copy listens on a per-user local socket named after a
// registered message; a later copy finds it there (its previous-instance test), sends it the
// message and ends. Received messages go to the application object's message hook.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <sys/types.h>

namespace platform {

class TInstanceServer;

// The path of the socket on which the running copy listens for the message: in the session's
// runtime folder when it is the user's own and closed to others, else in the private folder
// "runtime-<user>" of the temporary directory (made when missing); empty when that folder is not
// the user's alone either, and then each copy runs on its own.
QString InstanceSocketName(uint16_t message);

// The owner that the folder checks believe a folder has, from the one the file system gives; tests
// set it so that a folder they made stands for another user's. Empty: the file system's owner.
using TFolderOwner = std::function<uid_t(const QString& folder, uid_t owner)>;
void SetInstanceFolderOwner(TFolderOwner owner);

class TSingleInstance {
public:
    // Looks for a running copy; when there is none, this copy becomes the running one and listens.
    explicit TSingleInstance(uint16_t message);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when another copy was running (and this one does not listen).
    bool PreviousInstance() const { return Previous; }

private:
    uint16_t Message;
    bool Previous = false;
    int ServerFd = -1;
    std::string Path; // of the socket this copy listens on, removed when it ends
    std::unique_ptr<TInstanceServer> Server;
};

struct THwndBroadcast {};
constexpr THwndBroadcast HWND_BROADCAST{};

// Delivers the message to the running copy that listens for it (the broadcast of a second copy),
// waiting at most a second for it to be sent. False when no copy listens.
bool PostMessage(THwndBroadcast, uint16_t message, uintptr_t wParam, intptr_t lParam);

} // namespace platform
