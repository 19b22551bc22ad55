# ORVELA Timer: `make run` starts the program, `make test` runs every test.
# Both install what is missing first (Debian packages and JUCE 8); later runs skip that.

BUILD_DIR ?= build
DURATION ?= 600
PREFIX ?= /usr/local
SETUP_STAMP := .deps/setup.stamp

.PHONY: all setup configure build run test bench soak fuzz install package clean

all: build

setup: $(SETUP_STAMP)

$(SETUP_STAMP): scripts/setup.sh scripts/fetch-juce.sh $(wildcard patches/*.patch)
	bash scripts/setup.sh
	@mkdir -p $(dir $@) && touch $@

configure: $(BUILD_DIR)/build.ninja

$(BUILD_DIR)/build.ninja: $(SETUP_STAMP)
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR)

run: build
	bash scripts/run.sh $(BUILD_DIR)/orvela-timer

test: build
	bash scripts/with-display.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j 2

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
	rm -rf $(BUILD_DIR)
