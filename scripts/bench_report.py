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
_OPTION_SUFFIX = re.compile(r"/(iterations|repeats|min_time|min_warmup_time|real_time|process_time|manual_time|threads)(:[^/]*)?$")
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
# What the report knows about each binary: the hot path it measures, what each side times,
# the targets (as the table of targets states them) and the cores it runs on.

@dataclass
class Verdict:
    target: str
    figure: str
    met: Optional[bool]       # None: no figure to judge
    cores: int = 0            # the run it comes from; set when the runs are judged
    graded: bool = True       # False: a figure asked for without a bound, shown as reported


@dataclass
class HotPath:
    binary: str
    title: str
    timed: str                # what each side times, for the reader of the report
    targets: Callable[[dict[str, Result], list[Pair]], list[Verdict]] = lambda results, pairs: []
    cores: tuple[int, ...] = (1, 2)   # each binary runs pinned to 1 core, then to 2


def _fmt_ns(ns: float) -> str:
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def _fmt_n(n: int) -> str:
    for suffix, scale in (("M", 1_000_000), ("k", 1000)):
        if n >= scale and n % scale == 0:
            return f"{n // scale}{suffix}"
    return str(n)


def _pair(pairs: list[Pair], family: str, at: Optional[str]) -> Optional[Pair]:
    case = family + (f"/{at}" if at else "")
    return next((p for p in pairs if p.case == case), None)


def ratio_target(family: str, what: str, bound: float, at: Optional[str] = None, allocs: bool = False):
    """'At most `bound` x' for the pair `family`[/`at`], and optionally zero allocations."""
    label = what + (f" at {_fmt_n(int(at))}" if at and at.isdigit() else "")

    def judge(results, pairs):
        p = _pair(pairs, family, at)
        out = [Verdict(f"{label}: ours/peer at most {bound:g}x",
                       "no figure (case missing or failed)" if p is None else
                       f"{p.ratio:.2f}x ({_fmt_ns(p.ours.real_ns)} vs {_fmt_ns(p.peer.real_ns)})",
                       None if p is None else p.ratio <= bound)]
        if allocs:
            a = p.ours.max_allocs_per_frame if p else None
            out.append(Verdict(f"{label}: 0 allocations per frame",
                               "no figure" if a is None else f"{a:g} per frame (worst repetition)",
                               None if a is None else a == 0))
        return out
    return judge


def each_size(family: str, make):
    """One target per size the family ran at (`make(at)` gives its judge)."""
    def judge(results, pairs):
        sizes = [p.case.partition("/")[2] for p in pairs if p.case.split("/")[0] == family]
        if not sizes:
            return make(None)(results, pairs)
        return [v for at in sizes for v in make(at)(results, pairs)]
    return judge


def counter_target(case: str, counter: str, what: str, bound: float, unit: str):
    """'At most `bound` `unit`' for a counter of our side of a case."""
    def judge(results, pairs):
        r = results.get(case)
        v = r.counters.get(counter) if r else None
        return [Verdict(f"{what}: at most {bound:g} {unit}", "no figure" if v is None else f"{v:.3g} {unit}",
                        None if v is None else v <= bound)]
    return judge


def _tap_target(results, pairs):
    r = results.get("BM_Tap_Ours")
    if r is None:
        return [Verdict("a tap on 1k UI elements: under 10 us", "no figure (case missing or failed)", None)]
    return [Verdict("a tap on 1k UI elements: under 10 us", _fmt_ns(r.real_ns), r.real_ns < 10_000)]


def _level_allocations(results, pairs):
    """Zero allocations in every level's steady-state frames, those in which its sounds start
    included (BM_LevelFrames/<level>: allocs_per_frame, sounds, allocs_at_sounds)."""
    out = []
    for name, r in results.items():
        if not name.startswith("BM_LevelFrames/"):
            continue
        a = r.max_allocs_per_frame
        sounds = r.counters.get("sounds")
        extra = "" if sounds is None else f"; {sounds:.0f} sounds started, {r.counters.get('allocs_at_sounds', 0):.0f} allocations in their frames"
        if "replies" in r.counters:
            extra += (f"; not graded: {r.counters['replies']:.0f} HTTP requests of the ads started or ended, "
                      f"{r.counters.get('allocs_at_replies', 0):.0f} allocations in their frames")
        out.append(Verdict(f"level {name.partition('/')[2]}, steady-state frames (sounds starting included): 0 allocations",
                           "no figure" if a is None else f"{a:g} per frame (worst repetition){extra}",
                           None if a is None else a == 0 and r.counters.get("allocs_at_sounds", 0) == 0))
    return out or [Verdict("every level's steady-state frames: 0 allocations", "no figure (no case ran)", None)]


def _fps(r: Result) -> float:
    return r.counters.get("fps", 1e9 / r.real_ns if r.real_ns > 0 else 0.0)


def _busiest(results: dict[str, Result], family: str) -> Optional[Result]:
    """The case of `family` drawn on the busiest level: the one marked "busiest", else the
    only one."""
    cases = [r for n, r in results.items() if n.split("/")[0] == family]
    marked = [r for r in cases if r.counters.get("busiest")]
    return marked[0] if marked else (cases[0] if len(cases) == 1 else None)


def frame_rate_target(family: str, what: str, bound: Optional[float] = 60):
    """At least `bound` frames per second for the busiest level's case of `family` (its own
    "fps" counter where it has one, otherwise one frame per iteration); no bound: a figure
    the report shows without grading it."""
    label = f"{what}: at least {bound:g} frames per second" if bound else f"{what}: reported"

    def judge(results, pairs):
        r = _busiest(results, family)
        if r is None:
            return [Verdict(label, "no figure (case missing or failed)", None, graded=bound is not None)]
        level = r.name.partition("/")[2] or "?"
        extra = "".join(f", {r.counters[k]:.0f} {t}" for k, t in (("triangles", "triangles"), ("draw_calls", "draw calls"),
                                                                   ("shadow_casters", "shadow casters")) if k in r.counters)
        figure = f"{_fps(r):.1f} fps ({_fmt_ns(r.real_ns)} per frame; level {level}{extra})"
        return [Verdict(label, figure, None if bound is None else _fps(r) >= bound, graded=bound is not None)]
    return judge


def on_cores(**by_cores):
    """Targets that hold on a given number of cores: on_cores(c2=judge, c8=judge)."""
    def judge(results, pairs, cores=None):
        chosen = [by_cores[f"c{cores}"]] if cores is not None and f"c{cores}" in by_cores else \
                 (list(by_cores.values()) if cores is None else [])
        return [v for j in chosen for v in j(results, pairs)]
    judge.by_cores = True
    return judge


def _judge(path: "HotPath", results, pairs, cores: int) -> list[Verdict]:
    if getattr(path.targets, "by_cores", False):
        return path.targets(results, pairs, cores)
    return path.targets(results, pairs)


_LEVEL_720 = "busiest level, 1280x720, shadows, off-screen on llvmpipe"
_RENDER_TARGETS = on_cores(
    c2=lambda res, pairs: frame_rate_target("BM_RenderLevel_Ours", f"{_LEVEL_720}, no MSAA")(res, pairs)
    + frame_rate_target("BM_Render1080_Ours", "busiest level, 1920x1080, shadows, no MSAA", None)(res, pairs)
    + frame_rate_target("BM_Render1080Msaa4_Ours", "busiest level, 1920x1080, shadows, 4x MSAA", None)(res, pairs),
    c8=lambda res, pairs: frame_rate_target("BM_RenderMsaa4_Ours", f"{_LEVEL_720}, 4x MSAA")(res, pairs)
    + frame_rate_target("BM_RenderProps_Ours", f"{_LEVEL_720}, 1,000 more props of 2 meshes, no MSAA")(res, pairs)
    + frame_rate_target("BM_Render1080_Ours", "busiest level, 1920x1080, shadows, no MSAA", None)(res, pairs)
    + frame_rate_target("BM_Render1080Msaa4_Ours", "busiest level, 1920x1080, shadows, 4x MSAA", None)(res, pairs))


HOT_PATHS = [
    HotPath("bench_frame_loop", "Frame loop: N components with a trivial Update",
            "ours: World::frame, every phase of it, with N active components whose Update adds one to a counter; "
            "peer: a plain loop of virtual Update calls over a vector of N heap objects doing the same, same N",
            lambda res, pairs: ratio_target("BM_FrameLoop", "frame loop", 1.5, "100000")(res, pairs)
            + ratio_target("BM_FrameLoop", "frame loop", 1.5, "1000000")(res, pairs)),
    HotPath("bench_routines", "Routines and schedules: one routine resume, one by-name schedule fire",
            "ours: World::frame with N routines each looping on NextFrame (a resume each), or N components each "
            "firing a by-name schedule that schedules itself again; peer: a std::function call queue making the "
            "same N calls a frame, each call queuing its next one",
            lambda res, pairs: each_size("BM_RoutineResume", lambda at: ratio_target("BM_RoutineResume", "routine resume", 1.0, at))(res, pairs)
            + each_size("BM_RoutineResume", lambda at: counter_target(f"BM_RoutineResume_Ours/{at}", "ns_per_call",
                                                                      f"routine resume at {_fmt_n(int(at)) if at else '?'}",
                                                                      10, "ns a resume"))(res, pairs)
            + each_size("BM_ScheduleFire", lambda at: ratio_target("BM_ScheduleFire", "schedule fire by name", 1.5, at))(res, pairs)),
    HotPath("bench_tween", "Tweens: N concurrent looping tweens, one frame",
            "ours: World::frame with N float tweens of a field of N objects' components (getter and setter), or N "
            "vec3 tweens of N objects' local positions; peer: tweeny stepping the same N tweens and writing the same "
            "fields of the same objects",
            lambda res, pairs: ratio_target("BM_TweenFloat", "float tweens", 0.5, "65536", allocs=True)(res, pairs)
            + ratio_target("BM_TweenVec3", "vec3 tweens", 0.5, "65536")(res, pairs)),
    HotPath("bench_physics", "Physics: trigger contacts and ray casts",
            "ours: one fixed step of World::frame with N/10 trigger zones and N moving colliders (pose sync from "
            "transforms, collision pass, contact tracking, callbacks to a component), and 100k ray casts through "
            "PhysicsWorld::Raycast; peer: Bullet driven directly on the same scenes and motion (poses set by hand, "
            "the same collision pass, the overlapping pairs read back), and the same 100k rays through rayTest",
            ratio_target("BM_TriggerStep", "trigger contacts, 1k zones x 10k colliders", 1.25, "10000")),
    HotPath("bench_feed", "Feed reading: a 1 MiB promotion feed",
            "ours: ads::readFeedText with a promotion reader's steps (the parse and its checks, the count step, the "
            "promotion pick over every game); peer: pugixml alone doing the same reading (same parse options, the "
            "two selections, as_int ids, the picked game's texts); both from the same text, every string freed in "
            "the loop",
            ratio_target("BM_Feed", "feed reading", 1.05)),
    HotPath("bench_scene_load", "Scene loading: a scene file of N objects",
            "ours: SceneLoader::load from the file (read, parse, build and activate the objects, the parsed "
            "document freed); peer: reading the same file and parsing it with nlohmann alone, its document freed; "
            "the world's teardown after each load is left out",
            ratio_target("BM_SceneLoad", "scene load", 1.5, "10000")),
    HotPath("bench_prefs", "Preferences: a durable save of 8 keys",
            "ours: the game's progress save, PrefsStore::flush of 8 changed keys (committed and synced); peer: one "
            "write and fsync of the same bytes to a file",
            ratio_target("BM_PrefsFlush8", "durable progress save of 8 keys", 2.0)),
    HotPath("bench_hit_test", "Hit testing: a tap on a screen of 1k UI elements",
            "ours: EventSystem::tap, a press and release through the event system (layout refreshed, hit test, "
            "click); peer, for scale only: a reverse scan over the same rectangles computed beforehand",
            _tap_target),
    HotPath("bench_levels", "Level frames: heap allocations of the game's own frames",
            "ours: World::frame of the gameplay scene at each level, counting every operator new of the process "
            "over 600 steady-state frames, the frames in which a sound starts counted apart, and those in which an HTTP request "
            "of the ads starts or ends (paced by the network; not graded); no peer",
            _level_allocations),
    HotPath("bench_render", "Rendering: frames of the gameplay scene, off-screen on llvmpipe",
            "ours: one frame of the gameplay scene drawn by the GL renderer off-screen (EGL, surfaceless) and read "
            "back, shadows from the main light, at each level at 1280x720 without MSAA, and on the busiest level "
            "with 4x MSAA, at 1920x1080 and with 1,000 more props of two models; peer: the SDL painter the GL "
            "renderer replaced drawing the same level at 1280x720 (no shadows, depth or light), and for the busiest "
            "level's cases the floor, a bare clear and read-back of the same size and samples; llvmpipe draws with "
            "as many threads as the run has cores (LP_NUM_THREADS)", _RENDER_TARGETS, cores=(2, 8)),
]

# The scaling table: the cases of each family at these sizes, ours beside the peer.
SCALING = [("Frame loop", "BM_FrameLoop", "component"), ("Float tweens", "BM_TweenFloat", "tween"),
           ("Vec3 tweens", "BM_TweenVec3", "tween"), ("Scene load", "BM_SceneLoad", "object"),
           ("Trigger step", "BM_TriggerStep", "collider")]
SCALING_SIZES = (1000, 10_000, 100_000, 1_000_000)


# ---------------------------------------------------------------------------------------
# Running.

def cpu_set(cores: int, last: int) -> str:
    """The `cores` highest-numbered cores up to `last`, for taskset: "14" or "13-14"."""
    first = last - cores + 1
    return str(last) if cores == 1 else f"{first}-{last}"


def run_binary(path: Path, cpus: Optional[str], min_time: float, repetitions: int,
               threads: int = 1) -> tuple[Optional[dict], str, list[str]]:
    """Runs one binary; its console output goes to ours. Returns the JSON (None on failure),
    an error text, and the command line."""
    with tempfile.TemporaryDirectory() as tmp:
        out = Path(tmp) / "out.json"
        # Repetitions of our case and its peer's run in random turns, so that both meet the same
        # spells of a busy machine and the ratio of the medians is not tilted by when each ran.
        cmd = [str(path), f"--benchmark_min_time={min_time:g}", f"--benchmark_repetitions={repetitions}",
               "--benchmark_enable_random_interleaving=true", f"--benchmark_out={out}", "--benchmark_out_format=json"]
        env = None
        if cpus is not None:
            cmd = ["taskset", "-c", cpus] + cmd
            # llvmpipe (the off-screen renderer) draws with as many threads as there are cores.
            env = dict(os.environ, LP_NUM_THREADS=str(threads))
            cmd = [f"LP_NUM_THREADS={threads}"] + cmd
        print(f"== {' '.join(cmd)}", flush=True)
        proc = subprocess.run(cmd[1:] if env else cmd, stdout=sys.stdout, stderr=sys.stderr, env=env)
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
        # The report itself, written by the run before, is not a change to what was measured.
        dirty = subprocess.run(["git", "-C", str(repo), "status", "--porcelain", "--untracked-files=no", "--", ".",
                                ":!bench/REPORT.md"], capture_output=True, text=True, check=True).stdout.strip()
        return rev + (" with uncommitted changes" if dirty else "")
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def _now() -> str:
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")


def _read_kept(path: Path) -> Optional[dict]:
    try:
        kept = json.loads(path.read_text())
        return kept if all(k in kept for k in ("doc", "command", "load", "at")) else None
    except (OSError, ValueError):
        return None


def load_average() -> str:
    return ", ".join(f"{x:.1f}" for x in os.getloadavg()) if hasattr(os, "getloadavg") else "unknown"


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


def _cores_text(n: int) -> str:
    return "1 core" if n == 1 else f"{n} cores"


def scaling_tables(runs: list[dict]) -> list[str]:
    """Per family, ours and the peer at each size and the cost per item, so that growth beyond
    linear shows: "per item vs the size before" is 1.00 for linear growth."""
    lines = []
    for title, family, item in SCALING:
        for run in runs:
            by_size = {}
            for p in run["pairs"]:
                name, _, at = p.case.partition("/")
                if name == family and at.isdigit() and int(at) in SCALING_SIZES:
                    by_size[int(at)] = p
            if not by_size:
                continue
            lines += [f"### {title} ({_cores_text(run['cores'])})", "",
                      f"| N | Ours | Ours per {item} | Peer | Peer per {item} | Ours / peer | Ours per {item} vs the size before |",
                      "|---|---|---|---|---|---|---|"]
            before = None
            for n in sorted(by_size):
                p = by_size[n]
                per = p.ours.real_ns / n
                growth = f"{per / before:.2f}" if before else ""
                lines.append(f"| {_fmt_n(n)} | {_fmt_ns(p.ours.real_ns)} | {_fmt_ns(per)} | {_fmt_ns(p.peer.real_ns)} | "
                             f"{_fmt_ns(p.peer.real_ns / n)} | {p.ratio:.2f}x | {growth} |")
                before = per
            lines.append("")
    return lines


def render_report(machine: dict, sections: list[dict], notes: str) -> str:
    lines = ["# Benchmark report", "",
             f"Generated by `{machine['command']}` on {machine['date']} (revision {machine['revision']}).", "",
             f"- Machine: {machine['cpu']}, {machine['cores']} cores (nproc); load average (1, 5, 15 min) "
             f"{machine['load']} at the start, {machine['load_end']} at the end.",
             f"- Pinning: {machine['pinning']}.",
             f"- Each case: `--benchmark_min_time={machine['min_time']:g} --benchmark_repetitions={machine['repetitions']} "
             "--benchmark_enable_random_interleaving=true` (the repetitions of all cases in random turns); "
             "figures are the median over the repetitions, wall time; ratios are ours over the peer, from the same run.",
             f"- Build: {machine['build']}.", ""]
    every = [(s["path"], v) for s in sections for run in s["runs"] for v in run["verdicts"]]
    verdicts = [(p, v) for p, v in every if v.graded]
    missed = [v for _, v in verdicts if v.met is False]
    unknown = [v for _, v in verdicts if v.met is None]
    reported = len(every) - len(verdicts)
    lines += ["## Targets", "",
              f"{len(verdicts) - len(missed) - len(unknown)} met, {len(missed)} not met, {len(unknown)} without a figure"
              + (f"; {reported} figures asked for without a bound, reported." if reported else "."), "",
              "| Hot path | Target | Cores | Figure | Result |", "|---|---|---|---|---|"]
    for path, v in every:
        result = ("reported" if v.graded is False else "met" if v.met else "**not met**" if v.met is False else "no figure")
        lines.append(f"| {path.binary} | {v.target} | {v.cores or '-'} | {v.figure} | {result} |")
    lines.append("")
    scaling = scaling_tables([run for s in sections for run in s["runs"]])
    if scaling:
        lines += ["## Scaling", ""] + scaling
    lines += ["## Hot paths", ""]
    for s in sections:
        path: HotPath = s["path"]
        lines += [f"### {path.title}", "", f"Binary `{path.binary}`. What is timed: {path.timed}.", ""]
        for run in s["runs"]:
            lines += [f"#### {_cores_text(run['cores'])}", ""]
            if run["error"]:
                lines += [f"{run['error']}.", ""]
                continue
            if run["pairs"]:
                lines += ["| Case | Ours | Peer | Ours / peer | Our counters |", "|---|---|---|---|---|"]
                for p in run["pairs"]:
                    lines.append(f"| {p.case} | {_fmt_ns(p.ours.real_ns)} | {_fmt_ns(p.peer.real_ns)} | {p.ratio:.2f}x | "
                                 f"{_counters_text(p.ours)} |")
                lines.append("")
            if run["others"]:
                lines += ["| Other case | Time | Counters |", "|---|---|---|"]
                for r in run["others"]:
                    lines.append(f"| {r.name} | {_fmt_ns(r.real_ns)} | {_counters_text(r)} |")
                lines.append("")
            shown = [re.sub(r"^--benchmark_out=.*", "--benchmark_out=OUT.json", a) for a in run["command"]]
            lines += [f"Command: `{' '.join(shown)}` (run at {run['at']}, load average {run['load']} before it)", ""]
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
    ap.add_argument("--cpu", default="auto",
                    help="the highest core to pin to: a number, 'auto' (the last one) or 'none' (unpinned); "
                         "a binary pinned to n cores gets that core and the n-1 below it")
    ap.add_argument("--only", help="run only these binaries (comma-separated names), for a quick look")
    ap.add_argument("--build", default="RelWithDebInfo", help="build type, for the report")
    ap.add_argument("--keep", type=Path, help="keep each run's output in this folder")
    ap.add_argument("--reuse", type=Path,
                    help="with --only: the other binaries' figures from their runs kept in this folder, so that "
                         "one spoiled figure can be run again and the report stays whole")
    args = ap.parse_args(argv)

    cores = os.cpu_count() or 1
    last: Optional[int] = None
    if args.cpu == "auto":
        last = cores - 1 if shutil.which("taskset") else None
    elif args.cpu != "none":
        last = int(args.cpu)
    if last is not None and not shutil.which("taskset"):
        print("bench_report: taskset not found; running unpinned", file=sys.stderr)
        last = None

    load = load_average()
    sections = []
    failures = 0
    known = {p.binary for p in HOT_PATHS}
    extra = sorted(p.name for p in args.bench_dir.glob("bench_*") if p.is_file() and os.access(p, os.X_OK)
                   and p.name not in known)
    # An empty --only runs nothing: with --reuse, the report is written again from the kept runs.
    only = {name for name in args.only.split(",") if name} if args.only is not None else None
    for path in HOT_PATHS + [HotPath(name, f"Other benchmark {name}", "see its source") for name in extra]:
        reuse = only is not None and path.binary not in only
        if reuse and not args.reuse:
            continue
        binary = args.bench_dir / path.binary
        section = {"path": path, "runs": []}
        for n in path.cores:
            run = {"cores": n, "pairs": [], "others": [], "error": "", "command": [str(binary)], "verdicts": [],
                   "load": load_average(), "at": _now()}
            saved = args.reuse / f"{path.binary}.{n}.json" if args.reuse else None
            if reuse:
                # A binary not asked for this time: its last kept run, so the report stays whole.
                kept = _read_kept(saved) if saved else None
                if kept is None:
                    run["error"] = "Not run this time, and no kept run"
                    run["verdicts"] = [Verdict(v.target, "not run", None, graded=v.graded) for v in _judge(path, {}, [], n)]
                else:
                    run.update(command=kept["command"], load=kept["load"], at=kept["at"])
                    results = parse_results(kept["doc"])
                    run["pairs"], run["others"] = pair_results(results)
                    run["verdicts"] = _judge(path, results, run["pairs"], n)
            elif not binary.exists():
                run["error"] = "Not built"
                run["verdicts"] = [Verdict(v.target, "not built", None, graded=v.graded) for v in _judge(path, {}, [], n)]
            elif last is not None and n > last + 1:
                run["error"] = f"Not run: the machine has {cores} cores"
                run["verdicts"] = [Verdict(v.target, f"not run (needs {n} cores)", None, graded=v.graded) for v in _judge(path, {}, [], n)]
            else:
                doc, error, cmd = run_binary(binary, None if last is None else cpu_set(n, last), args.min_time, args.repetitions, n)
                run["command"] = cmd
                if doc is None:
                    failures += 1
                    run["error"] = f"The run failed: {error}"
                    run["verdicts"] = [Verdict(v.target, "run failed", None, graded=v.graded) for v in _judge(path, {}, [], n)]
                else:
                    results = parse_results(doc)
                    run["pairs"], run["others"] = pair_results(results)
                    run["verdicts"] = _judge(path, results, run["pairs"], n)
                    if args.keep:
                        args.keep.mkdir(parents=True, exist_ok=True)
                        (args.keep / f"{path.binary}.{n}.json").write_text(json.dumps(
                            {"doc": doc, "command": cmd, "load": run["load"], "at": run["at"]}))
            for v in run["verdicts"]:
                v.cores = n
            section["runs"].append(run)
        sections.append(section)

    pinning = ("each binary pinned with taskset to 1 core, then to 2 (the render benchmark to 2, then to 8), "
               f"the highest-numbered ones: core {last}, cores {cpu_set(2, last)}, cores {cpu_set(8, last)}"
               if last is not None else "not pinned; the core counts below are what the runs would have been pinned to")
    machine = {
        "command": args.command,
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "revision": git_revision(Path(__file__).resolve().parent.parent),
        "cpu": cpu_model(),
        "cores": cores,
        "load": load,
        "load_end": load_average(),
        "pinning": pinning,
        "min_time": args.min_time,
        "repetitions": args.repetitions,
        "build": args.build,
    }
    notes = args.notes.read_text() if args.notes and args.notes.exists() else ""
    args.out.write_text(render_report(machine, sections, notes))
    missed = [v for s in sections for run in s["runs"] for v in run["verdicts"] if v.graded and v.met is False]
    print(f"bench_report: wrote {args.out}; {len(missed)} target(s) not met" +
          "".join(f"\n  not met ({_cores_text(v.cores)}): {v.target}: {v.figure}" for v in missed))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
