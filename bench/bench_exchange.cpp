// One cyclic exchange (status and values, nothing changed) of a session with
// the reference simulator, against the bare round trips of the same bytes to
// another instance of it over the same kind of socket.
#include <memory>
#include <string>

#include "alvordatdatei/datdatei.h"
#include "benchsupport.h"
#include "simulation/simprotocol.h"
#include "simulation/torviksimulation.h"

namespace bench
{
namespace
{
std::vector<unsigned char> Frame(uint8_t command)
{
    return {1, 0, 0, 0, command};
}

void Exchange(benchmark::State& state)
{
    const int items = int(state.range(0));
    const wxString dat = WriteDat(wxString::Format("exchange%d.dat", items), "items=" + std::to_string(items));

    DatDatei datei;
    if (!datei.Load(dat) || !datei.StartSimulation(false, false, wxString(), -1))
    {
        state.SkipWithError("the session did not start");
        return;
    }
    RawSimulator raw(dat);
    if (!raw.Connected())
    {
        state.SkipWithError("the bare simulator did not listen");
        return;
    }
    TorvikSimulation& session = *datei.m_Simulation;
    const std::vector<unsigned char> status = Frame(simproto::CmdStatus);
    const std::vector<unsigned char> values = Frame(simproto::CmdValues);
    std::vector<unsigned char> reply;

    // The first exchange takes the simulator's values; the measured ones change nothing.
    bool ok = session.DoCyclicDataExchange();
    std::vector<double> kalvano;
    std::vector<double> limit;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        ok = session.DoCyclicDataExchange() && ok;
        const auto t1 = Clock::now();
        ok = raw.RoundTrip(status, reply) && raw.RoundTrip(values, reply) && ok;
        const auto t2 = Clock::now();
        kalvano.push_back(Micros(t1 - t0));
        limit.push_back(Micros(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    datei.StopSimulation(true);
    if (!ok)
        state.SkipWithError("an exchange failed");
    ReportRatio(state, kalvano, limit);
}
} // namespace

void RegisterExchange()
{
    for (int items : Sizes())
        benchmark::RegisterBenchmark("exchange", Exchange)
            ->Arg(items)
            ->UseManualTime()
            ->Iterations(Iterations(2000))
            ->Unit(benchmark::kMicrosecond);
}
} // namespace bench
