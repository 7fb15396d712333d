# make run: install what is missing, build, open the program on the sample data.
# make test: install what is missing, build, run every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
KT_WERROR ?= OFF
SAMPLE_DIR := $(BUILD_DIR)/sample
# ccache, where installed, spares rebuilds between folders and build kinds.
CCACHE_FLAG := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# $(call configure,DIR,CMAKE OPTIONS[,ENVIRONMENT]): configures DIR when it has no cache yet or
# when the options differ from those it was last configured with (a later KT_WERROR=ON, say);
# the options are kept in DIR/kt-configure-options.
define configure
	@opts='$(strip $(2))'; stamp='$(1)/kt-configure-options'; \
	if [ ! -f '$(1)/CMakeCache.txt' ] || [ "$$(cat "$$stamp" 2>/dev/null)" != "$$opts" ]; then \
	    $(3) cmake -S . -B '$(1)' -G Ninja $$opts && printf '%s' "$$opts" > "$$stamp"; fi
endef

.PHONY: all deps build test run sample bench fuzz sanitize package windows windows-build clean

all: build

deps:
	@scripts/install-deps

build: deps
	$(call configure,$(BUILD_DIR),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKT_WERROR=$(KT_WERROR) \
	    $(CCACHE_FLAG))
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

# Each fuzzer (clang, libFuzzer) for FUZZ_SECONDS, one after the other: the reader, setup-file
# loading, the DOF labelling model, the writers, and the readers of written files and tables.
# New inputs go to build-fuzz/found/NAME; -max_len lets an input reach the longest data block
# (512 + 8 x 32767 bytes and a few more).
# The writers build and read back a whole file per input: first at a size that runs them fast
# (a data block of a few hundred points), then once more at the longest block.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := reader setup labelling writers outputs
FUZZ_RUNS := reader:263000 setup:263000 labelling:4096 writers:4096 writers:263000 outputs:65536
fuzz: deps
	$(call configure,build-fuzz,-DKT_FUZZ=ON -DKT_BUILD_UI=OFF -DKT_WERROR=$(KT_WERROR), \
	    CC=clang CXX=clang++)
	@cmake --build build-fuzz --target $(FUZZ_TARGETS:%=kt2710-%-fuzz)
	@set -e; for run in $(FUZZ_RUNS); do \
	    t=$${run%%:*}; len=$${run#*:}; \
	    mkdir -p build-fuzz/found/$$t; \
	    echo "== $$t, inputs up to $$len bytes"; \
	    build-fuzz/bin/kt2710-$$t-fuzz build-fuzz/found/$$t fuzz/corpus/$$t \
	        -max_total_time=$(FUZZ_SECONDS) -max_len=$$len -malloc_limit_mb=256 -timeout=10 \
	        -print_final_stats=1; \
	done

# Every test and every fuzz corpus replay built with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize; the first report fails the test that made it.
# Leaks that belong to Qt and fontconfig, not to us, are listed in tests/lsan.supp.
SANITIZE_DIR := build-sanitize
SANITIZE_ENV := \
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
sanitize: deps
	$(call configure,$(SANITIZE_DIR),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_SANITIZE=ON \
	    -DKT_WERROR=$(KT_WERROR) $(CCACHE_FLAG),CC=clang-14 CXX=clang++-14)
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_DIR)
	@cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j2

# The Debian package $(BUILD_DIR)/kt2710_VERSION_ARCH.deb, then its checks (scripts/check-package).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB >/dev/null
	@scripts/check-package $(BUILD_DIR)

# The Windows build (MinGW-w64, in $(WIN_BUILD_DIR)): the desktop program, kt2710-translate,
# the sample generator and every test, the tests run under Wine (the window tests on Qt's
# windows platform, under Xvfb); then the Windows and Linux translators' outputs compared, the
# zip and the MSI, and the MSI installed and removed under Wine. Qt for MinGW comes from
# scripts/qt-windows: the cache, else the packed build in ../shared/qt-windows/, else a build
# from Debian's source package (about half an hour, once).
WIN_BUILD_DIR ?= build-windows
windows: build
	@scripts/install-deps windows
	@qt=$$(scripts/qt-windows) && $(MAKE) --no-print-directory windows-build WIN_QT="$$qt"

windows-build:
	$(call configure,$(WIN_BUILD_DIR),--toolchain cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DKT_WERROR=$(KT_WERROR) -DKT_BUILD_UI=ON \
	    -DKT_QT_WINDOWS=$(WIN_QT) -DKT_GTEST_SOURCE=/usr/src/googletest $(CCACHE_FLAG))
	@cmake --build $(WIN_BUILD_DIR)
	@scripts/wine-tests $(WIN_BUILD_DIR)
	@scripts/compare-windows $(BUILD_DIR) $(WIN_BUILD_DIR)
	@scripts/windows-zip $(WIN_BUILD_DIR)
	@scripts/windows-msi $(WIN_BUILD_DIR)
	@scripts/check-msi $(WIN_BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-fuzz $(SANITIZE_DIR) $(WIN_BUILD_DIR)
