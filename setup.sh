#!/usr/bin/env bash
# Quillhaven set-up on a Debian 12 machine.
#   ./setup.sh run    build Release, install the VST3 and LV2 bundles, render a demo WAV
#   ./setup.sh test   build the test build and run the whole test suite
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

packages=(build-essential cmake ninja-build pkg-config ccache
          juce-modules-source juce-tools lv2-dev lilv-utils
          libgtest-dev libbenchmark-dev xvfb xauth x11-utils)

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

jobs="$(nproc)"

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
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
