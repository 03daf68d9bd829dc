# make run          installs what building and running need, builds the agent and starts it
#                   (with no display: a demonstration on a private X server, see scripts/demo)
# make test         installs what is missing, builds and runs every test, then again under ASan+UBSan
# make screenshots  writes a PNG of every window into docs/screenshots/
# make package      builds a Debian package of the program (CPack)
JOBS ?= 2
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: deps deps-run deps-bench configure build run test test-fast test-asan bench screenshots package clean

deps:
	@scripts/install-deps test

deps-run:
	@scripts/install-deps run

deps-bench:
	@scripts/install-deps bench

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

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

bench: deps-bench build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || true; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
