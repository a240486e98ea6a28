# Lector: top-level commands. See README.md.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
# make install: where the programs go (DESTDIR is put in front, for packaging).
PREFIX  ?= /usr/local
DESTDIR ?=

# Debian packages the build, the reader and the tests need.
DEPS := cmake ninja-build g++ pkg-config \
        libsdl2-dev libpng-dev zlib1g-dev \
        libgtest-dev libgmock-dev libbenchmark-dev \
        hershey-fonts-data libsdl2-gfx-dev xfonts-base xfonts-terminus-dos \
        libzip-dev libcairo2-dev fonts-dejavu-core
# Only the tests use these: an independent LZSS implementation, real modules
# and an independent module player (libxmp) to compare against; the checkers
# of the EPUB, desktop file, man pages and PDF outputs.
TEST_DEPS := python3 python3-lzss tecnoballz-data libxmp-dev \
             epubcheck desktop-file-utils man-db groff-base poppler-utils

.PHONY: all deps test-deps build run test bench clean install uninstall

all: build

deps:
	@./tools/install-deps.sh $(DEPS)

test-deps:
	@./tools/install-deps.sh $(DEPS) $(TEST_DEPS)

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLECTOR_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build -j $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install build

# Removes what the last install wrote (build/install_manifest.txt).
uninstall:
	DESTDIR="$(DESTDIR)" cmake -P build/uninstall.cmake

run: build
	./build/lector

# Tests run in a sanitizer build of their own (AddressSanitizer + UBSan).
test: test-deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLECTOR_SANITIZE=ON -DLECTOR_TESTS=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS) --timeout 600

# The benchmarks, then the comparison with python3-lzss, openmpt123 and xmp
# (each only when installed) and the page-draw and start-up goals (docs/speed.md).
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLECTOR_TESTS=OFF -DLECTOR_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/lector_bench --benchmark_min_time=0.2

clean:
	rm -rf build build-test build-bench
