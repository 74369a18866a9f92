#!/usr/bin/env python3
"""Timeline of kethp -quadcore on the eight heavy elements of
bench_parallel_speedup, taken from strace: for every run, the stages from
kethp's start to the first kernel child, the kernel children, and each step
after the last kernel ends (its result read, the hand-off write, the export
child's start, read and mesh file writing, kethp's end). Prints the median,
smallest and largest time of each stage in milliseconds.

    bench/parallel_speedup_timeline.py [-n RUNS] [--cpus 4-7] BUILD-DIR

BUILD-DIR holds keth and kethp (e.g. build/bench). strace must be installed;
it adds a little to every traced system call, so compare stages of runs
taken the same way rather than with untraced wall times.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile


def script():
    lines = ["#PARALLEL;"]
    calls = []
    for i in range(8):
        lines.append(f"#KETH(e{i}) {{ A = SPHERE(1.0, 190, 95).T({3 * i}, 0, 0); "
                     f"B = SPHERE(1.0, 190, 95).T({3 * i}.5, 0.2, 0.1); RETURN A - B; }};")
        calls.append(f"KETH(e{i})")
    lines.append("return { " + ", ".join(calls) + " };")
    return "\n".join(lines) + "\n"


def ms(stamp):
    h, m, s = stamp.split(":")
    return (int(h) * 3600 + int(m) * 60 + float(s)) * 1000.0


def stages(trace):
    first = last = None
    kernel_start, kernel_end, exits = {}, {}, {}
    events = {}
    export_pid = None
    reads = []
    for line in trace.splitlines():
        m = re.match(r"(\d+)\s+(\d+:\d+:\d+\.\d+) (.*)", line)
        if not m:
            continue
        pid, t, call = m.group(1), ms(m.group(2)), m.group(3)
        first = t if first is None else first
        last = t
        if call.startswith("execve(") and '"-assemble"' in call:
            kernel_start[pid] = t
        elif call.startswith("execve(") and '"-export"' in call:
            export_pid = pid
            events["export start"] = t
        elif call.startswith("+++ exited"):
            exits[pid] = t
            if pid in kernel_start:
                kernel_end[pid] = t
        elif "keth_parallel_export" in call and "O_RDONLY" in call and pid == export_pid:
            events.setdefault("export read", t)
        elif "keth_parallel_export" in call and ("O_WRONLY" in call or "O_RDWR" in call):
            events["handoff open"] = t
        elif call.startswith(("truncate(", "ftruncate(")) and "handoff open" in events and pid != export_pid:
            events["handoff written"] = t
        elif "_TESS.obj" in call and call.startswith("openat(") and pid == export_pid:
            events["mesh open"] = t
        elif "_assemble_out_" in call and "O_RDONLY" in call:
            reads.append((t, pid))
    if not kernel_end or export_pid not in exits or len(events) < 5:
        return None
    last_end = max(kernel_end.values())
    readers = [pid for t, pid in reads if t >= last_end]
    read_done = exits.get(readers[0], last_end) if readers else last_end
    return [
        ("start to first kernel", min(kernel_start.values()) - first),
        ("kernels (first start to last end)", last_end - min(kernel_start.values())),
        ("last end to its result read", read_done - last_end),
        ("result read to hand-off open", events["handoff open"] - read_done),
        ("hand-off write", events["handoff written"] - events["handoff open"]),
        ("hand-off written to export start", events["export start"] - events["handoff written"]),
        ("export start-up", events["export read"] - events["export start"]),
        ("export read", events["mesh open"] - events["export read"]),
        ("export mesh file and end", exits[export_pid] - events["mesh open"]),
        ("export end to kethp end", last - exits[export_pid]),
        ("after the last kernel (sum)", last - last_end),
        ("whole run", last - first),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-n", type=int, default=9)
    parser.add_argument("--cpus", default="0-3")
    parser.add_argument("build")
    args = parser.parse_args()
    if shutil.which("strace") is None:
        sys.exit("strace is needed")
    with tempfile.TemporaryDirectory(prefix="kethp_timeline_") as scratch:
        for program in ("keth", "kethp"):
            shutil.copy2(os.path.join(args.build, program), scratch)
        with open(os.path.join(scratch, "eight.keth"), "w") as out:
            out.write(script())
        trace_path = os.path.join(scratch, "trace")
        table = {}
        order = []
        runs = 0
        for _ in range(args.n + 1):
            subprocess.run(["taskset", "-c", args.cpus, "strace", "-f", "--seccomp-bpf", "-tt", "-o", trace_path,
                            "-e", "trace=execve,openat,truncate,ftruncate", "./kethp", "-quadcore", "-obj", "-t",
                            "eight.keth"], cwd=scratch, stdout=subprocess.DEVNULL, check=True)
            with open(trace_path) as trace:
                result = stages(trace.read())
            if runs == 0 or result is None:  # the first run leaves the files the later ones write over
                runs += 1
                continue
            runs += 1
            for name, value in result:
                if name not in table:
                    order.append(name)
                table.setdefault(name, []).append(value)
    print(f"{len(table.get(order[0], [])) if order else 0} runs on cpus {args.cpus}, load {os.getloadavg()[0]:.1f}")
    for name in order:
        values = table[name]
        print(f"{name:36s} median {statistics.median(values):8.1f}  min {min(values):8.1f}  max {max(values):8.1f}")


if __name__ == "__main__":
    main()
