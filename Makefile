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
# of the EPUB, desktop file, man pages and PDF outputs; clang for the fuzz
# targets.
TEST_DEPS := python3 python3-lzss tecnoballz-data libxmp-dev \
             epubcheck desktop-file-utils man-db groff-base poppler-utils clang \
             chromium
# The reader for a web browser (make web): Debian's Emscripten (its
# JavaScript tools need Debian's node modules). The browser test drives
# Chromium with the npm packages of package.json (npm comes with Debian's
# package of that name when the machine has no npm yet).
WEB_DEPS := emscripten
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
# The native build whose generated tables, music and sample book the web
# build takes.
WEB_NATIVE ?= build

# The fuzz targets (tests/fuzz): seconds each target runs in `make fuzz`,
# targets at once, and the monkey's steps per run.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 4
MONKEY_STEPS ?= 150
FUZZ_CMAKE = CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
             -DLECTOR_TESTS=OFF -DLECTOR_FUZZ=ON

.PHONY: all deps test-deps web-deps build run test bench fuzz fuzz-short clean install uninstall \
        web web-site web-test-deps

all: build

deps:
	@./tools/install-deps.sh $(DEPS)

test-deps: web-deps
	@./tools/install-deps.sh $(DEPS) $(TEST_DEPS)

web-deps:
	@./tools/install-deps.sh $(WEB_DEPS)

web-test-deps:
	@command -v npm >/dev/null 2>&1 || ./tools/install-deps.sh npm
	npm ci --no-audit --no-fund --loglevel=error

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

# The static site in build-web/: index.html, the program (lector.js and
# lector.wasm), the sample book. Serve it from any web server, or open
# build-web/index.html as a file.
web: build web-deps
	@$(MAKE) --no-print-directory web-site

web-site:
	$(EMSCRIPTEN_ENV) emcmake cmake -S web -B build-web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DLECTOR_NATIVE_BUILD=$(abspath $(WEB_NATIVE)) -DLECTOR_SITE_DIR=$(abspath build-web)
	$(EMSCRIPTEN_ENV) cmake --build build-web-obj -j $(JOBS)

# Tests run in a sanitizer build of their own (AddressSanitizer + UBSan);
# the browser test reads the site made from it.
test: test-deps web-test-deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLECTOR_SANITIZE=ON -DLECTOR_TESTS=ON
	cmake --build build-test -j $(JOBS)
	@$(MAKE) --no-print-directory web-site WEB_NATIVE=build-test
	@if command -v clang++ >/dev/null 2>&1; then $(MAKE) --no-print-directory fuzz-short; \
	 else echo "fuzz targets: skipped: no clang"; fi
	cd build-test && ctest --output-on-failure -j $(JOBS) --timeout 600

# Each fuzz target a few seconds over its corpus, so that they stay alive.
fuzz-short:
	$(FUZZ_CMAKE)
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SEED=1 ./tests/fuzz/run_fuzz.sh build-fuzz 4 $(JOBS)

# Every fuzz target FUZZ_SECONDS, then the monkey on every adapter (the
# reader of the fuzz build carries the sanitizers).
fuzz: test-deps
	$(FUZZ_CMAKE)
	cmake --build build-fuzz -j $(JOBS)
	./tests/fuzz/run_fuzz.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)
	python3 tests/fuzz/monkey.py build-fuzz --steps $(MONKEY_STEPS)

# The benchmarks, then the comparison with python3-lzss, openmpt123 and xmp
# (each only when installed) and the page-draw and start-up goals (docs/speed.md).
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLECTOR_TESTS=OFF -DLECTOR_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/lector_bench --benchmark_min_time=0.2

clean:
	rm -rf build build-test build-bench build-fuzz build-web build-web-obj
