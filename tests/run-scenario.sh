#!/bin/sh
# Runs one scenario headless in a fresh data directory: run-scenario.sh BINARY SCENARIO DATA_DIR
set -e
rm -rf "$3"
mkdir -p "$3"
exec "$1" --headless --data-dir "$3" --scenario "$2"
