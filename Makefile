# make          - install what the show needs, build everything that can be built with it
# make run      - install what the show needs, build the show and what installs with it, play it in a window
# make test     - install what the tests need, build everything, run every test
# make bench    - the benchmarks, modplay against openmpt123, whole captures, window runs and --video
# make sanitize - every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# make clang    - the whole tree built with clang, warnings as errors, in build-clang/
# make fuzz     - the fuzz targets, built with clang, each run for FUZZ_SECONDS (default 60)
# make package  - the Debian packages, build/daybreak_<version>_amd64.deb and build/modplay_<version>_amd64.deb
# make docs     - docs/show.png, the README's picture, from a capture of the show
# make web      - the show as a web page: build-web/site/ holds the page's files
# make serve    - that page on http://localhost:8000/ (PORT=8080 for another port, HOST=0.0.0.0 for the network)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
CLANG_BUILD ?= build-clang
WEB_BUILD ?= build-web
PORT ?= 8000
HOST ?= 127.0.0.1
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS  ?= $(shell nproc)
# The build's own makes would name every folder they enter and leave.
MAKEFLAGS += --no-print-directory

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DINTRO_WEB_BUILD=$(CURDIR)/$(WEB_BUILD) >/dev/null

.PHONY: all setup build run test sanitize clang fuzz bench package docs web serve previews clean

all: build

# What the tests, the benchmarks and the page need.
setup:
	@bash scripts/setup.sh test

# With only the show's packages the tests and the benchmarks are left out.
build:
	@bash scripts/setup.sh show
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

# Only the show, and what cmake --install puts beside it.
run:
	@bash scripts/setup.sh show
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target show
	$(BUILD)/daybreak

# The page is built after the native build, whose tools it needs.
test: setup
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)
	@$(MAKE) web
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

# Debian asks for a maintainer, and none is made up: without one it stops here.
package:
	@bash scripts/setup.sh package
	@sh packaging/maintainer.sh . >/dev/null
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target show
	cd $(BUILD) && cpack

docs:
	@bash scripts/setup.sh show
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target docs

clang:
	@bash scripts/setup.sh clang
	@cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(CLANG_BUILD) -j $(JOBS)

SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0

sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_BENCHMARKS=OFF -DINTRO_WEB_TESTS=OFF \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" >/dev/null
	@$(SANITIZER_OPTIONS) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_OPTIONS) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --no-tests=error -j $(JOBS)

fuzz:
	@bash scripts/setup.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DINTRO_FUZZ=ON \
	  -DINTRO_BENCHMARKS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target object_fuzz module_fuzz
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: setup
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)
	@$(MAKE) web
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	./$(BUILD)/bench/machine/machine_bench
	./$(BUILD)/bench/music/card_bench
	./$(BUILD)/bench/gfx/gfx_bench
	bash bench/show/show_bench.sh $(BUILD)/daybreak
	./$(BUILD)/bench/scenes/scenes_bench
	./$(BUILD)/bench/objects/objects_bench
	cmake --build $(BUILD) --target player_bench
	cmake --build $(BUILD) --target stems_bench
	./$(BUILD)/bench/host/host_bench
	./$(BUILD)/bench/host/seek_bench
	./$(BUILD)/bench/driver/keyframe_bench
	cmake --build $(BUILD) --target capture_bench
	cmake --build $(BUILD) --target window_bench
	./$(BUILD)/bench/host/video_bench $(BUILD)/video_bench.mp4
	node --no-experimental-fetch $(WEB_BUILD)/replay_bench.js
	python3 bench/web/page_bench.py $(WEB_BUILD)/site $(BUILD)/daybreak

# The page: the native build's tools make the artwork and the object files,
# then emscripten builds the show around them.
web:
	@bash scripts/setup.sh web
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target assets object_files icon
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DINTRO_NATIVE_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@cmake --build $(WEB_BUILD) -j $(JOBS)

# The build says nothing unless it fails, so that the address comes last and alone.
serve:
	@bash scripts/setup.sh web
	@mkdir -p $(WEB_BUILD)
	@$(MAKE) web >$(WEB_BUILD)/web.log 2>&1 || { cat $(WEB_BUILD)/web.log; exit 1; }
	@python3 scripts/serve.py $(WEB_BUILD)/site $(PORT) $(HOST)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(CLANG_BUILD) $(WEB_BUILD) $(FUZZ_BUILD)
