#!/bin/sh
# Runs test.js (VS Code's DebugClient driving q9run --dap) on fix.c and the
# kit's debugger exercise src/sort_fault.c, compiled as q9dev compiles them
# with q9cc -g. Exit 77 (skipped) when node or the npm
# package is missing: npm ci --prefix tests/debug/dap_client installs it.
here=$(cd "$(dirname "$0")" && pwd)
node=${Q9_NODE:-node}
if ! command -v "$node" >/dev/null 2>&1 || [ "$node" = "Q9_NODE-NOTFOUND" ]; then
  echo "skipped: node is not installed"
  exit 77
fi
if [ ! -d "$here/node_modules/@vscode/debugadapter-testsupport" ]; then
  echo "skipped: @vscode/debugadapter-testsupport is missing; run: npm ci --prefix tests/debug/dap_client"
  exit 77
fi
set -e
rm -rf "$Q9_WORK"
mkdir -p "$Q9_WORK"
cp "$here/fix.c" "${Q9_KIT_SOURCES}src/sort_fault.c" "$Q9_WORK/"
cd "$Q9_WORK"
for name in fix sort_fault; do
  "${Q9_KIT_DIR}q9cpp" -I"${Q9_KIT_SOURCES}include" -o"$name.i\$" "$name.c"
  "${Q9_KIT_DIR}q9cc" -g -o"$name.o\$" "$name.i\$"
done
exec "$node" "$here/test.js"
