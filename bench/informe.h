#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints the runs as the console reporter does and keeps each one's time by name, so that the summary
// can print each figure beside its floor. Benchmarks register their time unit as milliseconds.
class Informe : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};

// Runs the benchmarks registered so far as the command line's --benchmark_ options ask, into `informe`.
inline void correr(int& argc, char** argv, Informe& informe)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&informe);
}
