; Three frames deep for the call stack window: main calls outer, outer calls inner, which
; stops at the nop the tests set a breakpoint on. The caller saves a register, as compiled
; code does.
        .code
main::  .proc
        .root
        mov.w #0x0a00, sp
        mov.w #0x1234, &counter
        call #outer
done:   jmp done
        .endproc

outer:  .proc
        push.w r4
        mov.w #7, r4
        mov.w #0x0011, &table
        call #inner
        pop.w r4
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
format:: .rmw 1
