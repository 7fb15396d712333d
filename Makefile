# make run: install what is missing, build, open the program on the sample data.
# make test: install what is missing, build, run every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
KT_WERROR ?= OFF
SAMPLE_DIR := $(BUILD_DIR)/sample

.PHONY: all deps build test run sample bench fuzz package windows clean

all: build

deps:
	@scripts/install-deps

build: deps
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(BUILD_DIR) -G Ninja \
	    -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKT_WERROR=$(KT_WERROR)
	@cmake --build $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j2

sample: build
	@if [ -x $(BUILD_DIR)/bin/kt2710-sampledata ]; then \
	    $(BUILD_DIR)/bin/kt2710-sampledata $(SAMPLE_DIR) >/dev/null; else mkdir -p $(SAMPLE_DIR); fi

run: sample
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	    echo "No display found. To run the program under Xvfb:"; \
	    echo "  cd $(SAMPLE_DIR) && xvfb-run -a -s '-screen 0 1024x768x24' ../bin/kt2710"; \
	    exit 1; fi
	@cd $(SAMPLE_DIR) && ../bin/kt2710

bench: build
	@[ -x $(BUILD_DIR)/bin/kt2710-bench ] && $(BUILD_DIR)/bin/kt2710-bench || echo "no benchmark built"

# The reader's fuzzer (clang, libFuzzer) for FUZZ_SECONDS; found inputs go to build-fuzz/found.
FUZZ_SECONDS ?= 60
fuzz: deps
	@[ -f build-fuzz/CMakeCache.txt ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
	    -DKT_FUZZ=ON -DKT_BUILD_UI=OFF
	@cmake --build build-fuzz --target kt2710-reader-fuzz
	@mkdir -p build-fuzz/found
	build-fuzz/bin/kt2710-reader-fuzz build-fuzz/found fuzz/corpus/reader \
	    -max_total_time=$(FUZZ_SECONDS) -malloc_limit_mb=64

# The Debian package $(BUILD_DIR)/kt2710_VERSION_ARCH.deb, then its checks (scripts/check-package).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB >/dev/null
	@scripts/check-package $(BUILD_DIR)

# kt2710-translate and its tests for 64-bit Windows (MinGW-w64), the tests run under Wine; then
# the Windows and Linux programs' outputs compared, and the zip for Windows users.
WIN_BUILD_DIR ?= build-windows
windows: build
	@scripts/install-deps windows
	@[ -f $(WIN_BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(WIN_BUILD_DIR) -G Ninja \
	    --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
	    -DKT_WERROR=$(KT_WERROR) -DKT_BUILD_UI=OFF -DKT_GTEST_SOURCE=/usr/src/googletest
	@cmake --build $(WIN_BUILD_DIR)
	@cd $(WIN_BUILD_DIR) && ctest --output-on-failure -j2
	@scripts/compare-windows $(BUILD_DIR) $(WIN_BUILD_DIR)
	@scripts/windows-zip $(WIN_BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-fuzz $(WIN_BUILD_DIR)
