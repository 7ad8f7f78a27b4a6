# make run   - install what is missing, build, run the show in a window
# make test  - install what is missing, build, run every test
# make bench - the benchmarks, modplay against openmpt123, whole captures, window runs and --video
# make sanitize - every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# make web   - the show as a web page in build-web/ (emscripten)
# make serve - that page on http://localhost:8000/ (python3's http.server)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
WEB_BUILD ?= build-web
PORT ?= 8000
JOBS  ?= $(shell nproc)
# The build's own makes would name every folder they enter and leave.
MAKEFLAGS += --no-print-directory

.PHONY: all setup configure build run test sanitize bench previews web serve clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DINTRO_WEB_BUILD=$(CURDIR)/$(WEB_BUILD) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/intro

# The page is built after the native build, whose tools it needs.
test: build
	@$(MAKE) web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0

sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_BENCHMARKS=OFF -DINTRO_WEB_TESTS=OFF \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" >/dev/null
	@$(SANITIZER_OPTIONS) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_OPTIONS) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@$(MAKE) web
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	./$(BUILD)/bench/machine/machine_bench
	./$(BUILD)/bench/music/card_bench
	./$(BUILD)/bench/gfx/gfx_bench
	bash bench/show/show_bench.sh $(BUILD)/intro
	./$(BUILD)/bench/scenes/scenes_bench
	./$(BUILD)/bench/objects/objects_bench
	cmake --build $(BUILD) --target player_bench
	./$(BUILD)/bench/host/host_bench
	./$(BUILD)/bench/host/seek_bench
	cmake --build $(BUILD) --target capture_bench
	cmake --build $(BUILD) --target window_bench
	./$(BUILD)/bench/host/video_bench $(BUILD)/video_bench.mp4
	python3 bench/web/page_bench.py $(WEB_BUILD)

# The page: the native build's tools make the artwork and the object files,
# then emscripten builds the show around them.
web: configure
	@cmake --build $(BUILD) --target assets object_files -j $(JOBS)
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DINTRO_NATIVE_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "The show is at http://localhost:$(PORT)/ (Ctrl-C ends)"
	@python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WEB_BUILD)
