# Clipnest: `make run` builds and starts it, `make test` builds and runs every test.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build run test format format-check bench clean

all: build

deps:
	@scripts/install-deps.sh packages.txt

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/clipnest

format:
	@scripts/format.sh fix

format-check:
	@scripts/format.sh check

test: build format-check
	dbus-run-session -- tests/support/x11-session.sh \
		ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@scripts/run-benches.sh $(BENCH_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR)
