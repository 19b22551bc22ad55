# ORVELA Timer: `make run` starts the program, `make test` runs every test (the Linux program's,
# then the Windows build's under Wine), `make windows` builds the Windows program and its zip.
# All install what is missing first (Debian packages, JUCE 8, mingw-w64's headers); later runs
# skip that.

BUILD_DIR ?= build
WINDOWS_BUILD_DIR ?= build-windows
DURATION ?= 600
PREFIX ?= /usr/local
SETUP_STAMP := .deps/setup.stamp

.PHONY: all setup configure build run test test-linux test-windows windows bench soak fuzz install package clean

all: build

setup: $(SETUP_STAMP)

$(SETUP_STAMP): scripts/setup.sh scripts/debian13-apt.sh scripts/fetch-juce.sh scripts/fetch-mingw-headers.sh $(wildcard patches/*.patch)
	bash scripts/setup.sh
	@mkdir -p $(dir $@) && touch $@

configure: $(BUILD_DIR)/build.ninja

$(BUILD_DIR)/build.ninja: $(SETUP_STAMP)
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR)

run: build
	bash scripts/run.sh $(BUILD_DIR)/orvela-timer

test: test-linux test-windows

test-linux: build
	bash scripts/with-display.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j 2

# The Windows build, cross-compiled with MinGW-w64; its tests run under Wine.
$(WINDOWS_BUILD_DIR)/build.ninja: $(SETUP_STAMP)
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

windows: $(WINDOWS_BUILD_DIR)/build.ninja
	cmake --build $(WINDOWS_BUILD_DIR)
	cd $(WINDOWS_BUILD_DIR) && cpack

test-windows: windows
	bash scripts/with-display.sh ctest --test-dir $(WINDOWS_BUILD_DIR) --output-on-failure -j 2

bench: build
	bash scripts/with-display.sh bash scripts/bench.sh $(BUILD_DIR)

# Not part of `make test`: 16 processes driven at random for DURATION seconds (default 600).
soak: build
	python3 scripts/soak.py $(BUILD_DIR)/orvela-timer --duration $(DURATION)

fuzz: setup
	bash scripts/fuzz.sh

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cd $(BUILD_DIR) && cpack

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_BUILD_DIR)
