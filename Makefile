# Lector: top-level commands. See README.md.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)

# Debian packages the build, the reader and the tests need.
DEPS := cmake ninja-build g++ pkg-config \
        libsdl2-dev libpng-dev zlib1g-dev \
        libgtest-dev libgmock-dev libbenchmark-dev \
        hershey-fonts-data libsdl2-gfx-dev xfonts-base xfonts-terminus-dos \
        libcairo2-dev fonts-dejavu-core
# Only the tests use these: an independent LZSS implementation to compare against,
# and the PDF reader that checks the printer's typeset sheets.
TEST_DEPS := python3 python3-lzss tecnoballz-data poppler-utils

.PHONY: all deps test-deps build run test bench clean

all: build

deps:
	@./tools/install-deps.sh $(DEPS)

test-deps:
	@./tools/install-deps.sh $(DEPS) $(TEST_DEPS)

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLECTOR_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/lector

# Tests run in a sanitizer build of their own (AddressSanitizer + UBSan).
test: test-deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLECTOR_SANITIZE=ON -DLECTOR_TESTS=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLECTOR_TESTS=OFF -DLECTOR_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/lector_bench --benchmark_min_time=0.2

clean:
	rm -rf build build-test build-bench
