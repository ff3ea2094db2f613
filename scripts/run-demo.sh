#!/usr/bin/env bash
# Runs the command-line host on the demo project.
set -euo pipefail
build=${1:-build}
"$build/tools/kovane_hdl/kovane_hdl" --version
