/*
 * Parses the host and join command lines, then plays a match between two computers over the
 * network and returns the exit code. RunNetPlay turns the arguments into options for one TNetPlay,
 * which gets a link, pairs on it, plays the games and writes the record last. Pump carries each
 * message from the link into the match, and the match sends through a callback onto the same link.
 * The link must therefore exist and be sealed before the match sends anything. Failures while
 * games are played arrive in Run as exceptions, which end the match but keep the record of the
 * finished games.
 */
#include "tools/NetCommand.h"

#include "net/Address.h"
#include "net/JoinCode.h"
#include "net/NetError.h"
#include "net/NetMatch.h"
#include "net/Pairing.h"
#include "platform/core/FileReplace.h"
#include "platform/core/SysUtils.h"
#include "records/TraceWriter.h"
#include "tools/CliOptions.h"
#include "tools/NetGame.h"
#include "tools/NetLink.h"

#include <deque>
#include <iostream>
#include <optional>
#include <sstream>

using platform::Format;
using namespace std::chrono;

namespace {

// The pairing, from the connection to the first sealed message, takes milliseconds; a partner
// that needs longer is not one (a shorter --timeout shortens it too).
constexpr milliseconds PairingTime{10'000};
// A host waits this long for a partner to join.
constexpr minutes HostingTime{5};
// Pairing attempts a host allows in a minute; a connection beyond them is closed unanswered.
constexpr std::size_t AttemptsPerMinute = 3;

// Thrown only while the command line is parsed. RunNetPlay adds the synopsis to it and returns 2
// before a socket is opened.
struct TUsageError {
    std::string Message;
};

struct TOptions {
    std::string Host; // join: the host's name or address
    uint16_t Port = DefaultPort;
    // Empty when not given: a host then makes its own code and replaces it after a wrong guess,
    // while join refuses to start.
    std::optional<std::string> Code;
    // 0 means not given, which ParseOptions turns into a usage error once all words are read.
    int Level = 0;
    int Games = 1;
    std::string Record;
    std::string Name;
    // Bounds one wait at a time, not the match: Deadline() counts it afresh for each message sent
    // or received.
    int TimeoutSeconds = 30;
};

// Both ends of the range are allowed. Text that does not convert and a number out of range end
// alike in a TUsageError: "--games 0" gives "--games must be 1 to 10000".
int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    try {
        value = platform::StrToInt(text);
    } catch (const platform::EConvertError& e) {
        throw TUsageError{option + ": " + e.Message};
    }
    if (value < low || value > high) {
        throw TUsageError{Format("%s must be %d to %d", option, low, high)};
    }
    return value;
}

// Sets the port along with the host, so a join takes its port from the address alone; --port is an
// unknown option there.
void ParseAddress(const std::string& text, TOptions& options) {
    const std::optional<THostPort> address = ParseHostPort(text);
    if (!address) {
        throw TUsageError{"'" + text + "' is not HOST[:PORT] with a port of 1 to 65535"};
    }
    options.Host = address->Host;
    options.Port = address->Port;
}

// Options may come in any order, and a repeated one overwrites the earlier value. What is required
// can therefore be checked only after the loop.
TOptions ParseOptions(const std::vector<std::string>& args, bool host) {
    TOptions options;
    options.Name = host ? "Host" : "Guest";
    std::size_t i = 0;
    if (!host) {
        // An option in first place means the address was left out; without this test it would be
        // taken for a host name.
        if (args.empty() || args[0].starts_with("--")) {
            throw TUsageError{"the host's address comes first"};
        }
        ParseAddress(args[0], options);
        i = 1;
    }
    for (; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Tested before the value is looked for, so that a misspelt last word is reported as
        // unknown and not as lacking a value.
        const bool known = option == "--level" || option == "--code" || option == "--games" ||
                           option == "--record" || option == "--name" || option == "--timeout" ||
                           (host && option == "--port");
        if (!known) {
            throw TUsageError{"unknown option '" + option + "'"};
        }
        if (i + 1 == args.size()) {
            throw TUsageError{option + " needs a value"};
        }
        // Together with the loop's own step this moves on by two words: for "--level 3 --games 2",
        // i is 0, then 1 here, then 2 for the next option. The value is taken as it stands, so
        // "--name --level" gives the name "--level".
        const std::string& value = args[++i];
        if (option == "--level") {
            const std::optional<uint8_t> level = ParseLevel(value);
            if (!level) {
                throw TUsageError{option + " must be " + LevelChoices};
            }
            options.Level = *level;
        } else if (option == "--code") {
            options.Code = NormaliseJoinCode(value);
            if (!options.Code) {
                throw TUsageError{"--code takes 6 to 8 of the characters 2-9 and A-Z without I, "
                                  "L and O"};
            }
        } else if (option == "--games") {
            options.Games = ParseNumber(option, value, 1, 10'000);
        } else if (option == "--record") {
            options.Record = value;
        } else if (option == "--name") {
            // The length is counted in bytes. The characters run from space to tilde, so no line
            // break or control character gets into the name, which the other side prints.
            if (value.empty() || value.size() > MaxNameBytes ||
                value.find_first_not_of(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTU"
                                        "VWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~") !=
                    std::string::npos) {
                throw TUsageError{Format("--name takes 1 to %d printable ASCII characters",
                                         static_cast<int>(MaxNameBytes))};
            }
            options.Name = value;
        } else if (option == "--timeout") {
            options.TimeoutSeconds = ParseNumber(option, value, 1, 3600);
        } else {
            // Only --port can arrive here, as other names were refused above. The range fits 16
            // bits, so the cast loses nothing.
            options.Port = static_cast<uint16_t>(ParseNumber(option, value, 0, 65535));
        }
    }
    if (options.Level == 0) {
        throw TUsageError{"--level is required"};
    }
    if (!host && !options.Code) {
        throw TUsageError{"--code is required"};
    }
    return options;
}

std::string Synopsis(bool host) {
    return host ? "usage: pelta-cli host [--port P] [--code C] --level L [--games N] "
                  "[--record FILE] [--name NAME] [--timeout S]"
                : "usage: pelta-cli join HOST[:PORT] --code C --level L [--games N] "
                  "[--record FILE] [--name NAME] [--timeout S]";
}

// Runs the pairing on a fresh line; then the greeting, whose first sealed frame proves the code.
void Pair(TNetLink& link, TRole role, const std::string& code, TNetMatch& match,
          milliseconds pairingTime) {
    // One deadline covers the whole exchange, so a partner cannot stretch it by sending each frame
    // just in time.
    const TDeadline deadline = DeadlineIn(pairingTime);
    TPairing pairing(role, code);
    for (const TBytes& frame : pairing.Start()) {
        link.SendFrame(frame, deadline);
    }
    while (!pairing.Done()) {
        for (const TBytes& frame : pairing.Receive(link.ReceiveFrame(deadline))) {
            link.SendFrame(frame, deadline);
        }
    }
    // This has to stand between the end of the pairing and Start: what the match sends goes
    // through the link's Send, which needs the channel.
    link.Seal(pairing.TakeChannel());
    match.Start();
    while (!match.Greeted()) {
        match.Receive(link.Receive(deadline));
    }
}

// One match from the connection to the record. It keeps references to the options and both
// streams, so they must outlive it.
class TNetPlay {
public:
    // Link is still null here, and a host replaces it for each connection, so the callbacks look
    // it up each time they run. Game has to stay declared before Match, which is built from it.
    TNetPlay(const TOptions& options, bool host, std::ostream& out, std::ostream& err)
        : Options(options), Host(host), Out(out), Err(err), Game([this] { Pump(); }),
          Match(Game, host ? TRole::Host : TRole::Join,
                TSeat{options.Name, static_cast<uint8_t>(options.Level)},
                static_cast<uint16_t>(options.Games), PELTA_VERSION,
                [this](const TMessage& message) { Link->Send(message, Deadline()); }) {}

    int Run();

private:
    TDeadline Deadline() const { return DeadlineIn(seconds(Options.TimeoutSeconds)); }
    // The shorter of the two limits: --timeout 5 gives the pairing 5 seconds, the default of 30
    // gives it 10.
    milliseconds PairingWait() const {
        return std::min<milliseconds>(PairingTime, seconds(Options.TimeoutSeconds));
    }
    void Pump() { Match.Receive(Link->Receive(Deadline())); }
    const char* Command() const { return Host ? "host" : "join"; }
    // The host's partner: the next one that pairs with the code. False when none did in time,
    // or a wrong code ended a host whose code was given.
    bool WaitForPartner();
    bool Connect();
    void PlayGames();
    void Leave(TLeaveReason reason);
    bool WriteRecord();

    const TOptions& Options;
    bool Host;
    std::ostream& Out;
    std::ostream& Err;
    TNetGame Game;
    TNetMatch Match;
    std::unique_ptr<TNetLink> Link;
    // The traces of games that both sides closed; a game broken off halfway is not added.
    std::string Records;
    int GamesPlayed = 0;
};

// The listening socket lives only as long as this call, so once a partner has paired nobody else
// can connect.
bool TNetPlay::WaitForPartner() {
    TNetListener listener(Options.Port);
    std::string code = Options.Code.value_or(MakeJoinCode());
    std::string addresses;
    for (const std::string& address : LocalAddresses()) {
        addresses += (addresses.empty() ? "" : ", ") + address;
    }
    // Shows the listener's port and not the option's, because with --port 0 the system picks one.
    // The flush makes the line visible at once, before the long wait.
    Out << Format("Hosting on port %d%s%s", listener.Port(),
                  addresses.empty() ? "" : "; addresses: ", addresses)
        << std::endl;
    if (!Options.Code) {
        Out << "Join code: " << code << std::endl;
    }
    std::deque<steady_clock::time_point> attempts;
    // Set once for all attempts, so partners that fail to pair do not prolong the hosting time.
    const TDeadline hosting = DeadlineIn(HostingTime);
    for (;;) {
        std::optional<int> fd = listener.Accept(hosting);
        if (!fd) {
            Err << "pelta-cli host: no partner joined within 5 minutes\n";
            return false;
        }
        Link = std::make_unique<TNetLink>(*fd);
        // The queue holds the start times of the last minute's attempts, oldest first. After
        // attempts at 0, 10 and 20 seconds, a connection at 50 seconds is closed, while one at 61
        // seconds drops the first entry and is let in. Refused connections are not entered.
        while (!attempts.empty() && steady_clock::now() - attempts.front() > minutes(1)) {
            attempts.pop_front();
        }
        if (attempts.size() >= AttemptsPerMinute) {
            Link.reset(); // refused unanswered: no code is tested
            continue;
        }
        // Entered before the outcome is known, so an attempt that fails for whatever reason uses
        // up its place too.
        attempts.push_back(steady_clock::now());
        try {
            Pair(*Link, TRole::Host, code, Match, PairingWait());
            return true;
        } catch (const EWrongCode& e) {
            Err << "pelta-cli host: " << e.Message << '\n';
            // A code the user chose cannot be swapped, since the partner was told that one, so a
            // wrong guess ends the hosting. A code made here is replaced, so that no code is open
            // to a second guess after a wrong one.
            if (Options.Code) {
                return false;
            }
            code = MakeJoinCode();
            Out << "New join code: " << code << std::endl;
        } catch (const ENetError& e) {
            Err << "pelta-cli host: a partner failed to pair: " << e.Message << '\n';
        }
        // Closes the failed partner's line before the next wait. After failures other than a wrong
        // code the same code stays in force.
        Link.reset();
    }
}

bool TNetPlay::Connect() {
    try {
        // Connecting and pairing each get a wait of their own. The code has a value here, because
        // ParseOptions refuses a join without one.
        Link = TNetLink::Connect(Options.Host, Options.Port, DeadlineIn(PairingWait()));
        Pair(*Link, TRole::Join, *Options.Code, Match, PairingWait());
        return true;
    } catch (const ENetError& e) {
        Err << "pelta-cli join: " << e.Message << '\n';
        return false;
    }
}

void TNetPlay::PlayGames() {
    // A game takes from the partner its commitment, its first link, one frame a move (a move or
    // a link) and its record's digest; then a last word when it leaves.
    Link->LimitFrames(1 + uint64_t(Options.Games) * (ChainLinks + 4));
    // Attached only after the greeting, because the seats' names and levels are read from the
    // match here.
    Game.Attach(Match);
    while (!Match.Done()) {
        Match.BeginGame();
        while (!Match.GameReady()) {
            Pump();
        }
        // The starter is drawn once for the whole match, and not before the match reports the
        // first game ready.
        if (Match.GameNumber() == 1) {
            Game.DrawFirstStarter();
        }
        // Plays the whole game in one call; the waits for the partner happen inside it, through
        // the game's pump.
        const TGameRecord record = Game.PlayGame(Match.GameNumber());
        std::ostringstream trace;
        WriteTrace(trace, record);
        // The digest is taken from the very text that goes into the record below, so any change to
        // the trace's format changes the digest as well.
        Match.EndGame(RecordDigest(trace.str()));
        while (!Match.GameClosed()) {
            Pump();
        }
        // Reached only when the match has closed the game. If a wait above throws, this game is
        // missing from both the record and the count.
        Records += trace.str();
        ++GamesPlayed;
        Out << Format("Game %d: %s  (%d moves, points %d : %d)", record.Number,
                      record.Endless ? record.Status + " The game could never end." : record.Status,
                      static_cast<int>(record.Moves.size()), record.Points[0], record.Points[1])
            << '\n';
    }
}

// Takes a second at most instead of the full --timeout, since the partner may be the one that
// stopped answering. A failure here must not hide the error that led to it.
void TNetPlay::Leave(TLeaveReason reason) {
    try {
        Link->Send(TLeave{reason}, DeadlineIn(milliseconds(1000)));
    } catch (const ENetError&) {
        // The partner is gone already: nothing to tell it.
    }
}

// Without --record there is nothing to do, which counts as success. Otherwise all the finished
// games are written in one go.
bool TNetPlay::WriteRecord() {
    if (Options.Record.empty()) {
        return true;
    }
    std::string why;
    if (!platform::ReplaceFileContents(Options.Record, Records, why)) {
        Err << "pelta-cli " << Command() << ": cannot write " << Options.Record << ": " << why
            << '\n';
        return false;
    }
    return true;
}

int TNetPlay::Run() {
    // Without a partner the run ends here, and an existing record file stays untouched.
    if (!(Host ? WaitForPartner() : Connect())) {
        return 1;
    }
    const std::string partner = Match.Partner().Name;
    int status = 0;
    try {
        PlayGames();
    } catch (const EPartnerLeft& e) {
        // This clause comes before the general one, so no farewell is sent to a partner that has
        // already left.
        Err << "pelta-cli " << Command() << ": " << e.Message
            << Format(" Game %d counts as a loss for %s, who left it.", Match.GameNumber(), partner)
            << '\n';
        status = 1;
    } catch (const ENetError& e) {
        // The partner hears why: this side waited too long for it, or refused what it sent.
        Leave(dynamic_cast<const ETimedOut*>(&e) != nullptr ? TLeaveReason::GaveUp
                                                            : TLeaveReason::Refused);
        Err << "pelta-cli " << Command() << ": " << e.Message
            << Format(" Game %d ends without a result.", Match.GameNumber()) << '\n';
        status = 1;
    }
    Out << Format("%d %s with %s; %u bytes sent", GamesPlayed, GamesPlayed == 1 ? "game" : "games",
                  partner, static_cast<uint32_t>(Link->BytesSent()))
        << '\n';
    // Written after a broken match too, to keep the games that were finished. A failed write turns
    // a good result into 1.
    return WriteRecord() ? status : 1;
}

} // namespace

// The defaults named in this text repeat those set in TOptions and ParseOptions, so they have to
// be changed together.
std::string NetPlayUsage(bool host) {
    return Synopsis(host) + "\n\n" +
           (host ? "Waits for one partner to join with the join code, then plays computer against\n"
                   "computer over the network: this side is player 1. Without --code it makes\n"
                   "a code and shows it, with this computer's addresses and the port.\n"
                 : "Joins the game hosted at HOST (port 47411 unless given) with its join code\n"
                   "and plays computer against computer over the network: this side is player "
                   "2.\n") +
           "Each side checks every move of the other with the rules; the offers come from\n"
           "random numbers both sides contribute. Both sides' records are the same.\n"
           "\n" +
           (host ? "  --port P               the port to listen on (47411; 0 for any free one)\n"
                 : "") +
           "  --code C               the join code: 6 to 8 of 2-9 and A-Z without I, L, O\n"
           "  --level L              this side's computer: 1 to 10, perfect or perfect-wins\n"
           "  --games N              how many games (1); both sides must ask for the same\n"
           "  --record FILE          writes this side's record of the games as JSON Lines\n"
           "  --name NAME            this side's name (" +
           (host ? "Host" : "Guest") +
           ")\n"
           "  --timeout S            how long to wait for the partner at a time (30 seconds)\n";
}

int RunNetPlay(const std::vector<std::string>& args, bool host, std::ostream& out,
               std::ostream& err) {
    // Declared outside the try block because play keeps a reference to it until Run returns.
    TOptions options;
    try {
        options = ParseOptions(args, host);
    } catch (const TUsageError& e) {
        err << "pelta-cli " << (host ? "host" : "join") << ": " << e.Message << "; "
            << Synopsis(host) << '\n';
        return 2;
    }
    TNetPlay play(options, host, out, err);
    return play.Run();
}

// Skips argv[0], so argc must be at least 1.
int RunHostCommand(int argc, char** argv) {
    return RunNetPlay(std::vector<std::string>(argv + 1, argv + argc), true, std::cout, std::cerr);
}

int RunJoinCommand(int argc, char** argv) {
    return RunNetPlay(std::vector<std::string>(argv + 1, argv + argc), false, std::cout, std::cerr);
}
