// The exact solution of a Markov chain's equations x = P x + b over states that the chain leaves
// sooner or later, by eliminating one state at a time. The elimination keeps every coefficient a
// chance, and a state's chance of staying put is never computed as one minus a chance but summed
// from the chances of leaving, so nothing cancels. For the loops that sweeps settle too slowly.
#pragma once

#include <cstdint>
#include <vector>

class TChainElimination {
public:
    // Starts a chain of n states with width figures a state; keeps the memory of earlier chains.
    void Reset(int n, int width);
    // State i moves to state j with chance p (j may be i).
    void AddMove(int i, int j, double p);
    // State i leaves the chain with chance p for an end worth figures (width of them).
    void AddExit(int i, double p, const double* figures);
    // The figures of every state, width a state, into x; every state must leave with a chance
    // above 0 in the end.
    void Solve(double* x);
    // The same chain, solved again for other ends: b holds, width a state, what each state gains
    // at once by leaving (the chance of each exit times its figures). Replays the elimination's
    // steps on b, which it overwrites.
    void SolveAgain(int width, double* b, double* x) const;

private:
    struct TEntry {
        int32_t State;
        double Chance;
    };
    // One step of the elimination on the gains: a state's own divided by its chance of leaving
    // (Target -1), or another's added to a row that held it, times its chance (Factor).
    struct TStep {
        int32_t Target;
        int32_t Source;
        double Factor;
    };
    void Eliminate(int k);
    void BackSubstitute(int width, const double* b, double* x) const;
    std::size_t Degree(int k) const;
    void Queue(int k);
    // Fills above this are queued together.
    static constexpr std::size_t MaxBucket = 4096;

    int Width = 1;
    std::vector<std::vector<TEntry>> Row;     // the chances of moving to the states not eliminated
    std::vector<std::vector<int32_t>> Column; // the states whose rows hold a state
    std::vector<double> Leave;                // the chance of leaving the chain at once
    std::vector<double> B;                    // width a state
    std::vector<uint8_t> Done;
    std::vector<int32_t> Where;    // scratch: a state's place in the row being changed, or -1
    std::vector<int32_t> Sequence; // the states in the order they were eliminated
    std::vector<TStep> Steps;
    std::vector<std::vector<int32_t>> Buckets;
    std::size_t Lowest = 0; // no bucket below it holds a state
};
