# The two set-up commands: `make run` builds and starts the program, `make test` builds and runs
# every test. Both install missing Debian packages first.
BUILD := build
SANITIZED_BUILD := build-asan
JOBS ?= $(shell nproc)

.PHONY: run test dependencies build sanitized-build clean

dependencies:
	@sh tools/install_dependencies.sh

build: dependencies
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

sanitized-build: dependencies
	@cmake -S . -B $(SANITIZED_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDINOSAURS_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZED_BUILD) -j$(JOBS)

# The program reads its drawings and its sound from the current folder and writes its scene
# file and printer output there: play/ holds them.
run: build
	@mkdir -p play
	@cp -f data/*.dot data/*.v8 play/
	@cd play && ../$(BUILD)/dinosaurs

test: build sanitized-build
	@ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	@ctest --test-dir $(SANITIZED_BUILD) --output-on-failure -j$(JOBS)

clean:
	@rm -rf $(BUILD) $(SANITIZED_BUILD)
