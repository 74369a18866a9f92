#!/bin/sh
# kethp -quadcore against keth on eight heavy elements, on several sets of
# cores: runs bench_parallel_speedup under taskset once per processor list
# and prints the speed-up (keth's wall time over kethp's: the median of the
# pairs, and the ratio of the fastest runs) with the wall and CPU times.
#   bench/parallel_speedup.sh [BENCH-PROGRAM] [CPU-LIST ...]
# The default lists give 2, 4 and 8 cores (0-1, 0-3, 0-7); on a shared
# machine give the processors that are yours, e.g. 2-3 2-5 2-7.
# bench/parallel_speedup_timeline.py splits kethp's run into its stages
# (kernels, result read, hand-off write, export child) from strace.
set -eu
program=build/release/bench/bench_parallel_speedup
if [ $# -gt 0 ] && [ -x "$1" ]; then
    program=$1
    shift
fi
[ $# -gt 0 ] || set -- 0-1 0-3 0-7
if [ ! -x "$program" ]; then
    echo "no $program: cmake --preset release -DKETH_BUILD_BENCH=ON && cmake --build build/release --target bench_parallel_speedup" >&2
    exit 1
fi
for cpus in "$@"; do
    echo "== cpus $cpus"
    taskset -c "$cpus" "$program" --benchmark_filter=BM_PairedSpeedup --benchmark_counters_tabular=true 2>&1 |
        grep -E 'max_kernels|BM_PairedSpeedup|ERROR|error'
done
