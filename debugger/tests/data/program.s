; Program for the debugger's tests: two procedures and the debug I/O words.
        .code
main::  .proc
        .root
        mov.w #0x1234, &0x0200
        call #helper

        nop
loop:   jmp loop
        .endproc

helper: .proc
        .root
        push.w r4
        pop.w r4
        ret
        .endproc

        .bss
        .root
_dbgCntrlWord:: .ds 2
_dbgCommWord::  .ds 2
