// A move over loopback: the time from one side's send of a sealed move to the other side's
// receipt of it, decoded and opened, against the same bytes sent as a plain frame. The receiving
// side is a thread of its own that waits in poll, as a partner waits for a move.
#include "net/Messages.h"
#include "net/NetError.h"
#include "tests/net/MemoryPairing.h"
#include "tools/NetLink.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Two linked ends on loopback, sealed by a pairing made in memory; the far end answers each
// frame with a short one, after noting when it had the frame in hand.
class TLoopback {
public:
    explicit TLoopback(bool sealed) : Sealed(sealed) {
        TNetListener listener(0);
        Near = TNetLink::Connect("127.0.0.1", listener.Port(), DeadlineIn(std::chrono::seconds(5)));
        Far = std::make_unique<TNetLink>(*listener.Accept(DeadlineIn(std::chrono::seconds(5))));
        auto [host, join] = PairInMemory("ABCD2345", "ABCD2345");
        Near->Seal(std::move(host));
        Far->Seal(std::move(join));
        Near->LimitFrames(1'000'000);
        Far->LimitFrames(1'000'000);
        Echo = std::thread([this] { Answer(); });
    }
    ~TLoopback() {
        Send(TLeave{});
        Echo.join();
    }

    // One move there; how long until the far end had it.
    Clock::duration OneWay() {
        const Clock::time_point sent = Clock::now();
        Send(TMove{1, 1, 2, {}, {}});
        if (Sealed) {
            Near->Receive(DeadlineIn(std::chrono::seconds(5)));
        } else {
            Near->ReceiveFrame(DeadlineIn(std::chrono::seconds(5)));
        }
        return Received.load() - sent;
    }

private:
    void Send(const TMessage& message) {
        if (Sealed) {
            Near->Send(message, DeadlineIn(std::chrono::seconds(5)));
        } else {
            Near->SendFrame(EncodeMessage(message), DeadlineIn(std::chrono::seconds(5)));
        }
    }
    void Answer() {
        for (;;) {
            TMessage message;
            if (Sealed) {
                message = Far->Receive(DeadlineIn(std::chrono::seconds(60)));
            } else {
                message = DecodeMessage(Far->ReceiveFrame(DeadlineIn(std::chrono::seconds(60))));
            }
            Received = Clock::now();
            if (std::holds_alternative<TLeave>(message)) {
                return;
            }
            if (Sealed) {
                Far->Send(TLeave{}, DeadlineIn(std::chrono::seconds(5)));
            } else {
                Far->SendFrame(EncodeMessage(TLeave{}), DeadlineIn(std::chrono::seconds(5)));
            }
        }
    }

    bool Sealed;
    std::unique_ptr<TNetLink> Near;
    std::unique_ptr<TNetLink> Far;
    std::atomic<Clock::time_point> Received;
    std::thread Echo;
};

void MoveOneWay(benchmark::State& state, bool sealed) {
    static TLoopback loopbacks[2] = {TLoopback(false), TLoopback(true)};
    TLoopback& loopback = loopbacks[sealed ? 1 : 0];
    for (auto _ : state) {
        state.SetIterationTime(std::chrono::duration<double>(loopback.OneWay()).count());
    }
}

// One move a repetition: the median of the repetitions is the median of that many moves.
BENCHMARK_CAPTURE(MoveOneWay, SealedMove, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(100)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MoveOneWay, PlainFrame, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(100)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
