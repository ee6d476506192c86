; Plain nested calls, as hand-written code makes them: no procedure saves a register or
; pushes a word, so the return addresses lie in adjacent stack words.
        .code
main::  .proc
        .root
        mov.w #0x0A00, sp
        call #outer
        jmp $
        .endproc

outer:: .proc
        .root
        call #inner
        ret
        .endproc

inner:: .proc
        .root
        nop
        ret
        .endproc
