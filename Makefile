# The two set-up commands: `make run` builds and starts the program, `make test` builds and runs
# every test. Both install missing Debian packages first. `make package` builds the Debian
# package into build/package/, `make web` the web page into build-web/.
BUILD := build
SANITIZED_BUILD := build-asan
WEB_BUILD := build-web
WEB_CMAKE_BUILD := build-emscripten
WEB_PORT ?= 8000
JOBS ?= $(shell nproc)
# The builds' own makes need not announce every folder they enter.
MAKEFLAGS += --no-print-directory

.PHONY: run test dependencies test-dependencies configure build program sanitized-build package \
	clean web web-serve web-dependencies web-test-dependencies

dependencies:
	@sh tools/install_dependencies.sh

test-dependencies:
	@sh tools/install_dependencies.sh test

configure: dependencies
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Just the program and what it needs, with the compiler's output kept in a log unless it fails.
program: configure
	@echo "Building the program (a minute or two the first time)..."
	@cmake --build $(BUILD) -j$(JOBS) --target dinosaurs >$(BUILD)/program-build.log 2>&1 || \
		{ cat $(BUILD)/program-build.log; exit 1; }

sanitized-build: dependencies
	@cmake -S . -B $(SANITIZED_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDINOSAURS_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZED_BUILD) -j$(JOBS)

# The program reads its drawings and its sound from the current folder and writes its scene
# file and printer output there: play/ holds them.
run: program
	@mkdir -p play
	@cp -f data/*.dot data/*.v8 play/
	@cd play && ../$(BUILD)/dinosaurs

# The Debian package: the program, its data and the files around it (package/), made by CPack.
package: configure
	@cmake --build $(BUILD) -j$(JOBS) --target dinosaurs package_files
	@cd $(BUILD) && cpack >/dev/null
	@ls $(BUILD)/package/*.deb

# The browser test (tests/web/) runs with the others; its set-up adds Chromium and emscripten.
# The package's tests (tests/package/) build and check the package themselves.
test: test-dependencies build sanitized-build web-test-dependencies
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	@ctest --test-dir $(SANITIZED_BUILD) --output-on-failure -j$(JOBS)

clean:
	@rm -rf $(BUILD) $(SANITIZED_BUILD) $(WEB_BUILD) $(WEB_CMAKE_BUILD)

# The program in a web page: `make web` builds it into build-web/ with emscripten, `make
# web-serve` serves it on this machine. They need emscripten, not SDL2; the browser test also
# needs Chromium and its npm packages.
web-dependencies:
	@sh tools/install_web_dependencies.sh

web-test-dependencies:
	@sh tools/install_web_dependencies.sh test

web: web-dependencies
	@sh tools/build_web.sh $(WEB_BUILD) $(WEB_CMAKE_BUILD)

web-serve: web
	@echo "The program is at http://localhost:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)
