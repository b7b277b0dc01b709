# The two commands: `make run` plays the game headless with the demo script, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup build run test test-sanitize bench clean

setup:
	@bash scripts/setup.sh

# Configuring every time is cheap and keeps CMAKE_FLAGS (CI's -Werror) in force.
build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p $(BUILD)/run
	$(BUILD)/app/shipyard --headless --content content --prefs $(BUILD)/run/prefs.db \
		--script content/demo.script --log $(BUILD)/run/log.txt --trace $(BUILD)/run/trace.jsonl \
		--dump $(BUILD)/run/dump.json --verbose

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder.
test-sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DSHIPYARD_SANITIZE=ON -DSHIPYARD_BENCH=OFF $(CMAKE_FLAGS)"

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build build-asan
