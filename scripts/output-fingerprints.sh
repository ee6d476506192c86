#!/bin/bash
# Records what the toolchain writes for a fixed set of inputs, as one line per output file
# (its name and sha256) plus the tools' messages, so that two builds can be compared: run it
# once with the earlier build's programs and once with the new ones, then diff the two lists.
#
#   scripts/output-fingerprints.sh BIN_DIR OUT_LIST [OPTIMIZER_BENCH]
#
# BIN_DIR holds has, ostrel and hex; OPTIMIZER_BENCH, when given, is an optimizer_bench
# program whose image checksums are recorded too.
set -u
bin=$(cd "$1" && pwd)
list=$2
bench=${3:+$(realpath "$3")}
root=$(cd "$(dirname "$0")/.." && pwd)
# A fixed folder: the files record the paths of their sources.
work=/tmp/orvane-fingerprints
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# Sources: the assembler's corpus, the example, and data-heavy sources that mix what a run
# of data bytes must and must not take in.
mkdir -p "$work/src"
cp "$root"/tools/assembler/tests/data/corpus/assembler/*.s "$work/src/"
cp "$root/examples/sum.s" "$work/src/"
python3 - "$work/src" <<'EOF'
import sys, os
out = sys.argv[1]
def write(name, text):
    with open(os.path.join(out, name), "w") as f:
        f.write(text)
lines = [" .code", "start::"]
for i in range(0, 4096, 16):
    lines.append(" .byte " + ",".join(str((j * 7 + 13) & 255) for j in range(i, i + 16)))
write("bytes.s", "\n".join(lines) + "\n")
lines = [" .code", "start::"]
for i in range(0, 2048, 8):
    lines.append(" .word " + ",".join(str((j * 977 + 5) & 0xFFFF) for j in range(i, i + 8)))
write("words.s", "\n".join(lines) + "\n")
write("mixed.s", """ .code
start::
 mov #table, r5
 mov.b @r5, r6
 jmp start
table:
 .byte 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16
 .byte -1, 255, -128, 0x7f, 0, 7, 8
 .word 1, -1, 65535, 65536, 0x1234, table, start+2, $
 .byte "hello", 0, 'A', 'z'
 .long 1, 0x12345678, -2, table
 db 1,2,3
here:
 dw here, 4, 5
 .align 4
 .byte 9, 9, 9
 ds 3
 .byte 7, 8
 even
 .fill 5, 0xAB
 .byte 1
 .word 2
 .byte 3, 4
 .long 5
 .data
 .byte 10, 11, 12
 .code
 .byte 13, 14
 .data
 .byte 15
 .word lbl
lbl: .byte 16, 17, 18
 end
""")
write("preprocessed.s", "#define N 5\n#define DB .byte\n#define F(x) x\n .code\nstart::\n"
    " .byte N, 1,2\n\t.byte\t3 ,\t4   \n  \n\n DB 7,8\n .byte F\n(9)\n .byte 10 ; note\n"
    " .byte 11 /* c */ , 12\n .byte 13\r\n .word 0x1F, 0x1e1\n#if 0\n .byte 99\n#endif\n"
    " .byte __LINE__\n .byte 1,\\\n 2\n .byte 14\n\n\n\n\n\n\n\n\n\n\n .byte 15\n"
    "#line 500\n .byte 16\n .byte 17")
EOF

exec 3>"$list"
record() { # name file
    if [ -f "$2" ]; then
        echo "$1 $(sha256sum <"$2" | cut -d' ' -f1)" >&3
    else
        echo "$1 missing" >&3
    fi
}
run() { # label command...
    local label=$1
    shift
    "$@" >"$work/out.txt" 2>"$work/err.txt"
    echo "$label status $?" >&3
    sed "s#$work#WORK#g" "$work/out.txt" | sed "s/^/$label out: /" >&3
    sed "s#$work#WORK#g; s#$bin#BIN#g" "$work/err.txt" | sed "s/^/$label err: /" >&3
}

cd "$work"
for source in src/*.s; do
    name=$(basename "$source" .s)
    for flavour in plain g; do
        opts=()
        [ "$flavour" = g ] && opts=(-g)
        object="$work/$name-$flavour.hzo"
        run "has $name $flavour" "$bin/has" "${opts[@]}" "$source" -o "$object"
        record "$name-$flavour.hzo" "$object"
        [ -f "$object" ] || continue
        for link in plain g Oxa Ox Oxx; do
            lopts=()
            case $link in
            g) lopts=(-g) ;;
            Oxa) lopts=(-Oxa) ;;
            Ox) lopts=(-Ox) ;;
            Oxx) lopts=(-Oxx) ;;
            esac
            exe="$work/$name-$flavour-$link.hzx"
            run "ostrel $name $flavour $link" "$bin/ostrel" "${lopts[@]}" -TCODE=10000 -TDATA=8000 \
                -Fhzx -M"$work/$name-$flavour-$link.map" -o "$exe" "$object"
            record "$name-$flavour-$link.hzx" "$exe"
            record "$name-$flavour-$link.map" "$work/$name-$flavour-$link.map"
            for format in hex srec txt tek bin lst; do
                out="$work/$name-$flavour-$link-direct.$format"
                run "ostrel $name $flavour $link -F$format" "$bin/ostrel" "${lopts[@]}" \
                    -TCODE=10000 -TDATA=8000 -F$format -o "$out" "$object"
                record "$name-$flavour-$link-direct.$format" "$out"
            done
            [ -f "$exe" ] || continue
            for format in hex srec tek bin; do
                base="$work/$name-$flavour-$link-x$format"
                run "hex $name $flavour $link $format" "$bin/hex" -TCODE -TDATA -F$format -o "$base" "$exe"
                for f in "$base"*; do record "$(basename "$f")" "$f"; done
            done
        done
        partial="$work/$name-$flavour-r.hzo"
        run "ostrel $name $flavour -r" "$bin/ostrel" -r -o "$partial" "$object"
        record "$name-$flavour-r.hzo" "$partial"
        if [ -f "$partial" ]; then
            exe="$work/$name-$flavour-r.hzx"
            run "ostrel $name $flavour r-link" "$bin/ostrel" -TCODE=10000 -TDATA=8000 -Fhzx \
                -o "$exe" "$partial"
            record "$name-$flavour-r.hzx" "$exe"
        fi
    done
done

if [ -n "$bench" ]; then
    "$bench" --benchmark_filter=. --benchmark_min_time=0.01 --benchmark_format=csv 2>/dev/null \
        | python3 -c '
import csv, sys
rows = list(csv.reader(sys.stdin))
head = rows[0]
if "image" in head:
    i = head.index("image")
    for row in rows[1:]:
        if len(row) > i and row[i]:
            print("optimizer bench", row[0], "image", row[i])
' >&3
fi
echo "done" >&3
