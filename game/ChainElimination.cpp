#include "game/ChainElimination.h"

#include <algorithm>
#include <functional>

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
    Sequence.clear();
}

double& TChainElimination::Coefficient(int i, int j) {
    for (TEntry& e : Row[i]) {
        if (e.State == j) {
            return e.Chance;
        }
    }
    Row[i].push_back({j, 0.0});
    Column[j].push_back(i);
    return Row[i].back().Chance;
}

void TChainElimination::AddMove(int i, int j, double p) {
    Coefficient(i, j) += p;
}

void TChainElimination::AddExit(int i, double p, const double* figures) {
    Leave[i] += p;
    for (int w = 0; w < Width; ++w) {
        B[Width * i + w] += p * figures[w];
    }
}

// The fill an elimination of k causes, at most: the states that lead to it times those it leads
// to. The smallest goes first, which keeps the rows short.
uint64_t TChainElimination::Degree(int k) const {
    return static_cast<uint64_t>(Row[k].size()) * Column[k].size();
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
    Done[k] = 1;
    Sequence.push_back(k);
    for (int32_t i : Column[k]) {
        if (Done[i] != 0) {
            continue;
        }
        auto at = std::find_if(Row[i].begin(), Row[i].end(),
                               [k](const TEntry& e) { return e.State == k; });
        if (at == Row[i].end()) {
            continue;
        }
        double c = at->Chance;
        *at = Row[i].back();
        Row[i].pop_back();
        for (const TEntry& e : row) {
            Coefficient(i, e.State) += c * e.Chance;
        }
        Leave[i] += c * exit;
        for (int w = 0; w < Width; ++w) {
            B[Width * i + w] += c * B[Width * k + w];
        }
        Heap.emplace_back(Degree(i), i);
        std::push_heap(Heap.begin(), Heap.end(), std::greater<>());
    }
}

void TChainElimination::Solve(double* x) {
    int n = static_cast<int>(Row.size());
    Heap.clear();
    for (int i = 0; i < n; ++i) {
        Heap.emplace_back(Degree(i), i);
    }
    std::make_heap(Heap.begin(), Heap.end(), std::greater<>());
    while (!Heap.empty()) {
        std::pop_heap(Heap.begin(), Heap.end(), std::greater<>());
        auto [degree, k] = Heap.back();
        Heap.pop_back();
        if (Done[k] != 0) {
            continue;
        }
        if (degree != Degree(k)) { // changed since it was queued
            Heap.emplace_back(Degree(k), k);
            std::push_heap(Heap.begin(), Heap.end(), std::greater<>());
            continue;
        }
        Eliminate(k);
    }
    // Each row now holds only states eliminated after its own.
    for (auto it = Sequence.rbegin(); it != Sequence.rend(); ++it) {
        int k = *it;
        for (int w = 0; w < Width; ++w) {
            double v = B[Width * k + w];
            for (const TEntry& e : Row[k]) {
                v += e.Chance * x[Width * e.State + w];
            }
            x[Width * k + w] = v;
        }
    }
}
