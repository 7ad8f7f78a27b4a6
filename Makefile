# make run   - install what is missing, build, run the show in a window
# make test  - install what is missing, build, run every test
# make bench - the benchmarks, modplay against openmpt123, whole captures and window runs
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all setup configure build run test bench previews clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/intro

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	./$(BUILD)/bench/machine/machine_bench
	./$(BUILD)/bench/music/card_bench
	cmake --build $(BUILD) --target player_bench
	./$(BUILD)/bench/host/host_bench
	cmake --build $(BUILD) --target capture_bench
	cmake --build $(BUILD) --target window_bench

clean:
	rm -rf $(BUILD)
