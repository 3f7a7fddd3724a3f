# make run: set up, build and run the headless host on the sample content.
# make test: set up, build and run every test through CTest.
PRESET ?= debug
CONTENT ?= content/sample
# Sanitized battle sources take up to 2.5 GB each to compile: bound the jobs by memory as well as cores.
JOBS ?= $(shell scripts/build-jobs)

.PHONY: setup configure build run test bench clean

setup:
	@scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	build/$(PRESET)/apps/host $(CONTENT)

test: build
	ctest --preset $(PRESET)

bench:
	@$(MAKE) build PRESET=release
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
