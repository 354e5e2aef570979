# Two commands: `make run` builds and starts the game, `make test` builds and
# runs every test (also under AddressSanitizer and UBSan). Both install any
# missing Debian package first.

BUILD      := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_MINUTES ?= 10
# Leak checking in the sanitizer run, with suppressions for system libraries
# only. Windows on SDL's offscreen driver would otherwise get a GL-backed
# framebuffer whose Mesa driver is unloaded before the leak report, leaving
# its leaks unnamed; a plain framebuffer keeps GL out of those tests.
LEAK_CHECK := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
              SDL_FRAMEBUFFER_ACCELERATION=0
FUZZ_TARGETS := midi_length media_command media_layer_model mixer_files

.PHONY: run test deps build build-asan bench assets clean build-fuzz test-fuzz fuzz

run: build
	./$(BUILD)/petaricons

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j1
	cd $(ASAN_BUILD) && $(LEAK_CHECK) ctest --output-on-failure -j1 -LE e2e
	$(MAKE) test-fuzz

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPETARI_SANITIZE=ON -DPETARI_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)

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

# Benchmarks need a display; they run under their own Xvfb.
bench: build
	bench/run-benchmarks.sh $(BUILD)

# Regenerates the pictures and sounds under assets/ with our own tools.
assets: build
	./$(BUILD)/tools/art/make_art assets
	./$(BUILD)/tools/audio/make_sounds assets

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
