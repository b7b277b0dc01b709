#!/usr/bin/env python3
"""Checks scripts/bench_report.py on small hand-made benchmark outputs: which figure of a
repeated case it takes, how our cases find their peers, how targets are judged, and a whole
report written from fake bench binaries."""
import importlib.util
import json
import os
import stat
import sys
import tempfile
import unittest
from pathlib import Path

_SCRIPT = Path(__file__).resolve().parent.parent / "scripts" / "bench_report.py"
_spec = importlib.util.spec_from_file_location("bench_report", _SCRIPT)
br = importlib.util.module_from_spec(_spec)
sys.modules["bench_report"] = br
_spec.loader.exec_module(br)


def run(name, real, unit="us", rep=None, **counters):
    b = {"name": name, "run_name": name, "run_type": "iteration", "real_time": real, "cpu_time": real,
         "time_unit": unit, "iterations": 10, **counters}
    if rep is not None:
        b["repetition_index"] = rep
    return b


def aggregate(name, kind, real, unit="us", **counters):
    return {"name": f"{name}_{kind}", "run_name": name, "run_type": "aggregate", "aggregate_name": kind,
            "real_time": real, "cpu_time": real, "time_unit": unit, **counters}


class ParseResults(unittest.TestCase):
    def test_repeated_case_takes_the_median_and_the_worst_allocation_count(self):
        doc = {"benchmarks": [
            run("BM_TweenFloat_Ours/10000", 50, rep=0, allocs_per_frame=0),
            run("BM_TweenFloat_Ours/10000", 90, rep=1, allocs_per_frame=2),
            run("BM_TweenFloat_Ours/10000", 60, rep=2, allocs_per_frame=0),
            aggregate("BM_TweenFloat_Ours/10000", "mean", 66.7),
            aggregate("BM_TweenFloat_Ours/10000", "median", 60),
            aggregate("BM_TweenFloat_Ours/10000", "cv", 0.3),
        ]}
        r = br.parse_results(doc)["BM_TweenFloat_Ours/10000"]
        self.assertEqual(r.real_ns, 60_000)
        self.assertEqual(r.max_allocs_per_frame, 2)
        self.assertAlmostEqual(r.cv, 0.3)

    def test_single_runs_are_taken_in_their_own_time_unit_and_failures_left_out(self):
        doc = {"benchmarks": [
            run("BM_SceneLoad_Ours", 26.5, unit="ms"),
            run("BM_SceneLoad_Peer", 20, unit="ms"),
            {**run("BM_Broken", 1), "error_occurred": True, "error_message": "boom"},
        ]}
        results = br.parse_results(doc)
        self.assertEqual(results["BM_SceneLoad_Ours"].real_ns, 26.5e6)
        self.assertNotIn("BM_Broken", results)

    def test_option_suffixes_are_not_part_of_the_case(self):
        cases = [
            ("BM_TriggerStep_Ours/iterations:50", "BM_TriggerStep_Ours"),
            ("BM_TweenFloat_Peer/10000/min_time:0.300/repeats:3", "BM_TweenFloat_Peer/10000"),
            ("BM_RoutineResume_Ours/1000/real_time", "BM_RoutineResume_Ours/1000"),
            ("BM_RenderLevel_Ours/4/process_time/real_time", "BM_RenderLevel_Ours/4"),
            ("BM_Tap_Ours", "BM_Tap_Ours"),
        ]
        for given, expected in cases:
            with self.subTest(given):
                self.assertEqual(br.case_name(given), expected)


class PairResults(unittest.TestCase):
    def test_ours_pairs_with_the_peer_of_the_same_arguments_and_the_rest_stands_alone(self):
        results = br.parse_results({"benchmarks": [
            run("BM_FrameLoop_Peer/10000", 10), run("BM_FrameLoop_Peer/100000", 100),
            run("BM_FrameLoop_Ours/10000", 15), run("BM_FrameLoop_Ours/100000", 250),
            run("BM_FrameLoopSpread_Plain/10000", 12), run("BM_HitTestOnly", 5),
            run("BM_Lonely_Ours", 3),
        ]})
        pairs, others = br.pair_results(results)
        self.assertEqual([(p.case, p.ratio) for p in pairs], [("BM_FrameLoop/10000", 1.5), ("BM_FrameLoop/100000", 2.5)])
        self.assertEqual(sorted(r.name for r in others), ["BM_FrameLoopSpread_Plain/10000", "BM_HitTestOnly", "BM_Lonely_Ours"])


class Targets(unittest.TestCase):
    def judge(self, judge, *runs):
        results = br.parse_results({"benchmarks": list(runs)})
        pairs, _ = br.pair_results(results)
        return [(v.target, v.met) for v in judge(results, pairs)]

    def test_at_most_a_ratio_includes_the_bound_itself(self):
        judge = br.ratio_target("BM_SceneLoad", "scene load", 1.5, "10000")
        cases = [
            ("half again the parse meets 'at most 1.5x'", 30, 20, True),
            ("a hair more misses it", 30.1, 20, False),
            ("faster than the peer meets it", 10, 20, True),
        ]
        for name, ours, peer, met in cases:
            with self.subTest(name):
                verdicts = self.judge(judge, run("BM_SceneLoad_Ours/10000", ours), run("BM_SceneLoad_Peer/10000", peer),
                                      run("BM_SceneLoad_Ours/1000", 1000), run("BM_SceneLoad_Peer/1000", 1))
                self.assertEqual(verdicts, [("scene load at 10k: ours/peer at most 1.5x", met)])

    def test_an_allocation_in_any_repetition_misses_the_zero_allocation_target(self):
        judge = br.ratio_target("BM_TweenFloat", "float tweens", 0.5, "65536", allocs=True)
        verdicts = self.judge(judge, run("BM_TweenFloat_Ours/65536", 4, rep=0, allocs_per_frame=0),
                              run("BM_TweenFloat_Ours/65536", 5, rep=1, allocs_per_frame=0.5),
                              run("BM_TweenFloat_Peer/65536", 10))
        self.assertEqual(verdicts, [("float tweens at 65536: ours/peer at most 0.5x", True),
                                    ("float tweens at 65536: 0 allocations per frame", False)])

    def test_every_size_that_ran_is_judged_and_a_missing_case_has_no_figure(self):
        judge = br.each_size("BM_ScheduleFire", lambda at: br.ratio_target("BM_ScheduleFire", "schedule fire", 1.5, at))
        verdicts = self.judge(judge, run("BM_ScheduleFire_Ours/1000", 14), run("BM_ScheduleFire_Peer/1000", 10),
                              run("BM_ScheduleFire_Ours/10000", 16), run("BM_ScheduleFire_Peer/10000", 10))
        self.assertEqual(verdicts, [("schedule fire at 1k: ours/peer at most 1.5x", True),
                                    ("schedule fire at 10k: ours/peer at most 1.5x", False)])
        self.assertEqual([m for _, m in self.judge(judge, run("BM_ScheduleFire_Ours/1000", 1))], [None])
        self.assertEqual([m for _, m in self.judge(br._tap_target, run("BM_Tap_Peer", 1))], [None])

    def test_absolute_targets(self):
        resume = br.counter_target("BM_RoutineResume_Ours/1000", "ns_per_call", "resume", 10, "ns")
        frames = br.frame_rate_target("BM_RenderLevel_Ours", "busiest level")
        cases = [
            ("tap at 9.9 us", br._tap_target, [run("BM_Tap_Ours", 9.9)], [True]),
            ("tap at 10 us is not under 10", br._tap_target, [run("BM_Tap_Ours", 10)], [False]),
            ("a resume of 10 ns is at most 10", resume, [run("BM_RoutineResume_Ours/1000", 1, ns_per_call=10)], [True]),
            ("a resume of 10.5 ns is not", resume, [run("BM_RoutineResume_Ours/1000", 1, ns_per_call=10.5)], [False]),
            ("a frame in 16 ms is 62 fps", frames, [run("BM_RenderLevel_Ours/4", 16, unit="ms")], [True]),
            ("the case's own fps counter wins", frames, [run("BM_RenderLevel_Ours/4", 10, unit="ms", fps=45)], [False]),
            ("the busiest level is judged, not a faster one", frames,
             [run("BM_RenderLevel_Ours/1/process_time/real_time", 10, unit="ms", busiest=0),
              run("BM_RenderLevel_Ours/4/process_time/real_time", 20, unit="ms", busiest=1),
              run("BM_RenderLevel_Peer/4/process_time/real_time", 1, unit="ms", busiest=1)], [False]),
            ("levels without a mark name no busiest one", frames,
             [run("BM_RenderLevel_Ours/1", 10, unit="ms"), run("BM_RenderLevel_Ours/2", 10, unit="ms")], [None]),
            ("nothing drawn", frames, [], [None]),
            ("allocations in a level's frames, or in those its sounds start in", br._level_allocations,
             [run("BM_LevelFrames/1", 1, allocs_per_frame=0, sounds=3, allocs_at_sounds=0),
              run("BM_LevelFrames/3", 1, allocs_per_frame=0.001, sounds=3, allocs_at_sounds=0),
              run("BM_LevelFrames/4", 1, allocs_per_frame=0, sounds=2, allocs_at_sounds=1)], [True, False, False]),
        ]
        for name, judge, runs, met in cases:
            with self.subTest(name):
                self.assertEqual([m for _, m in self.judge(judge, *runs)], met)


class RenderTargets(unittest.TestCase):
    def test_each_core_count_grades_its_own_targets_and_a_figure_without_a_bound_is_only_reported(self):
        results = br.parse_results({"benchmarks": [
            run("BM_RenderLevel_Ours/4", 20, unit="ms", busiest=1), run("BM_RenderMsaa4_Ours/4", 10, unit="ms", busiest=1),
            run("BM_RenderProps_Ours/4", 25, unit="ms", busiest=1), run("BM_Render1080_Ours/4", 30, unit="ms", busiest=1)]})
        cases = [(2, [("no MSAA", False), ("1920x1080, shadows, no MSAA: reported", None), ("4x MSAA: reported", None)]),
                 (8, [("4x MSAA", True), ("props", False), ("1920x1080, shadows, no MSAA: reported", None),
                      ("4x MSAA: reported", None)]),
                 (1, [])]
        for cores, expected in cases:
            with self.subTest(cores=cores):
                verdicts = br._RENDER_TARGETS(results, [], cores)
                self.assertEqual(len(verdicts), len(expected))
                for v, (words, met) in zip(verdicts, expected):
                    self.assertIn(words, v.target)
                    self.assertEqual(v.met, met)
                    self.assertEqual(v.graded, "reported" not in v.target)


class Scaling(unittest.TestCase):
    def test_cost_per_item_against_the_size_before_shows_growth_beyond_linear(self):
        results = br.parse_results({"benchmarks": [
            run("BM_FrameLoop_Ours/1000", 1), run("BM_FrameLoop_Peer/1000", 1),
            run("BM_FrameLoop_Ours/10000", 10), run("BM_FrameLoop_Peer/10000", 10),
            run("BM_FrameLoop_Ours/100000", 300), run("BM_FrameLoop_Peer/100000", 100),
        ]})
        pairs, _ = br.pair_results(results)
        table = "\n".join(br.scaling_tables([{"cores": 2, "pairs": pairs}]))
        self.assertIn("### Frame loop (2 cores)", table)
        self.assertIn("| 10k | 10 us | 1 ns | 10 us | 1 ns | 1.00x | 1.00 |", table)
        self.assertIn("| 100k | 300 us | 3 ns | 100 us | 1 ns | 3.00x | 3.00 |", table)


class WholeReport(unittest.TestCase):
    def test_report_from_fake_binaries_shows_figures_misses_failures_and_missing_binaries(self):
        with tempfile.TemporaryDirectory() as tmp:
            bench = Path(tmp) / "bench"
            bench.mkdir()
            doc = {"benchmarks": [run("BM_TweenFloat_Ours/65536", 12, allocs_per_frame=0),
                                  run("BM_TweenFloat_Peer/65536", 10)]}
            self.fake(bench / "bench_tween", doc)
            (bench / "bench_feed").write_text("#!/bin/sh\nexit 3\n")
            (bench / "bench_feed").chmod(0o755)
            out = Path(tmp) / "REPORT.md"
            notes = Path(tmp) / "NOTES.md"
            notes.write_text("A profile lives here.\n")
            status = br.main(["--bench-dir", str(bench), "--out", str(out), "--notes", str(notes), "--cpu", "none",
                              "--command", "make bench", "--repetitions", "1"])
            report = out.read_text()
        self.assertEqual(status, 1)   # the feed binary failed
        self.assertIn("Generated by `make bench`", report)
        self.assertIn(f"{os.cpu_count()} cores (nproc)", report)
        self.assertIn("at the start", report)
        self.assertIn("| BM_TweenFloat/65536 | 12 us | 10 us | 1.20x |", report)
        for cores in (1, 2):
            self.assertIn(f"| bench_tween | float tweens at 65536: ours/peer at most 0.5x | {cores} | 1.20x (12 us vs 10 us) "
                          "| **not met** |", report)
        self.assertIn("| bench_tween | vec3 tweens at 65536: ours/peer at most 0.5x | 1 | no figure (case missing or failed) "
                      "| no figure |", report)
        self.assertIn("The run failed: exited with status 3", report)
        self.assertIn("| bench_render | busiest level, 1280x720, shadows, off-screen on llvmpipe, 4x MSAA: at least 60 frames "
                      "per second | 8 | not built | no figure |", report)
        self.assertIn("| bench_render | busiest level, 1920x1080, shadows, no MSAA: reported | 2 | not built | reported |", report)
        self.assertIn("What is timed: ours: World::frame with N float tweens", report)
        self.assertIn("A profile lives here.", report)

    def test_a_binary_run_again_joins_the_others_kept_runs_in_one_report(self):
        with tempfile.TemporaryDirectory() as tmp:
            bench, kept, out = Path(tmp) / "bench", Path(tmp) / "kept", Path(tmp) / "REPORT.md"
            bench.mkdir()
            self.fake(bench / "bench_tween", {"benchmarks": [run("BM_TweenFloat_Ours/65536", 4), run("BM_TweenFloat_Peer/65536", 10)]})
            self.fake(bench / "bench_feed", {"benchmarks": [run("BM_Feed_Ours", 12), run("BM_Feed_Peer", 10)]})
            common = ["--bench-dir", str(bench), "--out", str(out), "--cpu", "none", "--repetitions", "1"]
            br.main(common + ["--only", "bench_tween,bench_feed", "--keep", str(kept)])
            self.fake(bench / "bench_feed", {"benchmarks": [run("BM_Feed_Ours", 10), run("BM_Feed_Peer", 10)]})
            self.fake(bench / "bench_tween", {"benchmarks": []})   # would miss its figures, were it run
            br.main(common + ["--only", "bench_feed", "--reuse", str(kept), "--keep", str(kept)])
            report = out.read_text()
            # Nothing asked for: the whole report again from the kept runs, no binary run.
            (bench / "bench_feed").write_text("#!/bin/sh\nexit 3\n")
            self.assertEqual(br.main(common + ["--only", "", "--reuse", str(kept)]), 0)
            again = out.read_text()
        self.assertIn("| bench_feed | feed reading: ours/peer at most 1.05x | 1 | 1.00x (10 us vs 10 us) | met |", report)
        self.assertIn("| bench_tween | float tweens at 65536: ours/peer at most 0.5x | 1 | 0.40x (4 us vs 10 us) | met |", report)
        self.assertIn("| bench_feed | feed reading: ours/peer at most 1.05x | 1 | 1.00x (10 us vs 10 us) | met |", again)
        # Neither run nor kept: its targets stand in the report without a figure.
        self.assertIn("| bench_physics | trigger contacts, 1k zones x 10k colliders at 10k: ours/peer at most 1.25x | 1 | "
                      "not run | no figure |", report)

    @staticmethod
    def fake(path: Path, doc: dict):
        """A bench binary that writes `doc` where --benchmark_out says."""
        path.write_text("#!/usr/bin/env python3\nimport sys\n"
                        "out = [a.split('=', 1)[1] for a in sys.argv if a.startswith('--benchmark_out=')][0]\n"
                        f"open(out, 'w').write({json.dumps(json.dumps(doc))})\n")
        path.chmod(path.stat().st_mode | stat.S_IXUSR)


if __name__ == "__main__":
    unittest.main()
