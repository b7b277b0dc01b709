# The two commands: `make run` plays the game headless with the demo script, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build run test test-sanitize bench bench-notes fuzz assets screenshots clean

setup:
	@bash scripts/setup.sh

# Configuring every time is cheap and keeps CMAKE_FLAGS (CI's -Werror) in force.
configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) > /dev/null

# Everything: the game, its tests and its benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The game alone, so a first `make run` does not wait for the test and benchmark programs.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target shipyard
	@mkdir -p $(BUILD)/run
	$(BUILD)/app/shipyard --headless --content content --prefs $(BUILD)/run/prefs.db \
		--script content/demo.script --log $(BUILD)/run/log.txt --trace $(BUILD)/run/trace.jsonl \
		--dump $(BUILD)/run/dump.json --verbose

# The tests' scratch files go under the build folder, last run's cleared first, so a failed
# test's files stay to look into and runs do not pile up in /tmp.
test: build
	rm -rf $(BUILD)/test-tmp && mkdir -p $(BUILD)/test-tmp
	cd $(BUILD) && TMPDIR=$(abspath $(BUILD))/test-tmp ctest --output-on-failure -j $(JOBS)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder.
# Mesa's shader cache is off there: its writer thread, alive at exit, crashes the leak
# checker's own scan of the threads. So is the sanitizer's tracking of dynamic TLS blocks
# (Mesa's): where a block lands 16 bytes past a page boundary, GCC 12's runtime takes the
# allocator's chunk header before it for the block's bounds and its leak scan reads a wild
# range (seen as "Tracer caught signal 11" at exit, only where the heap's layout lines up).
test-sanitize:
	MESA_SHADER_CACHE_DISABLE=true ASAN_OPTIONS=intercept_tls_get_addr=0$(if $(ASAN_OPTIONS),:$(ASAN_OPTIONS)) $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DSHIPYARD_SANITIZE=ON -DSHIPYARD_BENCH=OFF $(CMAKE_FLAGS)"

# Every suite in bench/, each pinned to 1 core and then to 2 (rendering to 2 and to 8), the
# highest-numbered ones up to BENCH_CPU (default the last), then bench/REPORT.md. Each run is
# kept in $(BUILD)/bench-runs; BENCH_ONLY=bench_render (comma-separated names) runs just those
# again and takes the others' figures from their kept runs.
BENCH_CPU ?= auto
BENCH_ONLY ?=
bench: build
	python3 scripts/bench_report.py --bench-dir $(BUILD)/bench --out bench/REPORT.md --notes bench/NOTES.md \
		--cpu $(BENCH_CPU) --keep $(BUILD)/bench-runs --reuse $(BUILD)/bench-runs \
		$(if $(BENCH_ONLY),--only $(BENCH_ONLY)) --command "make bench$(if $(BENCH_ONLY), BENCH_ONLY=$(BENCH_ONLY))"

# bench/REPORT.md written again from the kept runs, running nothing: edited notes taken in.
bench-notes:
	python3 scripts/bench_report.py --bench-dir $(BUILD)/bench --out bench/REPORT.md --notes bench/NOTES.md \
		--cpu $(BENCH_CPU) --reuse $(BUILD)/bench-runs --only "" --command "make bench, notes taken in by make bench-notes"

# Fuzzes what the game reads from outside (libFuzzer, clang) in build-fuzz, FUZZ_SECONDS per target (default 30).
fuzz: setup
	@bash scripts/fuzz.sh

# Regenerates the models, textures, UI sprites, sounds and music under content/ from
# scripts/assets/; the files come out the same byte for byte, so git shows no change.
assets: setup
	python3 scripts/assets/generate.py --jobs $(JOBS)

# Pictures of every screen and level at 1280x720 into docs/screenshots/ (shown in the README).
screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target shipyard
	python3 content/tests/screens/shots.py $(BUILD)/app/shipyard docs/screenshots

clean:
	rm -rf build build-asan build-fuzz
