#!/bin/bash
# The committed keys table equals what docs/make-keys-table makes from the sources now.
# Usage: check_keys_table.sh
set -u
DOCS=$(cd "$(dirname "$0")/../../../docs" && pwd)
T=$(mktemp -d /tmp/quen-docs-keys-XXXXXX)
trap 'rm -rf "$T"' EXIT
python3 "$DOCS/make-keys-table" "$T/keys.md" || exit 1
if ! diff -u "$DOCS/keys.md" "$T/keys.md"; then
    echo "FAIL: docs/keys.md differs from the sources: run docs/make-keys-table"
    exit 1
fi
# The table holds every part it is made of.
for section in 'Shortcut keys' 'Menus' 'View windows' 'Directory windows' 'Editor windows' \
    'Dialogs' "Each dialog's letters"; do
    grep -q "^## $section" "$T/keys.md" || { echo "FAIL: no section $section"; exit 1; }
done
