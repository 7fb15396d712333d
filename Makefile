# make run: install what is missing, build, open the program on the sample data.
# make test: install what is missing, build, run every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
KT_WERROR ?= OFF
SAMPLE_DIR := $(BUILD_DIR)/sample

.PHONY: all deps build test run sample bench fuzz clean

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

clean:
	rm -rf $(BUILD_DIR) build-fuzz
