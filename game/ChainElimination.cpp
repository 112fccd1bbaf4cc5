#include "game/ChainElimination.h"

#include <algorithm>

void TChainElimination::Reset(int n, int width) {
    Width = width;
    Row.resize(static_cast<std::size_t>(n));
    Column.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Row[i].clear();
        Column[i].clear();
    }
    Leave.assign(static_cast<std::size_t>(n), 0.0);
    B.assign(static_cast<std::size_t>(n * width), 0.0);
    Done.assign(static_cast<std::size_t>(n), 0);
    Where.assign(static_cast<std::size_t>(n), -1);
    Sequence.clear();
    Steps.clear();
}

void TChainElimination::AddMove(int i, int j, double p) {
    for (TEntry& e : Row[i]) {
        if (e.State == j) {
            e.Chance += p;
            return;
        }
    }
    Row[i].push_back({j, p});
    Column[j].push_back(i);
}

void TChainElimination::AddExit(int i, double p, const double* figures) {
    Leave[i] += p;
    for (int w = 0; w < Width; ++w) {
        B[Width * i + w] += p * figures[w];
    }
}

// The fill an elimination of k causes, at most: the states that lead to it times those it leads
// to, within the last bucket's bound.
std::size_t TChainElimination::Degree(int k) const {
    return std::min(Row[k].size() * Column[k].size(), Buckets.size() - 1);
}

void TChainElimination::Queue(int k) {
    std::size_t degree = Degree(k);
    Buckets[degree].push_back(k);
    Lowest = std::min(Lowest, degree);
}

// Replaces k in every row that holds it by k's own equation, solved for k.
void TChainElimination::Eliminate(int k) {
    std::vector<TEntry>& row = Row[k];
    double leave = Leave[k];
    for (const TEntry& e : row) {
        if (e.State != k) {
            leave += e.Chance;
        }
    }
    std::erase_if(row, [k](const TEntry& e) { return e.State == k; });
    for (TEntry& e : row) {
        e.Chance /= leave;
    }
    double exit = Leave[k] / leave;
    for (int w = 0; w < Width; ++w) {
        B[Width * k + w] /= leave;
    }
    Steps.push_back({-1, k, leave});
    Done[k] = 1;
    Sequence.push_back(k);
    for (int32_t i : Column[k]) {
        if (Done[i] != 0) {
            continue;
        }
        std::vector<TEntry>& target = Row[i];
        for (std::size_t at = 0; at < target.size(); ++at) {
            Where[target[at].State] = static_cast<int32_t>(at);
        }
        int32_t at = Where[k];
        if (at >= 0) {
            double c = target[at].Chance;
            // k leaves the row: its last entry takes k's place.
            Where[target.back().State] = at;
            target[at] = target.back();
            target.pop_back();
            Where[k] = -1;
            for (const TEntry& e : row) {
                if (int32_t j = Where[e.State]; j >= 0) {
                    target[j].Chance += c * e.Chance;
                } else {
                    Where[e.State] = static_cast<int32_t>(target.size());
                    target.push_back({e.State, c * e.Chance});
                    Column[e.State].push_back(i);
                }
            }
            Leave[i] += c * exit;
            for (int w = 0; w < Width; ++w) {
                B[Width * i + w] += c * B[Width * k + w];
            }
            Steps.push_back({i, k, c});
            Queue(i);
        }
        for (const TEntry& e : target) {
            Where[e.State] = -1;
        }
    }
}

void TChainElimination::Solve(double* x) {
    int n = static_cast<int>(Row.size());
    // Buckets of states by their fill, smallest first; a state is queued again when its rows
    // change, and an entry whose state has changed since is passed over.
    Buckets.resize(MaxBucket + 1);
    for (std::vector<int32_t>& bucket : Buckets) {
        bucket.clear();
    }
    Lowest = Buckets.size();
    for (int i = 0; i < n; ++i) {
        Queue(i);
    }
    while (Lowest < Buckets.size()) {
        std::vector<int32_t>& bucket = Buckets[Lowest];
        if (bucket.empty()) {
            ++Lowest;
            continue;
        }
        int k = bucket.back();
        bucket.pop_back();
        if (Done[k] != 0) {
            continue;
        }
        if (Degree(k) != Lowest) { // changed since it was queued
            Queue(k);
            continue;
        }
        Eliminate(k);
    }
    BackSubstitute(Width, B.data(), x);
}

// Each row now holds only states eliminated after its own.
void TChainElimination::BackSubstitute(int width, const double* b, double* x) const {
    for (auto it = Sequence.rbegin(); it != Sequence.rend(); ++it) {
        int k = *it;
        for (int w = 0; w < width; ++w) {
            double v = b[width * k + w];
            for (const TEntry& e : Row[k]) {
                v += e.Chance * x[width * e.State + w];
            }
            x[width * k + w] = v;
        }
    }
}

void TChainElimination::SolveAgain(int width, double* b, double* x) const {
    for (const TStep& step : Steps) {
        for (int w = 0; w < width; ++w) {
            if (step.Target < 0) {
                b[width * step.Source + w] /= step.Factor;
            } else {
                b[width * step.Target + w] += step.Factor * b[width * step.Source + w];
            }
        }
    }
    BackSubstitute(width, b, x);
}
