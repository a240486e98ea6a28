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
# of the EPUB (and calibre, which reads it as an e-reader does; unzip opens
# it), desktop file, man pages and PDF outputs; clang for the fuzz targets;
# clang-format for tools/check-format.sh; what makes and checks the Debian
# package (lintian, appstreamcli) and the MIME database its install registers
# the books' type in.
TEST_DEPS := python3 python3-lzss tecnoballz-data libxmp-dev \
             epubcheck calibre unzip desktop-file-utils man-db groff-base poppler-utils clang clang-format \
             dpkg-dev file lintian appstream shared-mime-info \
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
             -DLECTOR_TESTS=OFF -DLECTOR_FUZZ=ON -DLECTOR_WERROR=ON

.PHONY: all deps test-deps web-deps build run test bench fuzz fuzz-short clean install uninstall \
        deb deb-test web web-site web-test-deps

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

# The Debian package build-deb/lector_VERSION_ARCH.deb, made by CPack from the
# install rules above (data/package.cmake), built with Debian's hardening
# flags for /usr.
DEB_DEPS  := dpkg-dev file
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags
deb:
	@./tools/install-deps.sh $(DEPS) $(DEB_DEPS)
	cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DLECTOR_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_C_FLAGS="$$($(DEB_FLAGS) --get CFLAGS) $$($(DEB_FLAGS) --get CPPFLAGS) -ffile-prefix-map=$(CURDIR)=." \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) --get CXXFLAGS) $$($(DEB_FLAGS) --get CPPFLAGS) -ffile-prefix-map=$(CURDIR)=." \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) --get LDFLAGS)"
	cmake --build build-deb -j $(JOBS)
	rm -f build-deb/lector_*.deb
	cd build-deb && cpack -G DEB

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
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLECTOR_SANITIZE=ON -DLECTOR_TESTS=ON -DLECTOR_WERROR=ON
	cmake --build build-test -j $(JOBS)
	@$(MAKE) --no-print-directory web-site WEB_NATIVE=build-test
	@if command -v clang++ >/dev/null 2>&1; then $(MAKE) --no-print-directory fuzz-short; \
	 else echo "fuzz targets: skipped: no clang"; fi
	cd build-test && ctest --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) --no-print-directory deb-test

# The package as `make deb` makes it: checked with lintian, installed into a
# throw-away root and (as root, where it is not installed) on this machine,
# run, purged (tests/deb/deb_installs.sh).
deb-test: deb
	./tests/deb/deb_installs.sh build-deb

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
	rm -rf build build-test build-bench build-fuzz build-deb build-web build-web-obj
