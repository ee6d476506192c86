; Program for the trace and execution-count tests: a loop run three times, a call into
; code the program does not describe, and a store that a data breakpoint traces.
        .code
main::  .proc
        .root
        mov.w #3, r12
again:  sub.w #1, r12
        jnz again
        call #0xE000
        mov.w #0x1234, &counter
done:   jmp done
        .endproc

        .bss
        .root
counter:: .ds 2
