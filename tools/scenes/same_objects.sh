#!/bin/sh
# Whether two assets folders load the same worlds: lists every object, component and field of
# each world scene as the game loads it (references as paths) from both, and diffs the lists.
#
#   tools/scenes/same_objects.sh OLD_ASSETS NEW_ASSETS [HAULAGE_BINARY]
#
# Exit 0 when every world lists the same; the lists stay in a temporary folder for a look.
set -eu
old=$1
new=$2
game=${3:-build/dev/haulage}
out=$(mktemp -d)
status=0
for index in 2 3 4; do
    printf 'load %s\nframes 1\nprint scene\n' "$index" >"$out/list.hscript"
    for side in old new; do
        eval dir=\$$side
        if ! "$game" script --assets "$dir" "$out/list.hscript" >"$out/$side-$index.txt" 2>"$out/$side-$index.log"; then
            echo "scene $index does not load from $dir:" >&2
            cat "$out/$side-$index.log" >&2
            status=1
        fi
    done
    if cmp -s "$out/old-$index.txt" "$out/new-$index.txt"; then
        echo "scene $index: the same ($(wc -l <"$out/new-$index.txt") lines listed)"
    else
        echo "scene $index: differs (diff $out/old-$index.txt $out/new-$index.txt)"
        status=1
    fi
done
exit $status
