# SPDX-License-Identifier: MIT
# make test: install what is missing, build, run every test tier.  make run: the same, then start Vorlith.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLITH_WERROR=ON -DVORLITH_TEST_BUILD=ON
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 20
FUZZ_SMOKE_SEED ?= 1
# Browser test workers run at once, each test file with its own devhost, browser and keyring: one for every
# two cores, at least four, since a browser test spends most of its time waiting on its pages.
E2E_SHARDS ?= $(shell echo $$(( $(JOBS) / 2 > 4 ? $(JOBS) / 2 : 4 )))

.PHONY: all deps frontend configure build test test-tiers test-core format-check commands-check test-frontend \
	frontend-types frontend-lint frontend-floors frontend-format test-e2e run \
	bench fuzz fuzz-build fuzz-smoke clean

all: build

deps:
	./scripts/install-deps

# The interface goes into frontend/dist, from which the build embeds it.
frontend: deps
	if [ -f frontend/package.json ]; then cd frontend && npm run build; fi

configure: deps frontend
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

format-check: configure
	cmake --build $(BUILD_DIR) --target format-check

test-core: build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --timeout 300

# The interface's list of native commands is generated from the command table; a stale copy fails.
commands-check: build
	./scripts/gen-commands $(BUILD_DIR)/vorlith-manifest
	git diff --exit-code -- frontend/src/bridge/commands.gen.ts

# The interface's cross-check and the browser tests run the programs of this build folder.
test-frontend: commands-check frontend-types frontend-lint frontend-floors frontend-format
	cd frontend && VORLITH_BUILD_DIR=$(abspath $(BUILD_DIR)) npx vitest run --maxWorkers=$(JOBS)

# The interface's static checks need only its packages and its build, so they run beside the native build.
frontend-types: frontend
	cd frontend && npx tsc -b

frontend-lint: frontend
	cd frontend && npx eslint . --max-warnings=0

frontend-floors: frontend
	cd frontend && npx depcruise src

frontend-format: frontend
	cd frontend && npx prettier --check .

test-e2e: build
	cd tests/e2e && VORLITH_DEVHOST=$(abspath $(BUILD_DIR))/vorlith-devhost ../../scripts/run-e2e $(E2E_SHARDS)

# Every tier, side by side as soon as what each needs is built: the fuzz and interface checks beside the native
# build, then the native, interface and browser tests together. Each tier spreads its own work over the cores,
# so the tiers are not held to the core count: on two cores the interface tests still run beside the native and
# browser tests, which spend much of their time waiting on windows. Each tier prints its report when it ends,
# and the first that fails stops the run once the others have ended.
TIER_SLOTS := 16

test:
	$(MAKE) --no-print-directory --output-sync=target -j $(TIER_SLOTS) test-tiers

test-tiers: format-check fuzz-smoke test-core commands-check test-frontend test-e2e

run: build
	$(BUILD_DIR)/vorlith

# libFuzzer targets: a clang build of their own; `make fuzz` runs long with a new seed each time, `make test`
# a short bounded run from a fixed seed.
fuzz-build: deps
	cmake -S tests/fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz: fuzz-build
	./scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	./scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS) $(FUZZ_SMOKE_SEED)

bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benches
	./scripts/run-benches $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)
