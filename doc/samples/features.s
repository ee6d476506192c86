; Shows the assembler's macros, repetition, conditions, structures and storage.
#define COUNT 3
LIMIT   .equ    5

addtwice .macro value
        add.w   value, r4
        add.w   value, r4
        .endm

point   .struc
px      .field  WORD
py      .field  WORD
        .endstruc

        .code
start::
        mov.w   #COUNT, r4
        addtwice #LIMIT
        .rept   2
        inc.w   r4
        .endr
        .if     LIMIT > 4
        nop
        .else
        clr.w   r4
        .endif
        mov.w   #py, r5
done:   jmp     done

        .data
table:  .db     1, 2, 3
        .dw     0x1234, (1 << 3) | 0b101
        .dl     0x12345678

        .bss
flags:  .ds.b   2
words:  .ds.w   4
longs:  .ds.l   1
