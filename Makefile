# SPDX-License-Identifier: MIT
# make test: install what is missing, build, run every test tier.  make run: the same, then start Vorlith.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 20

.PHONY: all deps configure build test test-core format-check bench fuzz fuzz-build fuzz-smoke clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

format-check: configure
	cmake --build $(BUILD_DIR) --target format-check

test-core: build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --timeout 300

test: format-check fuzz-smoke test-core

# libFuzzer targets: a clang build of their own; `make fuzz` runs long, `make test` a short bounded run.
fuzz-build: deps
	cmake -S tests/fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz: fuzz-build
	./scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	./scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS)

bench: build
	./scripts/run-benches $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)
