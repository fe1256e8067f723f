# make run: install, build, open the game.  make test: install, build, run every test.
JOBS ?= $(shell nproc)
WERROR ?= 0
CMAKE_FLAGS := -DTH_WERROR=$(if $(filter 1 ON on true,$(WERROR)),ON,OFF)

.PHONY: deps build run test test-sanitize soak bench validate clean

deps:
	scripts/install-deps

build: deps
	cmake --preset release $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	build/release/tinyhavoc $(ARGS)

test: build
	xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset release -j $(JOBS) -LE soak

test-sanitize: deps
	cmake --preset sanitize $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset sanitize -j $(JOBS) -LE soak

# The autopilot plays every level of maps 0 and 1 with ten seeds under the sanitizer build.
soak: deps
	cmake --preset sanitize $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --preset sanitize -L soak --output-on-failure

# make bench BENCH_ARGS="--quick" (or --filter frame/) for a shorter run.
bench: build
	build/release/bench/tinyhavoc_bench --json build/bench.json $(BENCH_ARGS)

validate: build
	build/release/tinyhavoc --validate-assets

clean:
	rm -rf build
