# Two commands: `make run` builds and starts the game, `make test` builds and
# runs every test (also under AddressSanitizer and UBSan). Both install any
# missing Debian package first: `make run` only what the game needs, `make
# test` every tool the tests use as well.

BUILD      := build
RUN_BUILD  := build-run
ASAN_BUILD := build-asan
WIN_BUILD  := build-win
PKG_BUILD  := build-package
FUZZ_BUILD := build-fuzz
WEB_BUILD  := build-web
# emcc's optimiser needs acorn from Debian's node folder, which a node from
# elsewhere does not search by itself.
WEB_ENV    := NODE_PATH=/usr/share/nodejs
JOBS       ?= $(shell nproc)
FUZZ_MINUTES ?= 10
# Leak checking in the sanitizer run, with suppressions for system libraries
# only. Windows on SDL's offscreen driver would otherwise get a GL-backed
# framebuffer whose Mesa driver is unloaded before the leak report, leaving
# its leaks unnamed; a plain framebuffer keeps GL out of those tests.
LEAK_CHECK := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
              SDL_FRAMEBUFFER_ACCELERATION=0
FUZZ_TARGETS := midi_length media_command media_layer_model mixer_files server_request duel_line room_link

SERVER_BUILD := build-server

.PHONY: bench-server run-server build-server web run-web test-web web-e2e-deps bench-web package-web run test test-win test-package test-fuzz deps build build-asan build-win build-fuzz package package-deb package-win bench bench-sound bench-duel bench-win soak memcheck fuzz assets clean

# The game alone, in a folder of its own configured without tests,
# benchmarks or fuzz targets: neither GoogleTest nor Google Benchmark is
# needed, and only the program is built (its sound files are copied beside it
# when configuring).
.PHONY: build-run deps-run check-fresh
run: build-run
	./$(RUN_BUILD)/petaricons

build-run: deps-run
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPETARI_TESTS=OFF -DPETARI_BENCHMARKS=OFF -DPETARI_FUZZ=OFF
	cmake --build $(RUN_BUILD) -j$(JOBS) --target petaricons

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j1
	cd $(ASAN_BUILD) && $(LEAK_CHECK) ctest --output-on-failure -j1 -LE e2e
	$(MAKE) test-fuzz
	$(MAKE) test-package
	$(MAKE) test-win
	$(MAKE) package-win
	$(MAKE) test-web

# Builds the .debs, checks their contents and metadata, plays the unpacked
# game and serves the unpacked web build.
test-package: package-deb
	timeout 600 tests/package/package_test.sh $(PKG_BUILD) dist/$$(cat $(PKG_BUILD)/deb-file-name)
	timeout 300 tests/package/server_package_test.sh dist/$$(cat $(PKG_BUILD)/server-deb-file-name)

# The Windows build's tests under Wine. A fresh Wine prefix takes a minute or
# so to make: that happens once, before the tests, not inside one's timeout.
test-win: build-win
	tools/wine-run.sh --prefix $(WIN_BUILD)/wine --init
	cd $(WIN_BUILD) && ctest --output-on-failure -j1; status=$$?; \
	  ../tools/wine-run.sh --prefix wine --stop; exit $$status

deps-run:
	@tools/install-deps.sh run

deps:
	@tools/install-deps.sh test

# Makes a minimal Debian of this machine's release, follows the README's
# set-up there from a clean clone and times `make run` to the game's window
# (FRESH=test: `make test` instead). Downloads; not part of `make test`.
FRESH ?= run
check-fresh:
	@tools/install-deps.sh fresh
	tools/check-fresh.sh $(FRESH)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPETARI_SANITIZE=ON -DPETARI_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)

# Every package: the .deb, the Windows ZIP and the web ZIP, under dist/.
package: package-deb package-win package-web

# The Debian package, dist/petaricons_<version>_amd64.deb, built with Debian's
# own compiler flags (hardening included) in a tree of its own.
# Beside it, dist/petaricons-server_<version>_amd64.deb: the duel server with
# the web build's files (so the web build comes first).
package-deb: deps web
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS) --target web_site
	DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(PKG_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DPETARI_TESTS=OFF -DPETARI_BENCHMARKS=OFF -DPETARI_WEB_SITE=$(CURDIR)/$(WEB_BUILD)/site
	cmake --build $(PKG_BUILD) -j$(JOBS)
	cd $(PKG_BUILD) && cpack -G DEB

# The Windows game, cross-built with MinGW-w64.
build-win: deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(WIN_BUILD)/CMakeCache.txt),,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
	cmake --build $(WIN_BUILD) -j$(JOBS)

# dist/petaricons-<version>-windows-x64.zip
package-win: build-win
	cmake --build $(WIN_BUILD) --target windows_zip
	tools/check-windows-zip.sh dist/petaricons-$$(sed -n 's/^project(petaricons VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-windows-x64.zip

# The game in a browser: WebAssembly built with Emscripten into build-web/
# (index.html, petaricons.js, petaricons.wasm, the tune, and what installs the
# page and keeps it offline).
web: deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS) --target petaricons petari_service_worker

# Serves the page on 127.0.0.1 until Ctrl+C; WEB_PORT picks the port.
WEB_PORT ?= 8080
run-web: web
	@echo "Serving $(WEB_BUILD)/ until Ctrl+C; open this address in a browser:"
	@node tests/web/serve.js $(WEB_BUILD) $(WEB_PORT) & server=$$!; \
	  trap 'kill $$server' INT TERM EXIT; wait $$server

# The browser tests drive Debian's Chromium and Firefox ESR with puppeteer-core
# from npm (its own browser download skipped).
WEB_E2E := tests/web/e2e
web-e2e-deps:
	cd $(WEB_E2E) && [ -d node_modules/puppeteer-core ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund

# The shared tests as wasm under node, and the page in headless Chromium and
# Firefox. The title is compared with the Linux build's, so that is built
# first.
test-web: build web web-e2e-deps
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS)
	cd $(WEB_BUILD) && ctest --output-on-failure -j1

# The page's figures in Chromium and Firefox beside the desktop's from the
# same run.
bench-web: build web web-e2e-deps
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS) --target web_bench sound_probe
	bench/web/run.sh $(WEB_BUILD) $(BUILD)

# The web build's site/ (its files with gzip copies) served by the duel
# server on 127.0.0.1:8080 (SERVER_PORT), rooms included, until Ctrl+C. The server is built in a folder of its own,
# without tests.
SERVER_PORT ?= 8080
build-server: deps
	cmake -S . -B $(SERVER_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPETARI_TESTS=OFF -DPETARI_BENCHMARKS=OFF -DPETARI_FUZZ=OFF
	cmake --build $(SERVER_BUILD) -j$(JOBS) --target petaricons-server

run-server: web build-server
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS) --target web_site
	@echo "Serving $(WEB_BUILD)/site/ and the duel's rooms until Ctrl+C; open the address below in a browser."
	./$(SERVER_BUILD)/server/petaricons-server --listen 127.0.0.1:$(SERVER_PORT) --root $(WEB_BUILD)/site

# The duel server under a load generator of ours, beside a bare echo server
# as the floor (each a process of its own, all on 127.0.0.1): round trips at
# 1,000 to 10,000 connections, memory per idle connection, messages per
# server CPU-second, where latency breaks down, and the goals as PASS/MISS.
# Only the three programs are built; a few minutes.
bench-server: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS) --target petaricons-server echo_floor server_load
	./$(BUILD)/bench/server/server_load

# dist/petaricons-<version>-web.zip: what a static host serves as it is.
package-web: web
	$(WEB_ENV) cmake --build $(WEB_BUILD) --target web_zip

# The fuzz targets as libFuzzer programs, built by clang with AddressSanitizer
# and UBSan. `make test` runs each briefly; `make fuzz` runs each for
# FUZZ_MINUTES minutes and leaves any crash in build-fuzz/fuzz-findings.
build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DPETARI_FUZZ=ON -DPETARI_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target petari_fuzzers

test-fuzz: build-fuzz
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j1 -L fuzz

fuzz: build-fuzz
	for t in $(FUZZ_TARGETS); do \
	  tests/fuzz/run-fuzzer.sh $(FUZZ_BUILD)/tests/fuzz/fuzz_$$t tests/corpus/$$t \
	    $$(($(FUZZ_MINUTES) * 60)) $(FUZZ_BUILD)/fuzz-findings/$$t || exit 1; \
	done

# Benchmarks need a display; they run under their own Xvfb. Then the
# effects through real sound servers, started for the run (bench-sound).
bench: build
	bench/sdl/run.sh $(BUILD)
	bench/sdl/sound-servers/run.sh $(BUILD)
	bench/sdl/sound-servers/restart.sh $(BUILD)

# How soon a network duel's verdict shows, through the real server with one
# player behind a delay proxy at 0, 100 and 300 ms (no display, no sound).
bench-duel: build
	$(BUILD)/bench/sdl/duel/verdict_delay_bench

bench-sound: build
	bench/sdl/sound-servers/run.sh $(BUILD)
	bench/sdl/sound-servers/restart.sh $(BUILD)

# The Windows build's benchmarks, under Wine on their own Xvfb.
bench-win: build-win build-server
	bench/win32/run.sh $(WIN_BUILD) $(SERVER_BUILD)/server/petaricons-server

# Both of these also run in `make test`; here they run alone. The soak reports
# its rounds, time and peak memory (PETARI_SOAK_SEED=<n> plays another series);
# memcheck plays a whole match of the real game under valgrind.
soak: build
	/usr/bin/time -f 'soak: %e s wall, %U s user, %M KiB peak memory' ./$(BUILD)/tests/soak/soak_tests

memcheck: build
	cd $(BUILD) && ctest --output-on-failure -V -R 'e2e[.]memcheck_test'

# Regenerates the pictures and sounds under assets/ with our own tools.
assets: build
	./$(BUILD)/tools/art/make_art assets
	./$(BUILD)/tools/audio/make_sounds assets
	./$(BUILD)/tools/text-masks/make_text_masks systems/web/text/TextMasks.cpp

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(SERVER_BUILD) $(ASAN_BUILD) $(PKG_BUILD) $(WIN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) dist
