#!/usr/bin/env bash
# Quillhaven set-up on a Debian 12 machine.
#   ./setup.sh run    build Release, install the VST3 and LV2 bundles, render a demo WAV
#   ./setup.sh test   build the test build and run the whole test suite
#   ./setup.sh sanitize
#                     the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
#                     the concurrency tests under ThreadSanitizer (build folders of their own)
#   ./setup.sh fuzz [seconds]
#                     build the fuzz targets with clang and run each for the given time
#                     (60 by default) from its seeds; tests/fuzz/run.sh runs longer ones
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

packages=(build-essential cmake ninja-build pkg-config ccache
          juce-modules-source juce-tools lv2-dev lilv-utils
          libgtest-dev libbenchmark-dev xvfb xauth x11-utils xdotool
          clang libclang-rt-dev)

install_packages()
{
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

jobs="${QUILLHAVEN_JOBS:-$(nproc)}"

# The tests whose threads meet: the ones ThreadSanitizer runs (the concurrency tests, and
# the delay's and reverb's lines handed between the audio thread and the thread that
# makes them).
# Their LV2 forms are left out there: JUCE's LV2 host reads the plug-in's port buffers
# for a state save while the audio thread writes them (lilv_state_new_from_instance), a
# race on the host's side.
concurrency_tests='Concurrency|DelayLines'
concurrency_exclusions='Concurrency.*/Lv2'

# A sanitizer build of the test suite in its own folder: configure, build the given
# target (all when empty), run the tests ctest's further arguments select.
sanitizer_suite()
{
    local folder="$1" sanitizers="$2" target="$3"
    shift 3
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLHAVEN_SANITIZE="$sanitizers"
    cmake --build "$folder" --parallel "$jobs" ${target:+--target "$target"}
    ctest --test-dir "$folder" --output-on-failure --parallel "$jobs" "$@"
}

case "${1:-}" in
    run)
        install_packages
        cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLHAVEN_TESTS=OFF
        cmake --build build/release --parallel "$jobs"
        artefacts=build/release/plugins/Quillhaven/Quillhaven_artefacts/Release
        mkdir -p "$HOME/.vst3" "$HOME/.lv2"
        rm -rf "$HOME/.vst3/Quillhaven.vst3" "$HOME/.lv2/Quillhaven.lv2"
        cp -r "$artefacts/VST3/Quillhaven.vst3" "$HOME/.vst3/"
        cp -r "$artefacts/LV2/Quillhaven.lv2" "$HOME/.lv2/"
        echo "Installed $HOME/.vst3/Quillhaven.vst3 and $HOME/.lv2/Quillhaven.lv2"
        build/release/tools/quillhaven-host render --out quillhaven-demo.wav
        echo "Standalone: $artefacts/Standalone/Quillhaven"
        ;;
    test)
        install_packages
        cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug
        cmake --build build/test --parallel "$jobs"
        ctest --test-dir build/test --output-on-failure --parallel "$jobs"
        ;;
    sanitize)
        install_packages
        # The test program carries its sanitizer settings: any finding fails its test.
        sanitizer_suite build/asan address,undefined ""
        sanitizer_suite build/tsan thread QuillhavenTests -R "$concurrency_tests" -E "$concurrency_exclusions"
        ;;
    fuzz)
        install_packages
        cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
              -DQUILLHAVEN_FUZZ=ON -DQUILLHAVEN_TESTS=OFF
        cmake --build build/fuzz --parallel "$jobs" --target quillhaven-fuzz
        tests/fuzz/run.sh build/fuzz -max_total_time="${2:-60}"
        ;;
    *)
        echo "usage: $0 run|test|sanitize|fuzz [seconds]" >&2
        exit 2
        ;;
esac
