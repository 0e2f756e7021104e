# SPDX-License-Identifier: MIT
# make test: install what is missing, build, run every test tier.  make run: the same, then start Vorlith.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build test test-core format-check bench clean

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

test: format-check test-core

bench: build
	./scripts/run-benches $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
