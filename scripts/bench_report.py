#!/usr/bin/env python3
"""Runs every benchmark binary of a build, pairs our cases with their peers and writes
bench/REPORT.md: each hot path with both figures and their ratio from the same run, every
stated target as met or not met, and the machine and command it ran on.

Cases pair by name: BM_<Case>_Ours[/args] against BM_<Case>_Peer[/args] in the same binary.
Other cases are listed as they are. Hand-written findings (profiles, explanations of a
missed target) live in bench/NOTES.md and are copied into the report.
"""
from __future__ import annotations

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Optional

NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# Benchmark options appended to a case name that are not part of what it measures.
_OPTION_SUFFIX = re.compile(r"/(iterations|repeats|min_time|min_warmup_time|real_time|manual_time|threads)(:[^/]*)?$")
_PAIRED = re.compile(r"^(?P<case>BM_\w+?)_(?P<side>Ours|Peer)(?P<args>/.*)?$")


@dataclass
class Result:
    """One case of one binary: the median over repetitions, and the worst allocation count."""
    name: str
    real_ns: float
    counters: dict = field(default_factory=dict)
    max_allocs_per_frame: Optional[float] = None
    cv: Optional[float] = None   # spread over repetitions, as a fraction


def case_name(run_name: str) -> str:
    while True:
        stripped = _OPTION_SUFFIX.sub("", run_name)
        if stripped == run_name:
            return run_name
        run_name = stripped


_NOT_COUNTERS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                 "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
                 "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label"}


def parse_results(doc: dict) -> dict[str, Result]:
    """Results by case name from one binary's JSON output. With repetitions the median
    aggregate is taken; a single run is taken as it is. Failed cases are left out."""
    iterations: dict[str, list] = {}
    medians: dict[str, dict] = {}
    cvs: dict[str, float] = {}
    for b in doc.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        name = case_name(b["run_name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b
            elif b.get("aggregate_name") == "cv":
                cvs[name] = b["real_time"]
        else:
            iterations.setdefault(name, []).append(b)
    results = {}
    for name, runs in iterations.items():
        chosen = medians.get(name, runs[0] if len(runs) == 1 else sorted(runs, key=lambda r: r["real_time"])[len(runs) // 2])
        counters = {k: v for k, v in chosen.items() if k not in _NOT_COUNTERS and isinstance(v, (int, float))}
        allocs = [r["allocs_per_frame"] for r in runs if "allocs_per_frame" in r]
        results[name] = Result(name=name, real_ns=chosen["real_time"] * NS_PER_UNIT[chosen.get("time_unit", "ns")],
                               counters=counters, max_allocs_per_frame=max(allocs) if allocs else None,
                               cv=cvs.get(name))
    return results


@dataclass
class Pair:
    case: str                 # "BM_TweenFloat/10000"
    ours: Result
    peer: Result

    @property
    def ratio(self) -> float:
        return self.ours.real_ns / self.peer.real_ns if self.peer.real_ns > 0 else float("inf")


def pair_results(results: dict[str, Result]) -> tuple[list[Pair], list[Result]]:
    """Our cases with their peers (in the order they ran), and whatever pairs with nothing."""
    sides: dict[str, dict[str, Result]] = {}
    order: list[str] = []
    for name, r in results.items():
        m = _PAIRED.match(name)
        if not m:
            continue
        case = m["case"] + (m["args"] or "")
        if case not in sides:
            sides[case] = {}
            order.append(case)
        sides[case][m["side"]] = r
    pairs = [Pair(c, sides[c]["Ours"], sides[c]["Peer"]) for c in order if len(sides[c]) == 2]
    paired = {p.ours.name for p in pairs} | {p.peer.name for p in pairs}
    return pairs, [r for n, r in results.items() if n not in paired]


# ---------------------------------------------------------------------------------------
# What the report knows about each binary: the hot path it measures, the peer, the targets.

@dataclass
class Verdict:
    target: str
    figure: str
    met: Optional[bool]       # None: no figure to judge


@dataclass
class HotPath:
    binary: str
    title: str
    peer: str
    targets: Callable[[dict[str, Result], list[Pair]], list[Verdict]] = lambda results, pairs: []


def _fmt_ns(ns: float) -> str:
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def _ratio_targets(prefix: str, what: str, bound: float, inclusive: bool, allocs: bool = False):
    """A ratio bound on every pair of one case family, and optionally zero allocations."""
    def judge(results, pairs):
        out = []
        family = [p for p in pairs if p.case.split("/")[0] == prefix]
        if not family:
            return [Verdict(f"{what}: ours/peer {'<=' if inclusive else '<'} {bound:g}", "no figure (case missing or failed)", None)]
        for p in family:
            ok = p.ratio <= bound if inclusive else p.ratio < bound
            at = p.case.partition("/")[2]
            label = f"{what}{' at ' + at if at else ''}"
            out.append(Verdict(f"{label}: ours/peer {'<=' if inclusive else '<'} {bound:g}",
                               f"{p.ratio:.2f}x ({_fmt_ns(p.ours.real_ns)} vs {_fmt_ns(p.peer.real_ns)})", ok))
            if allocs:
                a = p.ours.max_allocs_per_frame
                out.append(Verdict(f"{label}: 0 allocations per frame",
                                   "not counted" if a is None else f"{a:g} per frame (worst repetition)",
                                   None if a is None else a == 0))
        return out
    return judge


def _tap_target(results, pairs):
    r = results.get("BM_Tap_Ours")
    if r is None:
        return [Verdict("a tap on 1k UI elements < 10 us", "no figure (case missing or failed)", None)]
    return [Verdict("a tap on 1k UI elements < 10 us", _fmt_ns(r.real_ns), r.real_ns < 10_000)]


def _render_target(results, pairs):
    """At least 60 frames per second on every level drawn (BM_RenderGameplay/<level>; other
    cases, such as a bare clear, are figures only): the case's own "fps" counter where it
    reports one, otherwise one frame per iteration."""
    verdicts = []
    levels = {n: r for n, r in results.items() if n.startswith("BM_RenderGameplay")}
    for name, r in (levels or results).items():
        fps = r.counters.get("fps", 1e9 / r.real_ns if r.real_ns > 0 else 0.0)
        extra = f", {r.counters['triangles']:.0f} triangles" if "triangles" in r.counters else ""
        verdicts.append(Verdict(f"{name}: >= 60 frames per second", f"{fps:.1f} fps ({_fmt_ns(r.real_ns)} per frame{extra})",
                                fps >= 60))
    return verdicts or [Verdict("a frame of the busiest level at 1280x720: >= 60 fps", "no figure (no case ran)", None)]


HOT_PATHS = [
    HotPath("bench_frame_loop", "Frame loop: World::frame over N components with a trivial Update",
            "a plain loop of virtual calls over a vector of heap objects",
            _ratio_targets("BM_FrameLoop", "frame loop", 2.0, inclusive=False, allocs=True)),
    HotPath("bench_routines", "Routines and schedules: one routine resume / one by-name schedule fire",
            "a std::function call queue making the same calls (no target was set)"),
    HotPath("bench_tween", "Tweens: N concurrent looping float and vec3 tweens, one frame",
            "tweeny driving the same values",
            lambda res, pairs: _ratio_targets("BM_TweenFloat", "float tweens", 1.0, inclusive=True, allocs=True)(res, pairs)
            + _ratio_targets("BM_TweenVec3", "vec3 tweens", 1.0, inclusive=True, allocs=True)(res, pairs)),
    HotPath("bench_hit_test", "Hit testing: a tap on a screen of 1k UI elements through the event system",
            "a reverse scan over the same rectangles computed beforehand", _tap_target),
    HotPath("bench_physics", "Physics: one fixed step with 1k triggers and 10k moving colliders; 100k ray casts",
            "the same scenes driven through Bullet directly",
            lambda res, pairs: _ratio_targets("BM_TriggerStep", "trigger step", 1.25, inclusive=False)(res, pairs)
            + _ratio_targets("BM_Raycast100k", "100k ray casts (same comparison)", 1.25, inclusive=False)(res, pairs)),
    HotPath("bench_feed", "Feed parsing: reading a 1 MiB promotion feed",
            "the same walk through pugixml alone",
            _ratio_targets("BM_FeedReader", "feed reader, equal within noise (5%)", 1.05, inclusive=True)),
    HotPath("bench_scene_load", "Scene loading: a 10k-object scene file, parse and load",
            "parsing the same JSON with nlohmann alone",
            _ratio_targets("BM_SceneLoad", "scene load", 2.0, inclusive=False)),
    HotPath("bench_prefs", "Preferences writes: a flush of 8 keys",
            "the same 8 upserts through raw SQLite in one transaction (no target was set)"),
    HotPath("bench_render", "Rendering: one frame of the busiest level at 1280x720, off-screen",
            "none (an absolute target)", _render_target),
]


# ---------------------------------------------------------------------------------------
# Running.

def run_binary(path: Path, cpu: Optional[int], min_time: float, repetitions: int) -> tuple[Optional[dict], str, list[str]]:
    """Runs one binary; its console output goes to ours. Returns the JSON (None on failure),
    an error text, and the command line."""
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "out.json"
        # Repetitions of our case and its peer's run in random turns, so that both meet the same
        # spells of a busy machine and the ratio of the medians is not tilted by when each ran.
        cmd = [str(path), f"--benchmark_min_time={min_time:g}", f"--benchmark_repetitions={repetitions}",
               "--benchmark_enable_random_interleaving=true", f"--benchmark_out={out}", "--benchmark_out_format=json"]
        if cpu is not None:
            cmd = ["taskset", "-c", str(cpu)] + cmd
        print(f"== {' '.join(cmd)}", flush=True)
        proc = subprocess.run(cmd, stdout=sys.stdout, stderr=sys.stderr)
        if proc.returncode != 0:
            return None, f"exited with status {proc.returncode}", cmd
        try:
            return json.loads(out.read_text()), "", cmd
        except (OSError, ValueError) as e:
            return None, f"unreadable JSON output: {e}", cmd


def cpu_model() -> str:
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def git_revision(repo: Path) -> str:
    try:
        rev = subprocess.run(["git", "-C", str(repo), "rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                             check=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", str(repo), "status", "--porcelain", "--untracked-files=no"], capture_output=True, text=True,
                               check=True).stdout.strip()
        return rev + (" with uncommitted changes" if dirty else "")
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


# ---------------------------------------------------------------------------------------
# Writing.

def _counters_text(r: Result) -> str:
    shown = []
    for k, v in r.counters.items():
        if k in ("items_per_second", "bytes_per_second"):
            continue
        shown.append(f"{k}={v:.0f}" if abs(v) >= 1000 else f"{k}={v:.3g}")
    if "bytes_per_second" in r.counters:
        shown.append(f"{r.counters['bytes_per_second'] / 1e6:.0f} MB/s")
    if r.cv is not None:
        shown.append(f"spread {100 * r.cv:.1f}%")
    return ", ".join(shown)


def render_report(machine: dict, sections: list[dict], notes: str) -> str:
    lines = ["# Benchmark report", "",
             f"Generated by `{machine['command']}` on {machine['date']} (revision {machine['revision']}).", "",
             f"- Machine: {machine['cpu']}, {machine['cores']} cores (nproc); {machine['pinning']}; "
             f"load average {machine['load']} at the start.",
             f"- Each case: `--benchmark_min_time={machine['min_time']:g} --benchmark_repetitions={machine['repetitions']} "
             "--benchmark_enable_random_interleaving=true` (the repetitions of all cases in random turns); "
             "figures are the median over the repetitions, wall time; ratios are ours over the peer, from the same run.",
             f"- Build: {machine['build']}.", ""]
    verdicts = [(s["path"], v) for s in sections for v in s["verdicts"]]
    missed = [v for _, v in verdicts if v.met is False]
    unknown = [v for _, v in verdicts if v.met is None]
    lines += ["## Targets", "",
              f"{len(verdicts) - len(missed) - len(unknown)} met, {len(missed)} not met, {len(unknown)} without a figure.", "",
              "| Hot path | Target | Figure | Result |", "|---|---|---|---|"]
    for path, v in verdicts:
        result = "met" if v.met else ("**NOT MET**" if v.met is False else "no figure")
        lines.append(f"| {path.binary} | {v.target} | {v.figure} | {result} |")
    lines.append("")
    lines += ["## Hot paths", ""]
    for s in sections:
        path: HotPath = s["path"]
        lines += [f"### {path.title}", "", f"Binary `{path.binary}`; peer: {path.peer}.", ""]
        if s["error"]:
            lines += [f"{s['error']}.", ""]
            continue
        if s["pairs"]:
            lines += ["| Case | Ours | Peer | Ours / peer | Our counters |", "|---|---|---|---|---|"]
            for p in s["pairs"]:
                lines.append(f"| {p.case} | {_fmt_ns(p.ours.real_ns)} | {_fmt_ns(p.peer.real_ns)} | {p.ratio:.2f}x | "
                             f"{_counters_text(p.ours)} |")
            lines.append("")
        if s["others"]:
            lines += ["| Other case | Time | Counters |", "|---|---|---|"]
            for r in s["others"]:
                lines.append(f"| {r.name} | {_fmt_ns(r.real_ns)} | {_counters_text(r)} |")
            lines.append("")
        shown = [re.sub(r"^--benchmark_out=.*", "--benchmark_out=OUT.json", a) for a in s["command"]]
        lines += [f"Command: `{' '.join(shown)}`", ""]
    if notes.strip():
        lines += ["## Notes", "", notes.strip(), ""]
    return "\n".join(lines)


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench-dir", required=True, type=Path, help="folder with the bench_* binaries")
    ap.add_argument("--out", required=True, type=Path, help="the report to write")
    ap.add_argument("--notes", type=Path, help="hand-written notes copied into the report")
    ap.add_argument("--command", default="scripts/bench_report.py", help="the command shown in the report")
    ap.add_argument("--min-time", type=float, default=0.5)
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--cpu", default="auto", help="core to pin every binary to: a number, 'auto' (the last one) or 'none'")
    ap.add_argument("--build", default="RelWithDebInfo", help="build type, for the report")
    args = ap.parse_args(argv)

    cores = os.cpu_count() or 1
    cpu: Optional[int] = None
    if args.cpu == "auto":
        cpu = cores - 1 if shutil.which("taskset") else None
    elif args.cpu != "none":
        cpu = int(args.cpu)
    if cpu is not None and not shutil.which("taskset"):
        print("bench_report: taskset not found; running unpinned", file=sys.stderr)
        cpu = None

    load = ", ".join(f"{x:.1f}" for x in os.getloadavg()) if hasattr(os, "getloadavg") else "unknown"
    sections = []
    failures = 0
    known = {p.binary for p in HOT_PATHS}
    extra = sorted(p.name for p in args.bench_dir.glob("bench_*") if p.is_file() and os.access(p, os.X_OK)
                   and p.name not in known)
    for path in HOT_PATHS + [HotPath(name, f"Other benchmark {name}", "none") for name in extra]:
        binary = args.bench_dir / path.binary
        section = {"path": path, "pairs": [], "others": [], "error": "", "command": [str(binary)], "verdicts": []}
        if not binary.exists():
            section["error"] = "Not built"
            section["verdicts"] = [Verdict(v.target, "not built", None) for v in path.targets({}, [])]
        else:
            doc, error, cmd = run_binary(binary, cpu, args.min_time, args.repetitions)
            section["command"] = cmd
            if doc is None:
                failures += 1
                section["error"] = f"The run failed: {error}"
                section["verdicts"] = [Verdict(v.target, "run failed", None) for v in path.targets({}, [])]
            else:
                results = parse_results(doc)
                section["pairs"], section["others"] = pair_results(results)
                section["verdicts"] = path.targets(results, section["pairs"])
        sections.append(section)

    machine = {
        "command": args.command,
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "revision": git_revision(Path(__file__).resolve().parent.parent),
        "cpu": cpu_model(),
        "cores": cores,
        "load": load,
        "pinning": f"every binary pinned to core {cpu} with taskset" if cpu is not None else "not pinned to a core",
        "min_time": args.min_time,
        "repetitions": args.repetitions,
        "build": args.build,
    }
    notes = args.notes.read_text() if args.notes and args.notes.exists() else ""
    args.out.write_text(render_report(machine, sections, notes))
    missed = [v for s in sections for v in s["verdicts"] if v.met is False]
    print(f"bench_report: wrote {args.out}; {len(missed)} target(s) not met" + "".join(f"\n  not met: {v.target}: {v.figure}" for v in missed))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
