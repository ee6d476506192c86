; A call from above 64 KB: main calls far1, placed in FARCODE above 64 KB, which calls
; inner, so that inner's return address has bits 19-16.
        msp430x
        .code
main::  .proc
        .root
        mov.w #0x3100, sp
        calla #far1
back::  jmp back
        .endproc

inner:: .proc
        .root
        nop
        reta
        .endproc

        .rseg FARCODE:CODE
far1::  .proc
        .root
        calla #inner
farBack::
        reta
        .endproc
