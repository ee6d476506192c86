; Three procedures deep, for the call-stack tests: main calls level1 with an immediate
; CALL (return address found at W-4), level1 calls level2 through a register (W-2). Each
; callee saves registers on entry, highest first, and level2 stops with a value pushed
; above its saved registers.
        .code
main::  .proc
        .root
        mov.w #0x0A00, sp
        mov.w #0xA10A, r10
        mov.w #0xB11B, r11
        mov.w #0xC12C, r12
        push.w #0x1111
        call #level1
        jmp $
        .endproc

level1:: .proc
        .root
        push.w r10
        mov.w #0x5555, r10
        mov.w #level2, r15
        call r15
        pop.w r10
        ret
        .endproc

level2:: .proc
        .root
        push.w r12
        push.w r11
        mov.w #0x6666, r11
        mov.w #0x7777, r12
        push.w #0x2222
        nop
        pop.w r14
        pop.w r11
        pop.w r12
        ret
        .endproc
