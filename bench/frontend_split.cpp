// Splitting and validating generated scripts of 2.5 to 20 MB: the time per
// byte should stay flat (linear in the text size). Reports bytes per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/statement_split.h"
#include "frontend/validation.h"

namespace {

// A deterministic script of about `bytes` bytes: parameters, assignments with
// calls, literals and comments, a function definition, and a final RETURN.
std::string make_script(std::size_t bytes) {
    // The header defines sq first because the generated print statements call it.
    std::string text =
        "#MODE:BASIC;\nINT count = 5;\nDBL size(2.5, 0.5, 10.0, 'Size');\n"
        "sq(DBL a) { return a * a; };\n";
    // The fixed seed makes the text identical in each run, so timings can be compared.
    std::uint32_t seed = 12345;
    std::size_t i = 0;
    while (text.size() < bytes) {
        // Unsigned arithmetic wraps modulo 2^32. The switch uses the top two bits because the low
        // bits of such a generator repeat after a few steps. The first step gives 87628868, which
        // selects case 0 and writes v0 = cube(38), so the closing return v0 names an assigned
        // variable.
        seed = seed * 1664525u + 1013904223u;
        const std::string n = std::to_string(i);
        switch (seed >> 30) {
            case 0:
                text.append("v")
                    .append(n)
                    .append(" = cube(")
                    .append(std::to_string(seed % 97))
                    .append(").move(1.5, 0, 0);\n");
                break;
            case 1:
                // Puts a semicolon inside a string and a comment after the statement, so cutting
                // at plain semicolons would be wrong.
                text.append("s")
                    .append(n)
                    .append(" = \"label; ")
                    .append(std::to_string(seed % 1000))
                    .append("\";  // note\n");
                break;
            case 2:
                text.append("m").append(n).append(" = {a: [1, 2, 3]; b: 'x'};\n");
                break;
            default:
                text.append("print(sq(").append(std::to_string(seed % 13)).append(") + 2 * 3); /* block */\n");
                break;
        }
        // Advances for print statements too, so no variable name is assigned twice.
        ++i;
    }
    text += "return v0;\n";
    return text;
}

void BM_SplitStatements(benchmark::State& state) {
    const std::string script = make_script(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PARSE::split_statements(script, true));
    // Uses the real length, since the generator overshoots the requested size by part of a
    // statement and the return line.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(script.size()));
}

void BM_ValidateScript(benchmark::State& state) {
    const std::string script = make_script(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PARSE::validate_script(script, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(script.size()));
}

constexpr std::int64_t kMB = 1 << 20;

// Sizes double from 2,621,440 bytes upwards, so linear work shows as doubling times.
BENCHMARK(BM_SplitStatements)
    ->Arg(5 * kMB / 2)
    ->Arg(5 * kMB)
    ->Arg(10 * kMB)
    ->Arg(20 * kMB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateScript)
    ->Arg(5 * kMB / 2)
    ->Arg(5 * kMB)
    ->Arg(10 * kMB)
    ->Arg(20 * kMB)
    ->Unit(benchmark::kMillisecond);

}  // namespace
