# make run          installs what building and running need, builds the agent and starts it
#                   (with no display: a demonstration on a private X server, see scripts/demo)
# make test         installs what is missing, builds and runs every test, then again under ASan+UBSan
# make screenshots  writes a PNG of every window into docs/screenshots/
# make package      builds a Debian package of the program (CPack)
# make fuzz         builds the libFuzzer harnesses with clang and runs each for FUZZ_SECONDS, then
#                   the no-stuck-keys property test over STUCK_KEY_SEQUENCES sequences
JOBS ?= 2
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
STUCK_KEY_SEQUENCES ?= 100000
FUZZERS := $(filter-out CorpusRunner,$(basename $(notdir $(wildcard fuzz/*.cpp))))

.PHONY: deps deps-run deps-bench deps-fuzz configure build run test test-fast test-asan fuzz bench screenshots package clean

deps:
	@scripts/install-deps test

deps-run:
	@scripts/install-deps run

deps-bench:
	@scripts/install-deps bench

deps-fuzz:
	@scripts/install-deps fuzz

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(FUZZ_BUILD)/CMakeCache.txt:
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTREL_FUZZ=ON \
	  -DQUINTREL_BUILD_BENCH=OFF -DQUINTREL_QT=OFF

# The sanitizer tree leaves the Qt views out: they cost build time and test the toolkit more
# than our code, which the plain tree's Qt tests cover.
$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUINTREL_SANITIZE=ON -DQUINTREL_BUILD_BENCH=OFF -DQUINTREL_QT=OFF

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps-run $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DQUINTREL_QT=ON
	cmake --build $(BUILD) -j $(JOBS) --target quintrel quintrel-launcher quintrel-defaults
	@scripts/run $(BUILD)

screenshots: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DQUINTREL_QT=ON
	cmake --build $(BUILD) -j $(JOBS) --target quintrel
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/quintrel --screenshots docs/screenshots
	@echo "Screenshots in docs/screenshots/"

package: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DQUINTREL_QT=ON
	cmake --build $(BUILD) -j $(JOBS) --target quintrel quintrel-launcher quintrel-defaults
	cd $(BUILD) && cpack -G DEB

test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-fast test-asan

# Each harness grows its own corpus in $(FUZZ_BUILD)/corpus/<name> from the checked-in seeds in
# fuzz/corpus/<name>; a crash is saved as $(FUZZ_BUILD)/crashes/<name>-crash-<hash>.
fuzz: deps-fuzz $(FUZZ_BUILD)/CMakeCache.txt build
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/crashes $(FUZZ_BUILD)/logs
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
	  if $(FUZZ_BUILD)/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 -print_final_stats=1 \
	      -artifact_prefix=$(FUZZ_BUILD)/crashes/$$f- $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f \
	      >$(FUZZ_BUILD)/logs/$$f.log 2>&1; then \
	    echo "fuzz_$$f: $$(grep -h number_of_executed_units $(FUZZ_BUILD)/logs/$$f.log)"; \
	  else \
	    tail -n 40 $(FUZZ_BUILD)/logs/$$f.log; echo "fuzz_$$f failed (log: $(FUZZ_BUILD)/logs/$$f.log)"; exit 1; \
	  fi; \
	done
	QUINTREL_STUCK_KEY_SEQUENCES=$(STUCK_KEY_SEQUENCES) $(BUILD)/tests/keyboard/quintrel_keyboard_tests \
	  --gtest_filter='StuckKeys*' --gtest_brief=1

bench: deps-bench build
	@for b in $(BUILD)/bench/*/bench_*; do "$$b" || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
