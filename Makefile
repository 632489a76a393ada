# Two commands for a fresh Debian 12 or 13 machine: `make run` and `make test`.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DORVALLO_WERROR=ON
endif

# The sanitizer build reports any leak, overflow or undefined behaviour as a failure; only
# system libraries' process-lifetime caches are suppressed (tests/sanitizer.supp).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer.supp:print_suppressions=0

.PHONY: all help deps configure build run test test-sanitized test-fresh fuzz bench package windows test-windows clean

all: build

help:
	@echo "make run            install what is missing, build, start the program"
	@echo "make test           install, build, every test; again with sanitizers; a short fuzz run"
	@echo "make build          build into $(BUILD_DIR)/ (the program is $(BUILD_DIR)/orvallo)"
	@echo "make deps           install the missing Debian packages"
	@echo "make test-sanitized every test, built with AddressSanitizer and UBSan ($(ASAN_DIR)/)"
	@echo "make test-fresh     the README's set-up on fresh minimal Debian roots (as root; long)"
	@echo "make fuzz           every fuzz target for ten million inputs"
	@echo "make bench          speed, start-up, memory and responsiveness, one table"
	@echo "make package        the .deb in $(BUILD_DIR)/"
	@echo "make windows        the Windows build, zip and installer (needs scripts/build-windows-qt)"
	@echo "make test-windows   the Windows build's tests and programs under Wine"
	@echo "make clean          remove every build folder"

deps:
	@scripts/install-deps

# CMake's configure output is shown only when the configure fails.
QUIET_CONFIGURE = out=$$(cmake $(1) 2>&1) || { printf '%s\n' "$$out" >&2; exit 1; }

configure: deps
	@$(call QUIET_CONFIGURE,-S . -B $(BUILD_DIR) $(CMAKE_FLAGS))

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/orvallo

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitized
	@# A short, bounded run of every fuzz target; `make fuzz` runs them for real.
	JOBS=$(JOBS) fuzz/run 20000

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitized: deps
	@$(call QUIET_CONFIGURE,-S . -B $(ASAN_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DORVALLO_SANITIZE=ON)
	@$(SANITIZER_ENV) cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The README's set-up on fresh, minimal Debian 12 and 13 roots (DEBIAN=12 or DEBIAN=13: that one
# alone), as a user with sudo and one without (scripts/try-fresh-debian). Needs root and Debian's
# package archive; about 25 minutes a release, most of it the build. Never part of `make test`.
test-fresh:
	scripts/try-fresh-debian

# Every fuzz target for ten million inputs (an hour or two on two cores).
fuzz: deps
	JOBS=$(JOBS) fuzz/run 10000000

# Speed, start-up, memory and responsiveness in an optimised build of their own (build-bench),
# printed as one table of medians; never part of `make test`.
bench: deps
	@bench/run

# An installable .deb in build/.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Windows, cross-built with MinGW-w64 against the Qt that scripts/build-windows-qt caches (its
# first run takes over an hour): build-windows/dist/ with the DLLs, a zip and an installer.
windows:
	@scripts/build-windows

# The Windows build's tests under Wine 10 (in a Debian 13 root that scripts/build-wine-root makes
# once), then its programs against the tracker emulator through Wine COM ports, its window on a
# private X display and its installer. Never part of `make test`.
test-windows: build windows
	@scripts/build-wine-root
	@scripts/test-windows

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) build-fuzz build-bench build-windows
