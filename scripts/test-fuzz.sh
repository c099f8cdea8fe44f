#!/usr/bin/env bash
# Runs every fuzz target for 30 seconds; fails on any crash, timeout or
# sanitizer report.
set -euo pipefail
exec "$(dirname "$0")/fuzz.sh" 30
