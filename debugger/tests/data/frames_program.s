; Program for the frame and evaluation tests: main calls outer, outer calls inner; each
; writes a word of .bss on the way, and inner stops at a breakpoint the tests set.
        .code
main::  .proc
        .root
        mov.w #0x0a00, sp
        mov.w #0x1234, &counter
        call #outer
done:   jmp done
        .endproc

outer:  .proc
        mov.w #7, r4
        mov.w #0x0011, &table
        call #inner
        ret
        .endproc

inner:  .proc
        mov.w #0x0022, &table+2
        mov.w #0x5555, r5
        nop             ; the tests stop here
        ret
        .endproc

        .bss
        .root
counter:: .rmw 1
table::   .rmw 4
