#pragma once

// What the benchmarks share: a private pipe folder, function-data files with a
// reference-simulator scenario, the reference simulator as a bare process, and
// reporting a figure against its limit.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/panel.h>
#include <wx/string.h>

#include "benchclock.h"

namespace bench
{
// Set by --smoke: every benchmark runs once, briefly.
extern bool g_smoke;

// Iterations of a benchmark: `full` normally, 1 in a smoke run.
int Iterations(int full);

// The list sizes the figures are shown for; the smallest only in a smoke run.
std::vector<int> Sizes();

// A fresh folder for this run (removed at exit).
const wxString& WorkDir();

// A function-data file of the reference simulator with `scenario` lines.
wxString WriteDat(const wxString& name, const std::string& scenario);

// The first number after `key ` on a line of the simulator's log; -1 if none.
long long LogStamp(const wxString& datPath, const std::string& key);

// Repeats `step` with the toolkit's events processed until `done` or the
// deadline; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);

// Resident memory of this process in bytes.
long long RssBytes();

// The figure and its limit as counters; `kalvano` and `limit` are the times
// of each iteration in microseconds. The ratio is of the medians.
void ReportRatio(benchmark::State& state, const std::vector<double>& kalvano, const std::vector<double>& limit);

// The controls of a page of `items` rows (numbers with a fixed unit; with
// `toggles` every fourth a two-state value) created bare, in the page's sizers.
wxPanel* BuildBarePage(wxWindow* parent, int items, bool toggles = true);

// The reference simulator started directly, with a minimal client on its pipe.
class RawSimulator
{
public:
    explicit RawSimulator(const wxString& datPath);
    ~RawSimulator();
    bool Connected() const { return m_fd >= 0; }
    // One request and its whole reply, as plainly as a socket allows.
    bool RoundTrip(const std::vector<unsigned char>& frame, std::vector<unsigned char>& reply);

private:
    long m_pid = -1;
    int m_fd = -1;
};
} // namespace bench
