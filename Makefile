# make run: install, build, open the game.  make test: install, build, run every test.
JOBS ?= $(shell nproc)
WERROR ?= 0
CMAKE_FLAGS := -DTH_WERROR=$(if $(filter 1 ON on true,$(WERROR)),ON,OFF)

FUZZ_SECONDS ?= 300
FUZZ_CC ?= clang-14
FUZZ_CXX ?= clang++-14

.PHONY: deps build run test test-sanitize soak fuzz fuzz-build bench validate clean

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

# The autopilot plays every level of all five maps, on both sides, with ten seeds under the sanitizer
# build, leaks checked too.
soak: deps
	cmake --preset sanitize $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --preset sanitize -L soak --output-on-failure

# The libFuzzer targets (tests/fuzz/*_fuzz.cpp), built by clang under the address and
# undefined-behaviour sanitizers in build/fuzz.
fuzz-build: deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTH_FUZZ=ON $(CMAKE_FLAGS) \
		-DCMAKE_C_COMPILER=$(FUZZ_CC) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) >/dev/null
	cmake --build build/fuzz --target th_fuzzers -j $(JOBS)

# Runs each target FUZZ_SECONDS (default 300); the inputs they find stay in build/fuzz-work.
fuzz: fuzz-build
	tests/fuzz/run.sh build/fuzz build/fuzz-work $(FUZZ_SECONDS)

# make bench BENCH_ARGS="--quick" (or --filter frame/) for a shorter run.
bench: build
	build/release/bench/tinyhavoc_bench --json build/bench.json $(BENCH_ARGS)

validate: build
	build/release/tinyhavoc --validate-assets

clean:
	rm -rf build
