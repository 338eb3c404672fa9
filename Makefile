# Clipnest: `make run` builds and starts it, `make test` builds and runs every test, `make bench` every benchmark.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps test-deps configure program build run install test format format-check bench clean

all: build

# What building and running need; the tests' own tools come on top.
deps:
	@scripts/install-deps.sh packages.txt

test-deps:
	@scripts/install-deps.sh packages.txt packages-test.txt

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_ARGS)

configure: deps $(BUILD_DIR)/build.ninja

# The program and the engine modules it loads, nothing of the tests or benchmarks.
program: configure
	cmake --build $(BUILD_DIR) --target clipnest_program -j $(JOBS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: program
	./$(BUILD_DIR)/clipnest

# Installs the program, its script worker and engine modules, its desktop entry and icon under PREFIX (staged
# below DESTDIR).
PREFIX ?= /usr/local
install: program
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

format:
	@scripts/format.sh fix

format-check:
	@scripts/format.sh check

test: test-deps build format-check
	dbus-run-session -- tests/support/x11-session.sh \
		ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: test-deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BENCH_DIR) --target clipnest_benches -j $(JOBS)
	@dbus-run-session -- tests/support/x11-session.sh scripts/run-benches.sh $(BENCH_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR)
